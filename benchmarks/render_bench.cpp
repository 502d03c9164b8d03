// tamble-bench: a representative game frame drawn through Graphics on headless GL, batched as the
// device does it and, for comparison, with one draw call per quad; and the same frame repeated,
// which the device copies from its layer.
//
// The frame, on a 1080 x 2340 phone (letterbox bars of 124): the background picture, an 11 x 13
// board of tinted blocks with their numbers, 1000 balls, the launcher and ball count, the head-up
// display (pause button, score bar, score with commas, coins) and the button bar with three item
// buttons and their prices. Sheets as the game has them: slot 9 the game sheet (blocks, balls,
// digit fonts), slot 10 the head-up display, slot 20 the buttons.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backends/egl/egl_context.h"
#include "core/globals.h"
#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/image.h"
#include "platform/texture.h"
#include "render/graphics.h"
#include "shell/main_frame.h"

namespace {

constexpr int kPhoneW = 1080, kPhoneH = 2340;
constexpr int kBalls = 1000;

// Forwards to the GL device, counts quads and, when asked, flushes after every quad so that each
// one costs a draw call of its own.
class CountingDevice final : public pf::RenderDevice {
public:
    CountingDevice(pf::GlDevice& gl, bool flushEachQuad) : gl_(gl), flushEachQuad_(flushEachQuad) {}

    int quadsLastFrame() const { return quadsLastFrame_; }

    pf::TextureId createTexture(int w, int h, const uint8_t* rgba) override {
        return gl_.createTexture(w, h, rgba);
    }
    void destroyTexture(pf::TextureId id) override { gl_.destroyTexture(id); }
    pf::ProgramId createProgram(const std::string& vs, const std::string& fs,
                                std::string* error) override {
        return gl_.createProgram(vs, fs, error);
    }
    void bindAttribLocation(pf::ProgramId p, const char* name, int index) override {
        gl_.bindAttribLocation(p, name, index);
    }
    bool linkProgram(pf::ProgramId p, std::string* error) override {
        return gl_.linkProgram(p, error);
    }
    int uniformLocation(pf::ProgramId p, const char* name) override {
        return gl_.uniformLocation(p, name);
    }
    void setUniform(pf::ProgramId p, const pf::UniformValue& v) override { gl_.setUniform(p, v); }
    void destroyProgram(pf::ProgramId p) override { gl_.destroyProgram(p); }
    pf::ProgramId textureColorProgram() override { return gl_.textureColorProgram(); }
    pf::ProgramId colorProgram() override { return gl_.colorProgram(); }
    void beginFrame(int fw, int fh, float vw, float vh) override {
        quads_ = 0;
        gl_.beginFrame(fw, fh, vw, vh);
    }
    void clear(pf::Color4F color) override { gl_.clear(color); }
    void drawQuad(const pf::Vertex corners[4], pf::TextureId texture, pf::ProgramId program,
                  pf::BlendFunc blend) override {
        ++quads_;
        gl_.drawQuad(corners, texture, program, blend);
        if (flushEachQuad_) gl_.flush();
    }
    void drawPrimitive(pf::Primitive kind, const pf::Vertex* vertices, int count, float lineWidth,
                       pf::BlendFunc blend) override {
        gl_.drawPrimitive(kind, vertices, count, lineWidth, blend);
    }
    void setScissor(bool enabled, pf::Rect rect) override { gl_.setScissor(enabled, rect); }
    void flush() override { gl_.flush(); }
    void endFrame() override {
        gl_.endFrame();
        quadsLastFrame_ = quads_;
    }
    pf::TargetId createTarget(int w, int h) override { return gl_.createTarget(w, h); }
    pf::TextureId targetTexture(pf::TargetId t) override { return gl_.targetTexture(t); }
    void destroyTarget(pf::TargetId t) override { gl_.destroyTarget(t); }
    void beginTarget(pf::TargetId t, pf::Color4F clear) override { gl_.beginTarget(t, clear); }
    void endTarget() override { gl_.endTarget(); }
    bool readPixels(pf::TargetId t, std::vector<uint8_t>* rgba, int* w, int* h) override {
        return gl_.readPixels(t, rgba, w, h);
    }

private:
    pf::GlDevice& gl_;
    bool flushEachQuad_;
    int quads_ = 0;
    int quadsLastFrame_ = 0;
};

std::string MakeTempDir() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamble-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) return "";
    return pattern + "/";
}

