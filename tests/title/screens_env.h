// The app started over the record device with small stand-in resources: every sheet the boot
// screen loads, with the frames the title and the game touch at their real on-screen places; the
// logo, the game background and the help pages as one-colour pictures; and a log of what each frame
// drew, read back as (sheet, frame, hot-spot point).
//
// Frame i of every sheet is cut at x = i of its picture, so a draw's texture coordinates tell
// which frame it was.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "backends/audio/silent_audio.h"
#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "net/http_ctrl.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "render/graphics.h"
#include "render/sheet_writer.h"
#include "save/file_manager.h"
#include "shell/logo.h"
#include "shell/main_frame.h"
#include "sound/sound.h"
#include "support/record_env.h"
#include "text/font.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

namespace screentest {

constexpr int kAtlasW = 1024;
constexpr int kAtlasH = 256;

// A frame's rectangle on the logical screen when blitted at its reference point.
struct Placed {
    int frame;
    int x, y, w, h;  // screen rectangle
    int refX = 320, refY = 569;
};

// The frames of sheet 9 that take touches or whose place a test reads.
inline const std::vector<Placed>& ImageFrames() {
    static const std::vector<Placed> frames = {
        {86, 20, 20, 88, 88},      // share
        {87, 532, 20, 88, 88},     // sound off
        {88, 532, 20, 88, 88},     // sound on
        {89, 150, 560, 340, 140},  // play
        {90, 428, 20, 88, 88},     // coin panel
        {91, 220, 730, 200, 100},  // help
        {103, 22, 143, 118, 144},  // stage cells
        {104, 22, 143, 118, 144},
        {105, 22, 143, 118, 144},
        {136, 20, 24, 88, 88},                // stage selection close
        {141, 130, 660, 380, 120},            // coin panel video
        {142, 492, 190, 88, 88},              // coin panel close
        {148, 110, 768, 190, 104, 320, 769},  // exit yes
        {149, 340, 768, 190, 104, 320, 769},  // exit no
        {152, 70, 424, 500, 200},             // popup board
        {153, 250, 640, 140, 92},             // popup confirm
        {155, 300, 948, 260, 104},            // free coins
        {169, 40, 952, 140, 96},              // sign out
        // The game screen's buttons.
        {29, 544, 24, 88, 88},               // pause
        {30, 24, 944, 184, 116},             // lightning
        {31, 228, 944, 184, 116},            // extra balls for coins
        {154, 228, 944, 184, 116},           // extra balls for a video
        {32, 432, 944, 184, 116},            // power ball
        {54, 112, 944, 184, 116},            // recall
        {55, 344, 944, 184, 116},            // speed
        {57, 92, 770, 104, 104, 320, 619},   // clear: home
        {58, 332, 770, 216, 104, 320, 619},  // clear: next stage
        {59, 208, 770, 104, 104, 320, 619},  // clear: retry
        {63, 150, 730, 120, 104},            // game over: home
        {64, 84, 560, 226, 130},             // game over: continue for coins
        {65, 370, 730, 120, 104},            // game over: retry
        {151, 330, 560, 226, 130},           // game over: continue after a video
        {69, 130, 712, 104, 104},            // pause: home
        {70, 170, 568, 300, 112},            // pause: resume
        {71, 268, 712, 104, 104},            // pause: retry
        {72, 406, 712, 104, 104},            // pause: sound on
        {73, 406, 712, 104, 104},            // pause: sound off
    };
    return frames;
}

// Frames of sheet 10 at their places: the score bar's fill and stage 300's clear buttons.
inline const std::vector<Placed>& Ui2Frames() {
    static const std::vector<Placed> frames = {
        {8, 220, 113, 200, 9, 320, 635},
        {100, 172, 770, 104, 104, 385, 619},
        {101, 364, 770, 104, 104, 385, 619},
    };
    return frames;
}

// The sheets of the resource table and their frame counts; all get 8 x 8 frames with the hot
// spot in the middle unless ImageFrames places them.
struct SheetName {
    int slot;
    const char* name;
    int frames;
};
inline const std::vector<SheetName>& SheetNames() {
    static const std::vector<SheetName> sheets = {
        {6, "loading", 1},  {9, "image", 170},   {10, "ui2", 102}, {11, "warning", 21},
        {13, "effect", 37}, {14, "bg_lobby", 1}, {15, "lobby", 4}, {16, "bg_stage", 1},
        {17, "txt_k", 22},  {17, "txt_e", 22},   {20, "bg2", 1},   {25, "fast", 8},
    };
    return sheets;
}

// Colours that tell the pictures apart; the help pages are "help<n>_<k|e>".
inline pf::Color3B PictureColor(const std::string& name) {
    if (name == "logo") return {250, 250, 250};
    if (name == "bg_game") return {10, 20, 30};
    const int page = name[4] - '0';
    const bool korean = name[6] == 'k';
    return {static_cast<uint8_t>(40 * page), static_cast<uint8_t>(korean ? 200 : 100), 77};
}

// A stand-in sheet's frames: frame i cut at x = i, placed where ImageFrames or Ui2Frames say.
inline std::vector<sheettest::FrameEntry> StandInFrames(const SheetName& s) {
    std::vector<sheettest::FrameEntry> frames;
    for (int i = 0; i < s.frames; ++i) frames.push_back({i, 0, 8, 8, 4, 4});
    const std::vector<Placed>* placed = s.slot == 9    ? &ImageFrames()
                                        : s.slot == 10 ? &Ui2Frames()
                                                       : nullptr;
    if (placed) {
        for (const Placed& p : *placed)
            frames[p.frame] = {p.frame, 0, p.w, p.h, p.refX - p.x, p.refY - p.y};
    }
    return frames;
}

inline void WriteResources(const std::string& folder) {
    for (const SheetName& s : SheetNames()) {
        const std::vector<sheettest::FrameEntry> frames = StandInFrames(s);
        // The two text sheets differ in colour.
        const uint8_t red = std::string(s.name) == "txt_k" ? 255 : 120;
        ASSERT_TRUE(sheettest::WritePicture(folder + s.name + ".png", kAtlasW, kAtlasH, red));
        ASSERT_TRUE(
            sheettest::WriteBytes(folder + s.name + ".ani", sheettest::Description(frames)));
    }
    std::vector<std::string> pictures = {"logo", "bg_game"};
    for (int page = 1; page <= 4; ++page)
        for (const char* lang : {"k", "e"})
            pictures.push_back("help" + std::to_string(page) + "_" + lang);
    for (const std::string& name : pictures) {
        const pf::Color3B c = PictureColor(name);
        ASSERT_TRUE(sheettest::WritePicture(folder + name + ".png", 16, 8, c.r, c.g, c.b));
    }
}

// One draw read back: a sheet frame (slot, frame) with its hot spot at logical (x, y), a loose
// image (slot -1, frame = its g_Image index, (x, y) its centre), or a fill (slot -2, frame = its
// alpha, (x, y) its top-left corner).
struct Blit {
    int slot, frame;
    int x, y;
    bool operator==(const Blit& o) const {
        return slot == o.slot && frame == o.frame && x == o.x && y == o.y;
    }
};
inline std::ostream& operator<<(std::ostream& out, const Blit& b) {
    return out << "{" << b.slot << ", " << b.frame << ", " << b.x << ", " << b.y << "}";
}

class ScreensEnv : public testenv::RecordEnv {
protected:
    void SetUp() override {
        RecordEnv::SetUp();
        ResetGlobals();
        reset = 0;
        pf::AudioEngine::install(&audio);
        WriteResources(folder);
    }
    void TearDown() override {
        MainFrame::Shutdown();
        pf::SafeRelease(frame);
        ResetGlobals();
        MainFrame::processFactory = MainFrame::CreateProcess;
        pf::AudioEngine::install(nullptr);
        pf::Host::get().reset();
        RecordEnv::TearDown();
        std::filesystem::remove_all(folder);
    }

