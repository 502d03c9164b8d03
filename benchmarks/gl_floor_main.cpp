// tamble-gl-floor: the headless GL alone, whose peak resident memory scripts/frame-bench.sh
// measures as it measures the game's. It makes the 1080 x 1920 screen as the headless runner
// does, draws one picture over it with blending for a few frames and waits for the driver, and
// loads nothing of the game: the game's peak at the title is this plus its pictures, the
// screen's layer, its other libraries and its data.
#include <GLES2/gl2.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backends/egl/egl_context.h"

int main() {
    constexpr int kWidth = 1080, kHeight = 1920, kSide = 64;
    std::string error;
    std::unique_ptr<pf::EglContext> context = pf::EglContext::Create(kWidth, kHeight, &error);
    if (!context) {
        std::fprintf(stderr, "tamble-gl-floor: %s\n", error.c_str());
        return 1;
    }
    pf::GlDevice& gl = context->device();
    const std::vector<uint8_t> picture(kSide * kSide * 4, 128);
    const pf::TextureId texture = gl.createTexture(kSide, kSide, picture.data());
    if (texture == 0) {
        std::fprintf(stderr, "tamble-gl-floor: no texture\n");
        return 1;
    }
    constexpr float w = kWidth, h = kHeight;
    const pf::Vertex corners[4] = {
        {0, 0, 0, 1, {}}, {w, 0, 1, 1, {}}, {0, h, 0, 0, {}}, {w, h, 1, 0, {}}};
    for (int frame = 0; frame < 3; ++frame) {
        gl.beginFrame(kWidth, kHeight, w, h);
        gl.clear({0, 0, 0, 1});
        gl.drawQuad(corners, texture, gl.textureColorProgram(), pf::kBlendAlphaPremultiplied);
        gl.endFrame();
        context->present();
    }
    glFinish();
    return 0;
}
