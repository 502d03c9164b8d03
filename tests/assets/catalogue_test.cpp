// The catalogue against what the screens draw: every frame they name exists with the right kind
// of hot spot, the image-number fonts are whole, and the effect pictures cover their cells.
#include "catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/resource_list.h"

namespace {

using assets::FrameInfo;
using assets::FrameKind;
using assets::SheetInfo;
namespace z = assets::zones;

// Frames the screens blit, by slot, as inclusive ranges.
struct Uses {
    int slot;
    std::vector<std::pair<int, int>> ranges;
};
const std::vector<Uses>& DrawnFrames() {
    static const std::vector<Uses> uses = {
        {6, {{0, 0}}},
        {9, {{0, 10}, {13, 43}, {54, 136}, {137, 137}, {141, 143}, {147, 169}}},
        {10, {{0, 8}, {18, 18}, {100, 101}}},
        {11, {{13, 14}, {19, 20}}},
        {13, {{0, 36}}},
        {14, {{0, 0}}},
        {15, {{0, 3}}},
        {16, {{0, 0}}},
        {17, {{0, 15}, {19, 21}}},
        {20, {{0, 0}}},
        {25, {{0, 7}}},
    };
    return uses;
}

const FrameInfo& Frame(int slot, int index) {
    const SheetInfo* sheet = assets::SheetBySlot(slot);
    EXPECT_NE(sheet, nullptr) << slot;
    return sheet->frame(index);
}

TEST(Catalogue, TheBootScreenLoadsEveryNamedSheetIntoItsSlot) {
    const std::vector<std::pair<int, std::string>> korean = {
        {6, "loading"}, {9, "image"},     {10, "ui2"},   {11, "warning"},
        {13, "effect"}, {14, "bg_lobby"}, {15, "lobby"}, {16, "bg_stage"},
        {17, "txt_k"},  {20, "bg2"},      {25, "fast"}};
    std::vector<std::pair<int, std::string>> loads;
    for (const auto& l : assets::SheetLoads(assets::Lang::kKorean))
        loads.push_back({l.slot, l.name});
    EXPECT_EQ(loads, korean);
    for (const auto& l : assets::SheetLoads(assets::Lang::kEnglish))
        if (l.slot == 17) {
            EXPECT_EQ(l.name, "txt_e");
        }
}

TEST(Catalogue, SheetsAreDenseWithUniqueNames) {
    for (const SheetInfo& s : assets::Sheets()) {
        std::set<std::string> names;
        for (size_t i = 0; i < s.frames.size(); ++i) {
            const FrameInfo& f = s.frames[i];
            EXPECT_EQ(f.index, static_cast<int>(i)) << s.name;
            EXPECT_TRUE(names.insert(f.name).second) << s.name << " " << f.name;
            EXPECT_GT(f.w, 0) << s.name << " " << f.name;
            EXPECT_GT(f.h, 0) << s.name << " " << f.name;
            EXPECT_LT(f.w, 2048) << s.name << " " << f.name;
            if (f.kind == FrameKind::kSpare) {
                EXPECT_EQ(f.w * f.h, 1) << s.name << " " << i;
            }
        }
    }
}

TEST(Catalogue, EveryFrameTheScreensDrawIsAPicture) {
    for (const Uses& u : DrawnFrames())
        for (const auto& r : u.ranges)
            for (int i = r.first; i <= r.second; ++i) {
                const SheetInfo* sheet = assets::SheetBySlot(u.slot);
                ASSERT_NE(sheet, nullptr) << u.slot;
                ASSERT_LT(i, static_cast<int>(sheet->frames.size())) << u.slot << " " << i;
                EXPECT_NE(sheet->frames[i].kind, FrameKind::kSpare)
                    << "slot " << u.slot << " frame " << i;
            }
}

TEST(Catalogue, ImageNumberFontsHaveTenDigitsOfOneHeightCentredOnTheirYSaveTheTimer) {
    for (const auto& font : assets::NumberFonts()) {
        const FrameInfo& zero = Frame(font.slot, font.first_frame);
        for (int d = 0; d < 10; ++d) {
            const FrameInfo& g = Frame(font.slot, font.first_frame + d);
            EXPECT_EQ(g.kind, FrameKind::kGlyph) << font.font << " " << d;
            EXPECT_EQ(g.h, zero.h) << font.font;
            EXPECT_EQ(g.w, zero.w) << font.font;  // tabular: numbers do not jitter
            // The cool-down's font hangs lower, into the gaps it sits in (see the layout tests).
            const int drop = font.font == 19 ? assets::zones::kTimerDrop : 0;
            EXPECT_EQ(g.cy, g.h / 2 - drop) << font.font;
        }
    }
    // The fonts drawn with commas (coins and the score) have a comma glyph.
    for (int first : {92, 33}) EXPECT_EQ(Frame(9, first + 10).kind, FrameKind::kGlyph) << first;
}

TEST(Catalogue, SharedFramesServeBothUses) {
    // Balls are drawn at their centre; frame 84 is also font 14's unused comma slot.
    for (int f : {14, 15, 16, 17, 84}) {
        EXPECT_EQ(Frame(9, f).cx * 2, Frame(9, f).w) << f;
        EXPECT_EQ(Frame(9, f).cy * 2, Frame(9, f).h) << f;
    }
    // Board pieces and cell effects sit on the cell's top-left corner.
    const std::vector<std::pair<int, std::vector<int>>> cells = {
        {9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13}},
        {13, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {10, {0, 1, 2, 3}}};
    for (const auto& c : cells)
        for (int f : c.second) {
            const FrameInfo& info = Frame(c.first, f);
            EXPECT_EQ(info.w, 56) << c.first << "/" << f;
            EXPECT_EQ(info.h, 56) << c.first << "/" << f;
            EXPECT_EQ(info.cx, 0) << c.first << "/" << f;
            EXPECT_EQ(info.cy, 0) << c.first << "/" << f;
        }
}

// Where an effect frame lands, relative to the cell it belongs to.
struct EffectCase {
    const char* what;
    int first, last;
    int dx, dy;  // blit point relative to the cell's top-left corner (row beams: see below)
};

TEST(Catalogue, EffectsAreCentredOnTheirCells) {
    const int cellX = z::kBoardX + z::kCell * 4, cellY = z::kBoardY + z::kCell * 6;
    const EffectCase cases[] = {
        {"explosion", 13, 16, 0, 0}, {"break", 17, 23, 0, 0}, {"deflector", 34, 36, 1, -1}};
    for (const auto& c : cases)
        for (int f = c.first; f <= c.last; ++f) {
            const assets::Rect r = Frame(13, f).screenRectAt(cellX + c.dx, cellY + c.dy);
            EXPECT_NEAR(r.x + r.w / 2.0, cellX + 28, 1.5) << c.what << " " << f;
            EXPECT_NEAR(r.y + r.h / 2.0, cellY + 28, 1.5) << c.what << " " << f;
        }
    // Row beams at (319, row top + 40 - 12) span the board's width on the row's middle.
    for (int f = 24; f <= 27; ++f) {
        const assets::Rect r = Frame(13, f).screenRectAt(319, cellY + 40 - 12);
        EXPECT_EQ(r.x, z::kBoardX) << f;
        EXPECT_EQ(r.right(), z::kWallRight) << f;
        EXPECT_EQ(r.y + r.h / 2, cellY + 28) << f;
    }
    // Column beams at (cell x + 34 - 7, 544 - 20) span the board's height on the column.
    for (int f = 29; f <= 33; ++f) {
        const assets::Rect r = Frame(13, f).screenRectAt(cellX + 34 - 7, 544 - 20);
        EXPECT_EQ(r.y, z::kBoardY) << f;
        EXPECT_EQ(r.bottom(), z::kBoardBottom) << f;
        EXPECT_EQ(r.x + r.w / 2, cellX + 28) << f;
    }
}

TEST(Catalogue, SoundsAreTheBanksNineteen) {
    ASSERT_EQ(assets::Sounds().size(), 19u);
    std::set<std::string> names;
    for (int i = 0; i < 19; ++i) {
        const assets::SoundInfo& s = assets::Sounds()[i];
        EXPECT_EQ(s.number, i);
        EXPECT_EQ(s.name, resources::SoundName(i));
        EXPECT_FALSE(s.event.empty()) << s.name;
        EXPECT_TRUE(names.insert(s.name).second) << s.name << " twice";
    }
    EXPECT_EQ(resources::SoundName(19), nullptr);
    EXPECT_EQ(resources::SoundName(-1), nullptr);
}

}  // namespace