void Put16(std::vector<uint8_t>* out, int v) {
    const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
    out->push_back(static_cast<uint8_t>(u >> 8));
    out->push_back(static_cast<uint8_t>(u & 0xFF));
}

struct Cell {
    int w, h, cx, cy;
};

// A sheet of `count` frames in cells of `cell` pixels, `count` / (side / cell) rows; frame i gets
// the size and hot spot that `shape` gives it. Colours vary by cell so that the picture is not
// flat (the same cost as real art).
bool WriteSheet(const std::string& folder, const char* name, int side, int cell, int count,
                Cell (*shape)(int)) {
    pf::Image image;
    image.width = image.height = side;
    image.rgba.resize(static_cast<size_t>(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * side + x) * 4];
            const int c = (x / cell) * 37 + (y / cell) * 91;
            p[0] = static_cast<uint8_t>(80 + c % 170);
            p[1] = static_cast<uint8_t>(60 + (c * 3) % 190);
            p[2] = static_cast<uint8_t>(90 + (c * 7) % 160);
            p[3] = (x % cell < 2 || y % cell < 2) ? 0 : 255;
        }
    if (!pf::SavePng(folder + name + ".png", image)) return false;
    std::vector<uint8_t> ani;
    Put16(&ani, count);
    const int perRow = side / cell;
    for (int i = 0; i < count; ++i) {
        const Cell c = shape(i);
        ani.push_back(0);
        for (int v : {(i % perRow) * cell, (i / perRow) * cell, c.w, c.h, c.cx, c.cy})
            Put16(&ani, v);
    }
    FILE* file = fopen((folder + name + ".ani").c_str(), "wb");
    if (!file) return false;
    const bool ok = fwrite(ani.data(), 1, ani.size(), file) == ani.size();
    fclose(file);
    return ok;
}

bool IsDigit(int frame) {
    for (int first : {18, 33, 92}) {
        if (frame >= first && frame <= first + 10) return true;
    }
    return false;
}

Cell GameFrame(int i) {
    if (i <= 4) return {56, 56, 0, 0};              // blocks
    if (IsDigit(i)) return {16, 24, 0, 12};         // digits and commas
    if (i == 14 || i == 16) return {16, 16, 8, 8};  // balls and the launcher
    return {48, 48, 24, 24};
}

Cell HudFrame(int i) {
    if (i >= 4 && i <= 8) return {60, 20, 30, 10};  // the score bar
    return {56, 56, 28, 28};
}

Cell ButtonFrame(int i) {
    return i == 0 ? Cell{120, 60, 60, 30} : Cell{100, 60, 50, 30};
}

// One game frame through Graphics, immediate mode as the game screen draws it.
void DrawGameFrame(Graphics* g, pf::Sprite* background, const float* ballX, const float* ballY) {
    g->DrawImage(background, 320, 569, 0, 4);
    for (int row = 0; row < 13; ++row)
        for (int col = 0; col < 11; ++col) {
            const int x = 10 + col * 56, y = 130 + row * 56;
            const int* tint = colorTable[(row + col) % 12];
            g->SpriteBlt(9, (row * 11 + col) % 5, static_cast<float>(x), static_cast<float>(y),
                         tint[0], tint[1], tint[2]);
            g->DrawImageNumber(13, 1 + (row * 37 + col * 11) % 250, x + 28, y + 28, 1);
        }
    for (int i = 0; i < kBalls; ++i) g->SpriteBlt(9, 14, ballX[i], ballY[i], 0);
    g->SpriteBlt(9, 16, 320, 960, 0);
    g->DrawImageNumber(15, kBalls, 320, 935, 1);

    g->SpriteBlt(10, 0, 600, 60, 0);  // pause button
    for (int f = 4; f <= 7; ++f) g->SpriteBlt(10, f, 320, 635, 0);
    g->SpriteBlt4(10, 8, 320, 635, 0, 0, 48, 9, 255, 0, 0, 0);
    g->SetComma(0, 20);
    g->DrawImageNumber(2, 1234567, 320, 85, 1);
    g->SpriteBlt(9, 28, 320, 569, 0);
    g->DrawImageNumber(1, 98765, 160, 62, 2);

    g->SpriteBlt(20, 0, 320, 1080, 0);  // button bar
    for (int i = 0; i < 3; ++i) {
        const int x = 140 + 180 * i;
        g->SpriteBlt(20, 1 + i, static_cast<float>(x), 1080, 0);
        g->DrawImageNumber(1, 100 * (i + 1), x, 1100, 255, 0, 0, 0.8f, 0.8f, 1);
    }

    const int bar = g->screenOffsetY;
    g->FillRect(0, 0, LOGICAL_WIDTH, bar, 0, 0, 0, 255);
    g->FillRect(0, LOGICAL_HEIGHT - bar, LOGICAL_WIDTH, bar, 0, 0, 0, 255);
}

