// Resizable boxes from sheet pieces of tileW x tileH. Left and top pieces go at x and y, right
// and bottom pieces at x + width and y + height, so their hot spots sit on their right and bottom
// edges. A last column or row that is not a whole tile is drawn as a part of a tile.
//
// Nine pieces of DrawBox, from the first frame: top-left, top, top-right, left, centre, right,
// bottom-left, bottom, bottom-right. Eight of DrawBox2: the same without the centre.
#include "render/graphics.h"

namespace {

enum Piece {
    kTopLeft,
    kTop,
    kTopRight,
    kLeft,
    kCentre,
    kRight,
    kBottomLeft,
    kBottom,
    kBottomRight
};

// DrawBox2's frame offsets of the same pieces.
int HollowPiece(Piece piece) {
    switch (piece) {
        case kTopLeft:
            return 0;
        case kTop:
            return 1;
        case kTopRight:
            return 2;
        case kLeft:
            return 3;
        case kRight:
            return 4;
        case kBottomLeft:
            return 5;
        case kBottom:
            return 6;
        case kBottomRight:
            return 7;
        case kCentre:
            break;
    }
    return -1;
}

// The grid of a box; false when it has no whole tile in either direction.
struct BoxGrid {
    int cols, rows, rw, rh;

    bool Make(int width, int height, int tileW, int tileH) {
        if (tileW <= 0 || tileH <= 0) return false;
        cols = width / tileW;
        rows = height / tileH;
        if (cols < 1 || rows < 1) return false;
        rw = width - cols * tileW;
        rh = height - rows * tileH;
        return true;
    }
};

}  // namespace

void Graphics::DrawBox(int slot, int firstFrame, int x, int y, int width, int height, int tileW,
                       int tileH) {
    BoxGrid grid;
    if (!grid.Make(width, height, tileW, tileH)) return;
    auto whole = [&](int piece, int px, int py) { SpriteBlt(slot, firstFrame + piece, px, py, 0); };
    auto part = [&](int piece, int px, int py, int w, int h) {
        SpriteBlt4(slot, firstFrame + piece, px, py, 0, 0, w, h, 255, 0, 0, 0);
    };
    const int right = x + width, bottom = y + height;
    const int last = x + tileW * (grid.cols - 1);
    // Column j of a row whose left piece is `first` (then the edge and the right piece).
    auto row = [&](int first, int rowY, int j) {
        if (j == 0) {
            whole(first, x, rowY);
        } else if (j < grid.cols - 1) {
            whole(first + 1, x + tileW * j, rowY);
        } else {
            if (grid.rw >= 1) part(first + 1, last, rowY, grid.rw, tileH);
            whole(first + 2, right, rowY);
        }
    };
    for (int i = 0; i < grid.rows; ++i) {
        const int yi = y + tileH * i;
        const bool lastRow = i == grid.rows - 1 && i > 0;
        for (int j = 0; j < grid.cols; ++j) {
            if (i == 0) {
                row(kTopLeft, y, j);
                continue;
            }
            if (!lastRow) {
                row(kLeft, yi, j);
                continue;
            }
            if (grid.rh >= 1) {
                if (j == 0) {
                    part(kLeft, x, yi, tileW, grid.rh);
                } else if (j < grid.cols - 1) {
                    part(kCentre, x + tileW * j, yi, tileW, grid.rh);
                } else {
                    if (grid.rw >= 1) part(kCentre, last, yi, grid.rw, grid.rh);
                    part(kRight, right, yi, tileW, grid.rh);
                }
            }
            row(kBottomLeft, bottom, j);
        }
    }
}

void Graphics::DrawBox2(int slot, int firstFrame, int x, int y, int width, int height, int tileW,
                        int tileH, int level) {
    BoxGrid grid;
    if (!grid.Make(width, height, tileW, tileH)) return;
    auto frame = [&](Piece piece) { return firstFrame + HollowPiece(piece); };
    // Corners and the top and bottom edges are tinted white by `level`; the side edges are not,
    // except the right part of the last strip.
    auto tinted = [&](Piece piece, int px, int py) {
        SpriteBlt2(slot, frame(piece), px, py, 255, 0x111, level, 0);
    };
    auto tintedPart = [&](Piece piece, int px, int py, int w, int h) {
        SpriteBlt4(slot, frame(piece), px, py, 0, 0, w, h, 255, 0x111, level, 0);
    };
    const int right = x + width, bottom = y + height;
    const int last = x + tileW * (grid.cols - 1);
    auto edgeRow = [&](Piece first, Piece edge, Piece corner, int rowY, int j) {
        if (j == 0) {
            tinted(first, x, rowY);
        } else if (j < grid.cols - 1) {
            tinted(edge, x + tileW * j, rowY);
        } else {
            if (grid.rw >= 1) tintedPart(edge, last, rowY, grid.rw, tileH);
            tinted(corner, right, rowY);
        }
    };
    for (int i = 0; i < grid.rows; ++i) {
        const int yi = y + tileH * i;
        const bool lastRow = i == grid.rows - 1 && i > 0;
        for (int j = 0; j < grid.cols; ++j) {
            const bool lastCol = j == grid.cols - 1 && j > 0;
            if (i == 0) {
                edgeRow(kTopLeft, kTop, kTopRight, y, j);
                continue;
            }
            if (!lastRow) {
                if (j == 0) SpriteBlt(slot, frame(kLeft), x, yi, 0);
                if (lastCol) SpriteBlt(slot, frame(kRight), right, yi, 0);
                continue;
            }
            if (grid.rh >= 1) {
                if (j == 0)
                    SpriteBlt4(slot, frame(kLeft), x, yi, 0, 0, tileW, grid.rh, 255, 0, 0, 0);
                if (lastCol) tintedPart(kRight, right, yi, tileW, grid.rh);
            }
            edgeRow(kBottomLeft, kBottom, kBottomRight, bottom, j);
        }
    }
}
