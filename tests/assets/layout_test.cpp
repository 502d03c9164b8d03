// Screen layouts from the catalogue: buttons inside the screen, big enough and apart; labels on
// their buttons; the touch zones fixed in the system's code on the pictures that show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue.h"

namespace {

using assets::Rect;
using assets::ScreenDraw;
namespace z = assets::zones;
using T = TitleZones;

Rect DrawRect(const ScreenDraw& d) {
    return assets::SheetBySlot(d.slot)->frame(d.frame).screenRectAt(d.x, d.y);
}

std::string Where(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) +
           " x " + std::to_string(r.h) + ")";
}

TEST(Layout, EveryButtonIsOnScreenBigEnoughAndApartFromTheOthers) {
    const Rect screen{0, 0, assets::kScreenW, assets::kScreenH};
    for (const auto& s : assets::Screens()) {
        std::vector<std::pair<int, Rect>> buttons;
        for (const ScreenDraw& d : s.draws) {
            if (d.control < 0) continue;
            const Rect r = DrawRect(d);
            EXPECT_TRUE(screen.contains(r)) << s.name << " control " << d.control << Where(r);
            EXPECT_GE(r.w, 88) << s.name << " control " << d.control;
            EXPECT_GE(r.h, 88) << s.name << " control " << d.control;
            for (const auto& other : buttons)
                EXPECT_FALSE(r.overlaps(other.second))
                    << s.name << ": controls " << d.control << " and " << other.first;
            buttons.push_back({d.control, r});
        }
        EXPECT_FALSE(buttons.empty()) << s.name;
    }
}

TEST(Layout, ScreensDrawOnlyPicturesAndButtonsOfTheRightKind) {
    for (const auto& s : assets::Screens())
        for (const ScreenDraw& d : s.draws) {
            const auto& f = assets::SheetBySlot(d.slot)->frame(d.frame);
            if (d.control >= 0) {
                EXPECT_EQ(f.kind, assets::FrameKind::kButton) << s.name << " " << f.name;
            } else {
                EXPECT_NE(f.kind, assets::FrameKind::kButton) << s.name << " " << f.name;
            }
            EXPECT_NE(f.kind, assets::FrameKind::kSpare) << s.name << " " << d.frame;
        }
}

TEST(Layout, LocalizedLabelsLieExactlyOnTheirButtons) {
    // Controls and the label drawn right after them share one rectangle, so both shrink about
    // the same centre when pressed.
    for (const auto& s : assets::Screens())
        for (size_t i = 0; i + 1 < s.draws.size(); ++i) {
            const ScreenDraw& label = s.draws[i + 1];
            if (label.slot != 17) continue;
            if (assets::SheetBySlot(17)->frame(label.frame).kind != assets::FrameKind::kLabel)
                continue;
            const Rect a = DrawRect(s.draws[i]), b = DrawRect(label);
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h)
                << s.name << " label " << label.frame << Where(a) << Where(b);
        }
}

TEST(Layout, StageCardsCoverTheirTouchZonesWithTheNumberInTheMiddle) {
    const auto* image = assets::SheetBySlot(9);
    const auto* text = assets::SheetBySlot(17);
    for (int p : {0, -140, -8165})
        for (int r : {0, 3, 59})
            for (int c = 0; c < 5; ++c) {
                const Rect zone = z::StageCellTouch(c, r, p);
                for (int f : {103, 104, 105}) {
                    const Rect card =
                        image->frame(f).screenRectAt(T::CellDrawX(c), T::CellDrawY(r, p));
                    EXPECT_TRUE(card.x == zone.x && card.y == zone.y && card.w == zone.w &&
                                card.h == zone.h)
                        << f << Where(card) << Where(zone);
                }
                for (int f : {11, 12, 13}) {
                    const Rect label =
                        text->frame(f).screenRectAt(T::CellDrawX(c), T::CellDrawY(r, p));
                    EXPECT_TRUE(zone.contains(label)) << f;
                }
                // The card is 112 wide with its shadow in the last 6 pixels: its middle is the
                // number's x.
                EXPECT_EQ(zone.x + 56, T::NumberX(c));
                for (bool current : {false, true}) {
                    const int y = T::NumberY(r, p, current);
                    const auto& digit = image->frame(current ? 116 : 106);
                    EXPECT_GT(y - digit.cy, zone.y) << current;
                    EXPECT_LT(y - digit.cy + digit.h, zone.y + 138) << current;
                }
            }
}

TEST(Layout, TheStageSelectionsCloseButtonIsOutsideItsScrollArea) {
    const Rect close = assets::SheetBySlot(9)->frame(136).screenRect();
    EXPECT_FALSE(z::kStageGrid.overlaps(close));
}

TEST(Layout, TheDimmedSpeedPictureTakesTheSpeedButtonsPlace) {
    const Rect button = assets::SheetBySlot(9)->frame(55).screenRect();
    const Rect dim = assets::SheetBySlot(10)->frame(18).screenRectAt(320, 587);
    EXPECT_TRUE(button.x == dim.x && button.y == dim.y && button.w == dim.w && button.h == dim.h);
}

