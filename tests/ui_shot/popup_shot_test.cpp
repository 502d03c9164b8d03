// A popup drawn over a screen on the headless GL context, in Korean and in English: the screen
// is dimmed, the board, title, body lines, caption and button land where the layout puts them.
// The pictures are kept as ui_shot/popup_<lang>.png in the build folder for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/egl/egl_context.h"
#include "core/globals.h"
#include "core/process.h"
#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/image.h"
#include "platform/label_ttf.h"
#include "platform/log.h"
#include "render/graphics.h"
#include "support/record_env.h"
#include "text/font.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

namespace {

constexpr pf::Color4B kScreen{70, 150, 210, 255};
constexpr pf::Color4B kBoard{250, 244, 230, 255};
constexpr pf::Color4B kRim{193, 119, 41, 255};
constexpr pf::Color4B kButton{150, 88, 40, 255};
constexpr pf::Color4B kBand{120, 72, 34, 255};  // behind the caption

// Board 480 x 290: the 480 x 200 box with room above for the title and below for the button, its
// hot spot on the box centre, and a dark band behind the caption line. The button 180 x 50
// hangs below the box, its top 81 pixels below the centre.
constexpr int kBoardW = 480, kBoardH = 290, kButtonW = 180, kButtonH = 50;
constexpr int kBandTop = 166, kBandBottom = 206;  // board rows

void PutShort(std::string* out, int v) {
    out->push_back(static_cast<char>((v >> 8) & 0xFF));
    out->push_back(static_cast<char>(v & 0xFF));
}

// A rounded rectangle with a rim of 4 pixels, anti-aliased on its outer edge.
void RoundedRect(pf::Image* image, int x0, int y0, int w, int h, int radius, pf::Color4B fill,
                 pf::Color4B rim) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float cx = static_cast<float>(x < radius        ? radius
                                                : x >= w - radius ? w - radius - 1
                                                                  : x);
            const float cy = static_cast<float>(y < radius        ? radius
                                                : y >= h - radius ? h - radius - 1
                                                                  : y);
            const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
            const float d =
                static_cast<float>(radius) - std::sqrt(dx * dx + dy * dy);  // inside > 0
            float cover = d + 0.5f;
            if (cover <= 0) continue;
            if (cover > 1) cover = 1;
            const bool onRim = d < 4 || x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
            const pf::Color4B c = onRim ? rim : fill;
            uint8_t* p = &image->rgba[(static_cast<size_t>(y0 + y) * image->width + x0 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = static_cast<uint8_t>(255 * cover);
        }
    }
}

