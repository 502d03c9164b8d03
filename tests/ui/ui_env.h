// A test's UI world over the record device: a renderer, the clock object, a recording current
// process, and small sprite sheets written into the test's resource folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/process.h"
#include "platform/image.h"
#include "render/graphics.h"
#include "support/record_env.h"
#include "util/util.h"

namespace testenv {

struct SheetFrame {
    int x, y, w, h, cx, cy;
};

inline void PutShort(std::string* out, int v) {
    out->push_back(static_cast<char>((v >> 8) & 0xFF));
    out->push_back(static_cast<char>(v & 0xFF));
}

// name.ani (big-endian int16: count, then per frame a flag byte and x, y, w, h, cx, cy) and
// name.png of w x h in one colour.
inline void WriteSheet(const std::string& folder, const std::string& name,
                       const std::vector<SheetFrame>& frames, int w, int h,
                       pf::Color4B color = {}) {
    std::string ani;
    PutShort(&ani, static_cast<int>(frames.size()));
    for (const SheetFrame& f : frames) {
        ani.push_back(0);
        for (int v : {f.x, f.y, f.w, f.h, f.cx, f.cy}) PutShort(&ani, v);
    }
    FILE* file = fopen((folder + name + ".ani").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fwrite(ani.data(), 1, ani.size(), file);
    fclose(file);
    pf::Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = color.r;
        image.rgba[i + 1] = color.g;
        image.rgba[i + 2] = color.b;
        image.rgba[i + 3] = color.a;
    }
    ASSERT_TRUE(pf::SavePng(folder + name + ".png", image));
}

// Every SendMess the controls and popups make, and an optional reaction to it.
struct MessageLog : IProcess {
    struct Message {
        int type, a, b, c;
        bool operator==(const Message& o) const {
            return type == o.type && a == o.a && b == o.b && c == o.c;
        }
    };
    void Draw() override {}
    void Process() override {}
    void Init() override {}
    void Free() override {}
    void BackKey() override {}
    void TouchIn(int x, int y, int id) override { touches.push_back({0, x, y, id}); }
    void TouchOut(int x, int y, int id) override { touches.push_back({2, x, y, id}); }
    void TouchMove(int x, int y, int id) override { touches.push_back({1, x, y, id}); }
    void SendMess(int type, int a, int b, int c) override {
        messages.push_back({type, a, b, c});
        if (onMessage) onMessage(type, a, b, c);
    }
    std::vector<Message> messages;
    std::vector<Message> touches;  // type 0 down, 1 move, 2 up
    std::function<void(int, int, int, int)> onMessage;
};

class UiEnv : public RecordEnv {
protected:
    void SetUp() override {
        RecordEnv::SetUp();
        ResetGlobals();
        g_Grp = new Graphics();
        g_Util = new CUtil();
        g_Proc = &log;
    }
    void TearDown() override {
        delete g_Grp;
        delete g_Util;
        ResetGlobals();
        RecordEnv::TearDown();
    }
    // Sheet `name` into slot with the frames given.
    void LoadSheet(int slot, const std::string& name, const std::vector<SheetFrame>& frames,
                   int w = 64, int h = 64) {
        WriteSheet(folder, name, frames, w, h);
        ASSERT_EQ(g_Grp->LoadSprite(slot, name.c_str()), 1);
    }
    MessageLog log;
};

}  // namespace testenv