// The game frame's sheets and pictures on a headless screen of w x h pixels; `ok` is false (and
// `error` says why) when there is no GL or no folder to write the sheets to.
class GameScene {
public:
    GameScene(int w, int h, bool flushEachQuad) : w_(w), h_(h) {
        context_ = pf::EglContext::Create(w, h, &error);
        if (!context_) return;
        const std::string folder = MakeTempDir();
        if (folder.empty() || !WriteSheet(folder, "image", 1024, 64, 160, GameFrame) ||
            !WriteSheet(folder, "hud", 512, 64, 16, HudFrame) ||
            !WriteSheet(folder, "bg2", 512, 128, 4, ButtonFrame)) {
            error = "cannot write the sheets";
            return;
        }
        pf::Image bg;
        bg.width = LOGICAL_WIDTH;
        bg.height = LOGICAL_HEIGHT;
        bg.rgba.assign(static_cast<size_t>(bg.width) * bg.height * 4, 255);
        for (size_t i = 0; i < bg.rgba.size(); i += 4)
            bg.rgba[i] = static_cast<uint8_t>(i / 4 % 251);
        pf::SavePng(folder + "bg_game.png", bg);

        device_ = std::make_unique<CountingDevice>(context_->device(), flushEachQuad);
        pf::Director& director = pf::Director::get();
        director.setDevice(device_.get());
        director.setFrameSize(w, h);
        pf::FileUtils::get().setResourceRoot(folder);
        ResetGlobals();
        EMUL_WIDTH = w;
        EMUL_HEIGHT = h;

        g_ = new Graphics();
        g_->SetScreenRate();
        g_->LoadSprite(9, "image");
        g_->LoadSprite(10, "hud");
        g_->LoadSprite(20, "bg2");
        for (int font : {1, 2, 13, 15})
            g_->CreateNumber(font, 9, font == 1 ? 92 : font == 2 ? 33 : 18, -1, -1, -1);
        background_ = g_->LoadImage("bg_game");

        ballX_.resize(kBalls);
        ballY_.resize(kBalls);
        uint32_t seed = 12345;
        for (int i = 0; i < kBalls; ++i) {
            seed = seed * 1664525u + 1013904223u;
            ballX_[i] = 20.0f + static_cast<float>(seed >> 8) / (1u << 24) * 600.0f;
            seed = seed * 1664525u + 1013904223u;
            ballY_[i] = 130.0f + static_cast<float>(seed >> 8) / (1u << 24) * 820.0f;
        }
        ok = true;
    }
    ~GameScene() {
        if (!g_) return;
        g_->UnloadImage(background_);
        delete g_;
        pf::AutoreleasePool::get().drain();
        ResetGlobals();
        pf::Director::get().reset();
        pf::Director::get().setDevice(nullptr);
    }

    void Draw() {
        const pf::Size visible = pf::Director::get().visibleSize();
        device_->beginFrame(w_, h_, visible.width, visible.height);
        device_->clear({0, 0, 0, 1});
        DrawGameFrame(g_, background_, ballX_.data(), ballY_.data());
        device_->endFrame();
    }
    pf::GlDevice& gl() { return context_->device(); }
    int quadsLastFrame() const { return device_->quadsLastFrame(); }

    bool ok = false;
    std::string error;

private:
    int w_, h_;
    std::unique_ptr<pf::EglContext> context_;
    std::unique_ptr<CountingDevice> device_;
    Graphics* g_ = nullptr;
    pf::Sprite* background_ = nullptr;
    std::vector<float> ballX_, ballY_;
};