// Sheet "popup" in slot 9: frame 152 the board, 153 the button; the frames before are unused.
bool WriteSheet(const std::string& folder) {
    std::string ani;
    PutShort(&ani, 154);
    for (int i = 0; i < 154; ++i) {
        int v[6] = {0, 0, 4, 4, 2, 2};
        if (i == 152) {
            const int board[6] = {0, 0, kBoardW, kBoardH, kBoardW / 2, 135};
            std::copy(board, board + 6, v);
        }
        if (i == 153) {
            const int button[6] = {0, kBoardH, kButtonW, kButtonH, kButtonW / 2, -81};
            std::copy(button, button + 6, v);
        }
        ani.push_back(0);
        for (int value : v) PutShort(&ani, value);
    }
    FILE* f = fopen((folder + "popup.ani").c_str(), "wb");
    if (!f) return false;
    fwrite(ani.data(), 1, ani.size(), f);
    fclose(f);
    pf::Image image;
    image.width = 512;
    image.height = 512;
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
    RoundedRect(&image, 0, 0, kBoardW, kBoardH, 22, kBoard, kRim);
    for (int y = kBandTop; y < kBandBottom; ++y) {
        for (int x = 4; x < kBoardW - 4; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
            p[0] = kBand.r, p[1] = kBand.g, p[2] = kBand.b;
        }
    }
    RoundedRect(&image, 0, kBoardH, kButtonW, kButtonH, 18, kButton, kRim);
    return pf::SavePng(folder + "popup.png", image);
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    pf::Color4B at(int x, int y) const {  // logical pixel: the view is 640 x 1138, y down
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels of the rectangle for which `test` holds.
    template <typename Test>
    int Count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

bool Near(pf::Color4B a, pf::Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class PopupShot : public ::testing::Test {
protected:
    void SetUp() override {
        pf::SetLogQuiet(true);
        std::string error;
        context = pf::EglContext::Create(640, 1138, &error);
        ASSERT_NE(context, nullptr) << error;
        pf::Director::get().reset();
        pf::Director::get().setDevice(&context->device());
        pf::Director::get().setFrameSize(640, 1138);
        pf::UseVirtualClock(1000);
        folder = testenv::MakeTempDir();
        pf::FileUtils::get().setResourceRoot(folder);
        pf::FileUtils::get().setWritablePath(folder + "data/");
        ASSERT_TRUE(WriteSheet(folder));
        ResetGlobals();
        g_Grp = new Graphics();
        ASSERT_EQ(g_Grp->LoadSprite(9, "popup"), 1);
        g_Util = new CUtil();
        g_Font = new Font();
        g_PopupCtrl = new CPopupCtrl();
    }
    void TearDown() override {
        delete g_PopupCtrl;
        delete g_Font;
        delete g_Util;
        delete g_Grp;
        ResetGlobals();
        pf::Director::get().reset();
        pf::Director::get().setDevice(nullptr);
        pf::UseWallClock();
    }
    // One frame as the frame loop draws it: the screen, then the popups over it.
    Picture Frame(const std::string& name) {
        pf::RenderDevice& device = context->device();
        device.beginFrame(640, 1138, 640, 1138);
        device.clear({0, 0, 0, 1});
        g_Grp->FillRect(0, 0, 640, 1138, kScreen.r, kScreen.g, kScreen.b, 255);
        for (int i = 0; i < 6; ++i) g_Grp->FillRect(40, 120 + i * 170, 560, 110, 240, 200, 60, 255);
        g_Font->SetSize(40);
        g_Font->DrawText("STAGE 12", 320, 90, 1, 255, 255, 255, 255);
        g_PopupCtrl->Process();
        g_PopupCtrl->Draw();
        device.endFrame();
        Picture picture;
        EXPECT_TRUE(device.readPixels(0, &picture.rgba, &picture.width, &picture.height));
        pf::Image image{picture.width, picture.height, picture.rgba};
        const std::string dir = std::string(TAMBLE_BINARY_DIR) + "/ui_shot";
        EXPECT_EQ(system(("mkdir -p " + dir).c_str()), 0);
        EXPECT_TRUE(pf::SavePng(dir + "/popup_" + name + ".png", image));
        return picture;
    }
    std::unique_ptr<pf::EglContext> context;
    std::string folder;
};

TEST_F(PopupShot, KoreanAndEnglishPopupsOverAScreen) {
    struct Case {
        const char* name;
        const char* title;
        const char* body;
        const char* caption;
    } cases[] = {
        {"ko", "\xEC\x95\x8C\xEB\xA6\xBC",  // 알림
         "\xEC\x84\x9C\xEB\xB2\x84\xEC\x97\x90 \xEC\x97\xB0\xEA\xB2\xB0\xED\x95\xA0 \xEC\x88\x98 "
         "\xEC\x97\x86\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4. \xEB\x84\xA4\xED\x8A\xB8\xEC\x9B\x8C"
         "\xED\x81\xAC \xEC\x83\x81\xED\x83\x9C\xEB\xA5\xBC \xED\x99\x95\xEC\x9D\xB8\xED\x95\x9C "
         "\xEB\x92\xA4 \xEB\x8B\xA4\xEC\x8B\x9C \xEC\x8B\x9C\xEB\x8F\x84\xED\x95\xB4 \xEC\xA3\xBC"
         "\xEC\x84\xB8\xEC\x9A\x94.",  // 서버에 연결할 수 없습니다. 네트워크 상태를 확인한 뒤 ...
         "\xED\x99\x95\xEC\x9D\xB8\xEC\x9D\x84 \xEB\x88\x8C\xEB\x9F\xAC \xEB\x8B\xAB\xEC\x9C\xBC"
         "\xEC\x84\xB8\xEC\x9A\x94"},  // 확인을 눌러 닫으세요
        {"en", "Notice", "Cannot reach the server. Check your network and try again.",
         "Press OK to close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_PopupCtrl->Create(POPUP_NOTICE, c.title, c.body, c.caption, 2, 320, 569, 480, 200, 0, 0,
                            0, 24, 0);
        ASSERT_GE(g_Font->listCount[0], 20);
        const Picture shot = Frame(c.name);
        ASSERT_EQ(shot.width, 640);
        ASSERT_EQ(shot.height, 1138);

        // The screen shows through the dimmer at 75/255 of its brightness.
        const pf::Color4B dimmed{static_cast<uint8_t>(kScreen.r * 75 / 255),
                                 static_cast<uint8_t>(kScreen.g * 75 / 255),
                                 static_cast<uint8_t>(kScreen.b * 75 / 255), 255};
        EXPECT_TRUE(Near(shot.at(10, 1120), dimmed, 3));
        EXPECT_TRUE(Near(shot.at(10, 569), dimmed, 3));
        // The board, undimmed, with its rim at the left edge of the box.
        EXPECT_TRUE(Near(shot.at(95, 585), kBoard, 2));
        EXPECT_TRUE(Near(shot.at(100, 620), kBand, 2));
        EXPECT_TRUE(Near(shot.at(81, 569), kRim, 2));
        EXPECT_TRUE(Near(shot.at(250, 675), kButton, 2));

        auto dark = [](pf::Color4B p) { return p.r < 110 && p.g < 110 && p.b < 110; };
        auto brown = [](pf::Color4B p) { return Near(p, kRim, 40) && p.r > p.b + 80; };
        auto light = [](pf::Color4B p) { return p.r > 200 && p.g > 170 && p.b > 130; };
        // Title: brown, at left + 30 just above the box top.
        EXPECT_GT(shot.Count(110, 440, 330, 472, brown), 40);
        // Body: black lines from left + 30 down from top + 80, two at least, broken at the
        // 394-pixel line width (a glyph may cross it).
        EXPECT_GT(shot.Count(110, 518, 510, 552, dark), 300);
        EXPECT_GT(shot.Count(110, 552, 510, 590, dark), 100);
        EXPECT_EQ(shot.Count(535, 500, 555, 600, dark), 0);
        // Caption: light letters on the band, centred.
        EXPECT_GT(shot.Count(220, 600, 420, 640, light), 60);
        EXPECT_EQ(shot.Count(90, 600, 180, 640, light), 0);
        g_PopupCtrl->Destroy();
    }
}

}  // namespace
