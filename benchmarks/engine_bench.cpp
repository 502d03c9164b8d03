// tamble-bench: what a busy frame costs. A game frame draws a few hundred sprites from one or two
// sheets; the batched GL device should keep that to a handful of draw calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "backends/egl/egl_context.h"
#include "backends/record/record_device.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/sprite.h"

namespace {

pf::Texture* MakeTexture(int size, uint8_t shade) {
    pf::Image image;
    image.width = image.height = size;
    image.rgba.assign(static_cast<size_t>(size) * size * 4, shade);
    pf::Texture* texture = pf::Texture::createWithImage(image);
    texture->retain();
    return texture;
}

// `count` sprites cut from one or two sheets, as a board of blocks would be.
std::vector<pf::Sprite*> MakeSprites(int count, pf::Texture* a, pf::Texture* b) {
    std::vector<pf::Sprite*> sprites;
    for (int i = 0; i < count; ++i) {
        pf::Texture* sheet = (b && i % 2) ? b : a;
        pf::Sprite* s = pf::Sprite::createWithTexture(sheet, {0, 0, 56, 56});
        s->setPosition(static_cast<float>(30 + (i % 11) * 58),
                       static_cast<float>(100 + i / 11 * 7));
        s->retain();
        sprites.push_back(s);
    }
    return sprites;
}

void Release(std::vector<pf::Sprite*>& sprites) {
    for (pf::Sprite* s : sprites) s->release();
    sprites.clear();
}

void BM_RecordVisit(benchmark::State& state) {
    pf::RecordDevice device;
    pf::Director::get().setDevice(&device);
    pf::Texture* sheet = MakeTexture(64, 200);
    std::vector<pf::Sprite*> sprites =
        MakeSprites(static_cast<int>(state.range(0)), sheet, nullptr);
    for (auto _ : state) {
        device.clearDraws();
        for (pf::Sprite* s : sprites) s->visit();
        benchmark::DoNotOptimize(device.draws().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Release(sprites);
    sheet->release();
    pf::AutoreleasePool::get().drain();
    pf::Director::get().setDevice(nullptr);
}
BENCHMARK(BM_RecordVisit)->Arg(300)->Arg(2000);

// One frame on headless GL (640 x 1138 pixels): sprites of one sheet, or of two alternating
// sheets (the worst case for batching).
void BM_GlFrame(benchmark::State& state) {
    std::string error;
    auto context = pf::EglContext::Create(640, 1138, &error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    pf::GlDevice& device = context->device();
    pf::Director::get().setDevice(&device);
    pf::Texture* a = MakeTexture(64, 200);
    pf::Texture* b = state.range(1) ? MakeTexture(64, 100) : nullptr;
    std::vector<pf::Sprite*> sprites = MakeSprites(static_cast<int>(state.range(0)), a, b);
    std::vector<uint8_t> pixel;
    int w = 0, h = 0;
    for (auto _ : state) {
        device.beginFrame(640, 1138, 640, 1138);
        device.clear({0, 0, 0, 1});
        for (pf::Sprite* s : sprites) s->visit();
        device.endFrame();
        // Reading back forces the GPU to finish the frame inside the timing.
        device.readPixels(0, &pixel, &w, &h);
    }
    state.counters["draw_calls"] = device.drawCallsLastFrame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Release(sprites);
    a->release();
    if (b) b->release();
    pf::AutoreleasePool::get().drain();
    pf::Director::get().setDevice(nullptr);
}
BENCHMARK(BM_GlFrame)
    ->Args({300, 0})
    ->Args({300, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