TEST(Layout, TheScoreBarFillStartsAtTheBarsLeftEndInsideItsGroove) {
    const auto* ui = assets::SheetBySlot(10);
    const Rect fill = ui->frame(8).screenRectAt(320, 635);
    EXPECT_EQ(fill.w, z::kScoreBarW);
    EXPECT_EQ(fill.h, z::kScoreBarH);
    EXPECT_TRUE(ui->frame(5).screenRectAt(320, 635).contains(fill));
    // Under the score, above the board.
    EXPECT_GT(fill.y, z::kScoreY);
    EXPECT_LT(fill.bottom(), z::kBoardY);
}

// The widest number a place shows, measured with its font's glyphs.
int NumberWidth(int firstFrame, int digits, int commas) {
    const auto* image = assets::SheetBySlot(9);
    return digits * image->frame(firstFrame).w + commas * image->frame(firstFrame + 10).w;
}

TEST(Layout, NumbersFitTheirPlaces) {
    const auto* image = assets::SheetBySlot(9);
    // Lobby: nine zero-filled digits with commas, right-aligned at x 400 in the coin pill,
    // clear of the pill's coin.
    const Rect pill = image->frame(85).screenRect();
    const int lobby = NumberWidth(92, 9, 2);
    EXPECT_GE(z::kLobbyCoinX - lobby, pill.x + 52);
    EXPECT_LE(z::kLobbyCoinX, pill.right());
    // Game: five digits (all 300 stages pay 45,150 coins) in the head-up pill.
    const Rect hud = image->frame(28).screenRect();
    EXPECT_GE(z::kHudCoinX - NumberWidth(92, 5, 0), hud.x + 44);
    // Stage numbers: three digits after x 315 inside the pause pill.
    const Rect stage = image->frame(68).screenRect();
    EXPECT_LE(z::kStageNumX + NumberWidth(74, 3, 0), stage.right() - 10);
    // Block points: three digits inside a cell.
    EXPECT_LE(NumberWidth(18, 3, 0), z::kCell - 2);
    // The score: eight digits with commas on the screen.
    EXPECT_LE(NumberWidth(33, 8, 2), assets::kScreenW - 2 * 120);
}

TEST(Layout, TimersSitBesideTheirButtonsNotOnThem) {
    const auto* image = assets::SheetBySlot(9);
    const auto& digit = image->frame(156);
    struct Case {
        int colonX, y, button;
    } cases[] = {{z::kLobbyColonX, z::kLobbyTimerY, 155}, {z::kShopColonX, z::kShopTimerY, 141}};
    for (const Case& c : cases) {
        const Rect timer{c.colonX - 5 - 2 * digit.w, c.y - digit.cy, 10 + 4 * digit.w, digit.h};
        EXPECT_FALSE(timer.overlaps(image->frame(c.button).screenRect())) << c.button;
    }
}

TEST(Layout, TimersHangInTheMiddleOfTheGapsTheySitIn) {
    const auto* image = assets::SheetBySlot(9);
    struct Case {
        int y;
        int gapTop, gapBottom;
    } cases[] = {
        // The lobby: under the dock's top edge, over the free-coin button.
        {z::kLobbyTimerY, z::kLobbyDockTop, image->frame(155).screenRect().y},
        // The coin panel: under its video button, over the panel's bottom edge.
        {z::kShopTimerY, image->frame(141).screenRect().bottom(),
         image->frame(137).screenRect().bottom()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        for (int f : {156, 160, 165, 167}) {
            const Rect glyph = image->frame(f).screenRectAt(0, c.y);
            EXPECT_EQ(2 * glyph.y + glyph.h, c.gapTop + c.gapBottom) << f;
        }
    }
}

TEST(Layout, TheHelpPagesZonesDoNotOverlap) {
    std::vector<Rect> zones = {z::kHelpClose, z::kHelpPrev, z::kHelpNext};
    for (int k = 0; k < T::HELP_PAGES; ++k) zones.push_back(z::HelpDot(k));
    for (size_t i = 0; i < zones.size(); ++i)
        for (size_t j = i + 1; j < zones.size(); ++j)
            EXPECT_FALSE(zones[i].overlaps(zones[j])) << Where(zones[i]) << Where(zones[j]);
    // The title tests both bounds of a dot, so neighbours keep a gap.
    for (int k = 1; k < T::HELP_PAGES; ++k) EXPECT_GT(z::HelpDot(k).x, z::HelpDot(k - 1).right());
    // The arrows flank the dots, each a finger wide.
    EXPECT_LT(z::kHelpPrev.right(), z::HelpDot(0).x);
    EXPECT_GT(z::kHelpNext.x, z::HelpDot(T::HELP_PAGES - 1).right());
    for (const Rect& arrow : {z::kHelpPrev, z::kHelpNext}) EXPECT_GE(arrow.w, 44);
}

}  // namespace