// The frame drawn anew each time, as the first frame of a screen is, or repeated as a still
// screen's frames are, the device copying its layer (see gl_device.h).
void RunGameFrame(benchmark::State& state, bool batched, bool repeated = false) {
    GameScene scene(kPhoneW, kPhoneH, !batched);
    if (!scene.ok) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    scene.gl().setLayerCache(repeated);
    for (auto _ : state) {
        scene.Draw();
        glFinish();  // the frame's cost includes the rasterisation it asked for
    }
    state.counters["draw_calls"] = scene.gl().drawCallsLastFrame();
    state.counters["quads"] = scene.quadsLastFrame();
    state.SetItemsProcessed(state.iterations());
}

void BM_RenderGameFrame(benchmark::State& state) {
    RunGameFrame(state, true);
}
BENCHMARK(BM_RenderGameFrame)->Unit(benchmark::kMillisecond);

void BM_RenderGameFrameUnbatched(benchmark::State& state) {
    RunGameFrame(state, false);
}
BENCHMARK(BM_RenderGameFrameUnbatched)->Unit(benchmark::kMillisecond);

void BM_RenderGameFrameRepeated(benchmark::State& state) {
    RunGameFrame(state, true, true);
}
BENCHMARK(BM_RenderGameFrameRepeated)->Unit(benchmark::kMillisecond);

// A `--shot` of the game frame on the default 1080 x 1920 screen: the read-back and the PNG
// written, as the headless runner saves it.
void BM_ShotEncode(benchmark::State& state) {
    GameScene scene(1080, 1920, false);
    if (!scene.ok) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    scene.Draw();
    const std::string path = MakeTempDir() + "shot.png";
    pf::Image image;
    long bytes = 0;
    double readSeconds = 0, encodeSeconds = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        const bool read = scene.gl().readPixels(0, &image.rgba, &image.width, &image.height);
        const auto readDone = Clock::now();
        if (!read || !pf::SavePng(path, image)) {
            state.SkipWithError("cannot write the shot");
            return;
        }
        readSeconds += std::chrono::duration<double>(readDone - start).count();
        encodeSeconds += std::chrono::duration<double>(Clock::now() - readDone).count();
        FILE* file = fopen(path.c_str(), "rb");
        if (file) {
            fseek(file, 0, SEEK_END);
            bytes = ftell(file);
            fclose(file);
        }
    }
    const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["read_ms"] = readSeconds * 1000 / n;
    state.counters["encode_ms"] = encodeSeconds * 1000 / n;
    state.counters["png_bytes"] = static_cast<double>(bytes);
    unlink(path.c_str());
}
BENCHMARK(BM_ShotEncode)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The built resource folder: TAMBLE_RES, else ../res beside this program.
std::string BuiltResources() {
    if (const char* res = getenv("TAMBLE_RES")) return std::string(res) + "/";
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "";
    std::string path(self, static_cast<size_t>(n));
    path.erase(path.rfind('/'));
    return path.substr(0, path.rfind('/')) + "/res/";
}

// The boot screen's pictures made into textures, from the built assets, as the game loads them:
// one after another (0) or decoded ahead on worker threads (1). Reports the megapixels.
void BM_BootLoad(benchmark::State& state) {
    const bool ahead = state.range(0) != 0;
    std::string error;
    auto context = pf::EglContext::Create(64, 64, &error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string res = BuiltResources();
    FILE* probe = fopen((res + "image.png").c_str(), "rb");
    if (!probe) {
        state.SkipWithError("no built assets; set TAMBLE_RES");
        return;
    }
    fclose(probe);
    pf::Director& director = pf::Director::get();
    director.setDevice(&context->device());
    pf::FileUtils::get().setResourceRoot(res);
    const std::vector<std::string> pictures = MainFrame::BootPictures(false);
    double pixels = 0;
    for (auto _ : state) {
        if (ahead) pf::PrefetchImageFiles(pictures);
        pixels = 0;
        for (const std::string& name : pictures) {
            pf::Texture* texture = pf::Texture::createWithFile(name);
            if (!texture) {
                state.SkipWithError(("cannot load " + name).c_str());
                break;
            }
            pixels += static_cast<double>(texture->pixelsWide()) * texture->pixelsHigh();
        }
        pf::AutoreleasePool::get().drain();
        glFinish();
    }
    state.counters["pictures"] = static_cast<double>(pictures.size());
    state.counters["megapixels"] = pixels / 1e6;
    director.setDevice(nullptr);
}
BENCHMARK(BM_BootLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