    // Starts the app on a phone of that language ("en" or "ko"); the boot screen is current.
    void Start(const char* lang) {
        const std::string code = std::string(lang) + ";";
        pf::Host::get().provide("PhoneInfoEng", "()[B",
                                [code](const auto&) { return pf::HostValue::Bytes(code); });
        pf::Host::get().provide("PhoneSize", "()[B",
                                [](const auto&) { return pf::HostValue::Bytes("640;1138;"); });
        CHttpCtrl::SetServerUrl("");
        frame = MainFrame::create();
        ASSERT_NE(frame, nullptr);
        frame->retain();
    }
    // One frame as the headless runner makes it: host callbacks, the frame, the clock.
    void RunFrame() {
        device.clearDraws();
        pf::Host::get().runCallbacks();
        frame->Frame();
        pf::AdvanceVirtualFrame(30);
    }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) RunFrame();
    }
    // Touches in logical coordinates, through the frame loop's routing.
    void Down(int x, int y) { frame->onTouchesBegan({{0, MainFrame::ToEngine(x, y)}}); }
    void Move(int x, int y) { frame->onTouchesMoved({{0, MainFrame::ToEngine(x, y)}}); }
    void Up(int x, int y) { frame->onTouchesEnded({{0, MainFrame::ToEngine(x, y)}}); }
    // A tap and the frames a button needs to fire.
    void Tap(int x, int y) {
        Down(x, y);
        Up(x, y);
        RunFrames(3);
    }

    // What the last frame drew, in drawing order.
    std::vector<Blit> Blits() const {
        std::map<pf::TextureId, int> slots, images;
        for (int s = 0; s < SPRITE_SLOT_MAX; ++s)
            if (g_Grp->slots[s].batch) slots[g_Grp->slots[s].batch->texture()->id()] = s;
        for (int i = 0; i < IMAGE_MAX; ++i)
            if (g_Image[i]) images[g_Image[i]->texture()->id()] = i;
        std::vector<Blit> out;
        for (const pf::RecordedDraw& d : device.draws()) {
            const pf::Rect r = d.bounds();
            const int left = static_cast<int>(std::lround(r.x));
            const int top = static_cast<int>(std::lround(LOGICAL_HEIGHT - r.y - r.h));
            if (d.kind == pf::RecordedDraw::kPrimitive) {
                out.push_back({-2, d.vertices[0].color.a, left, top});
                continue;
            }
            if (images.count(d.texture)) {
                out.push_back({-1, images[d.texture], left + static_cast<int>(r.w) / 2,
                               top + static_cast<int>(r.h) / 2});
                continue;
            }
            if (!slots.count(d.texture)) continue;
            const int slot = slots[d.texture];
            float u = d.vertices[0].u;
            for (const pf::Vertex& v : d.vertices) u = std::min(u, v.u);
            const int index = static_cast<int>(std::lround(u * kAtlasW));
            const SpriteFrame& f = g_Grp->slots[slot].frames[index];
            out.push_back({slot, index, left + f.cx, top + f.cy});
        }
        return out;
    }
    // The draws of one sheet frame.
    std::vector<Blit> BlitsOf(int slot, int index) const {
        std::vector<Blit> out;
        for (const Blit& b : Blits())
            if (b.slot == slot && b.frame == index) out.push_back(b);
        return out;
    }
    bool Drew(int slot, int index) const { return !BlitsOf(slot, index).empty(); }
    // The digits of image-number font glyphs drawn from sheet 9, in drawing order, as text:
    // glyphs of frames first..first+9 within [minX, maxX) and at hot-spot y.
    std::string Digits(int first, int y, int minX = 0, int maxX = LOGICAL_WIDTH) const {
        std::string text;
        for (const Blit& b : Blits())
            if (b.slot == 9 && b.frame >= first && b.frame < first + 10 && b.y == y &&
                b.x >= minX && b.x < maxX)
                text += static_cast<char>('0' + b.frame - first);
        return text;
    }
    // The colour of a loose image's picture (the stand-ins are one colour each).
    pf::Color3B ImageColor(int index) const {
        if (!g_Image[index]) return {0, 0, 0};
        const auto* info = device.texture(g_Image[index]->texture()->id());
        if (!info || info->rgba.size() < 3) return {0, 0, 0};
        return {info->rgba[0], info->rgba[1], info->rgba[2]};
    }

    pf::SilentAudio audio{pf::SilentAudio::Record::kCalls};
    MainFrame* frame = nullptr;
};

}  // namespace screentest
