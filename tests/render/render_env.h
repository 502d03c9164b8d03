// A Graphics on the record device with its own resource folder, and readers of what it drew.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "backends/record/record_device.h"
#include "core/globals.h"
#include "platform/ref.h"
#include "render/graphics.h"
#include "render/sheet_writer.h"
#include "support/record_env.h"

namespace rendertest {

using sheettest::FrameEntry;

class GraphicsTest : public testenv::RecordEnv {
protected:
    void SetUp() override {
        RecordEnv::SetUp();
        ResetGlobals();
        g = new Graphics();
    }
    void TearDown() override {
        for (pf::Sprite*& image : g_Image) pf::SafeRelease(image);
        delete g;
        pf::AutoreleasePool::get().drain();
        ResetGlobals();
        RecordEnv::TearDown();
    }

    // Writes a sheet of a w x h picture and loads it into `slot`.
    int Load(int slot, const char* name, int w, int h, const std::vector<FrameEntry>& frames) {
        EXPECT_TRUE(sheettest::WriteSheet(folder, name, w, h, frames));
        return g->LoadSprite(slot, name);
    }

    std::vector<pf::RecordedDraw> Quads() const {
        std::vector<pf::RecordedDraw> quads;
        for (const pf::RecordedDraw& d : device.draws())
            if (d.kind == pf::RecordedDraw::kQuad) quads.push_back(d);
        return quads;
    }
    pf::RecordedDraw OnlyQuad() const {
        const std::vector<pf::RecordedDraw> quads = Quads();
        EXPECT_EQ(quads.size(), 1u);
        return quads.empty() ? pf::RecordedDraw{} : quads.back();
    }
    // The texture rectangle of a quad in texels of its texture, whatever its mirroring.
    pf::Rect TexRect(const pf::RecordedDraw& d) const {
        const pf::RecordDevice::TextureInfo* t = device.texture(d.texture);
        if (!t || d.vertices.size() != 4) return {};
        float u0 = d.vertices[0].u, u1 = u0, v0 = d.vertices[0].v, v1 = v0;
        for (const pf::Vertex& v : d.vertices) {
            u0 = std::min(u0, v.u), u1 = std::max(u1, v.u);
            v0 = std::min(v0, v.v), v1 = std::max(v1, v.v);
        }
        return {u0 * t->width, v0 * t->height, (u1 - u0) * t->width, (v1 - v0) * t->height};
    }
    static bool MirroredX(const pf::RecordedDraw& d) { return d.vertices[0].u > d.vertices[1].u; }
    static bool MirroredY(const pf::RecordedDraw& d) { return d.vertices[0].v < d.vertices[2].v; }
    // The uniform value at `location` of a draw, or nullptr.
    static const pf::UniformValue* Uniform(const pf::RecordedDraw& d, int location) {
        for (const pf::UniformValue& u : d.uniforms)
            if (u.location == location) return &u;
        return nullptr;
    }
    int Location(const char* name) const {
        const pf::RecordDevice::ProgramInfo* p = device.program(g->colorProgram->id());
        auto it = p->uniformLocations.find(name);
        return it == p->uniformLocations.end() ? -1 : it->second;
    }

    Graphics* g = nullptr;
};

}  // namespace rendertest
