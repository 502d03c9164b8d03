// The window runs on SDL's offscreen video driver, so no display is needed and none is touched.
#include "backends/sdl/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl/gl_pixels.h"

namespace {

// Every callback as one line, e.g. "began 0 10,20".
class Recorder : public pf::SdlWindow::Handler {
public:
    void touchesBegan(const Touches& t) override { add("began", t); }
    void touchesMoved(const Touches& t) override { add("moved", t); }
    void touchesEnded(const Touches& t) override { add("ended", t); }
    void keyBack() override { lines.push_back("back"); }
    void enteredBackground() override { lines.push_back("background"); }
    void enteredForeground() override { lines.push_back("foreground"); }
    void quit() override { lines.push_back("quit"); }

    std::vector<std::string> lines;

private:
    // Adds one line per touch, so a single callback carrying two touches gives two lines. %g
    // prints whole coordinates without decimals, which is why the expected text reads 10,20.
    void add(const char* phase, const Touches& touches) {
        for (const auto& [id, p] : touches) {
            char line[64];
            std::snprintf(line, sizeof line, "%s %d %g,%g", phase, id, p.x, p.y);
            lines.push_back(line);
        }
    }
};

// SDL_Event is a union, so the position must go into the member that matches the type. A `which`
// of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
SDL_Event Mouse(uint32_t type, int x, int y, uint8_t button = SDL_BUTTON_LEFT, uint32_t which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

SDL_Event Finger(uint32_t type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Window(uint8_t what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event Plain(uint32_t type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// SDL video and its GL library stay loaded for the whole program, as in the app: unloading
// them makes Mesa drop its driver together with what it allocated once per process, which the
// leak checker would blame on each test.
class SdlVideo : public testing::Environment {
public:
    void SetUp() override {
        // Must be set before video starts, because SDL picks its driver then. A failed start is
        // not reported here; the fixture skips a test whose window cannot be created.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
    }
};
// Registered while globals are initialised, so it is in place before the tests run. GoogleTest
// takes ownership of the object, so nothing here may delete it.
const testing::Environment* const g_video = testing::AddGlobalTestEnvironment(new SdlVideo);

class SdlWindowTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window_ = pf::SdlWindow::Create("test", 200, 400, &error);
        // A skip in SetUp also keeps the test body from running, so the bodies can use window_
        // without checking it for null.
        if (!window_) GTEST_SKIP() << "SDL offscreen driver unavailable: " << error;
        // Whatever the window system queued at creation is not part of a case.
        SDL_PumpEvents();
        // Flushing removes only what is already in SDL's queue, hence the pump just before it.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { window_.reset(); }

    // Sends the events through SDL's real queue and returns the lines of this one poll. The
    // recorder is new on each call but the window is not, so a case should leave no touch held
    // down for the next one.
    std::vector<std::string> run(const std::vector<SDL_Event>& events) {
        for (SDL_Event e : events) SDL_PushEvent(&e);
        Recorder recorder;
        window_->pollEvents(recorder);
        return recorder.lines;
    }

    std::unique_ptr<pf::SdlWindow> window_;
};

TEST_F(SdlWindowTest, TurnsInputIntoTouchesKeysAndLifecycle) {
    // The expected finger positions below are fractions multiplied by exactly this size.
    ASSERT_EQ(window_->drawableSize().width, 200);
    ASSERT_EQ(window_->drawableSize().height, 400);
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<std::string> expected;
    };
    // In the finger case, 77 becomes touch 1 and 78 touch 2, as 0 belongs to the mouse. Once 77 is
    // lifted, 79 takes over the free id 1. Finger 80 never went down, so its motion gives no line.
    // In the minimise case the held touches end at their last positions; the second minimise, the
    // late releases and the second restore add nothing.
    const Case cases[] = {
        {"left button is touch 0",
         {Mouse(SDL_MOUSEMOTION, 1, 1), Mouse(SDL_MOUSEBUTTONDOWN, 10, 20),
          Mouse(SDL_MOUSEMOTION, 30, 40), Mouse(SDL_MOUSEBUTTONUP, 31, 41),
          Mouse(SDL_MOUSEMOTION, 50, 50)},
         {"began 0 10,20", "moved 0 30,40", "ended 0 31,41"}},
        {"other buttons and touch-made mouse events are not touches",
         {Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT),
          Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          Mouse(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_RIGHT)},
         {}},
        {"fingers get their own ids, freed when lifted",
         {Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), Finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f),
          Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f), Finger(SDL_FINGERUP, 77, 0.5f, 0.5f),
          Finger(SDL_FINGERDOWN, 79, 1.0f, 1.0f), Finger(SDL_FINGERMOTION, 80, 0.2f, 0.2f),
          Finger(SDL_FINGERUP, 78, 0.1f, 0.1f), Finger(SDL_FINGERUP, 79, 1.0f, 1.0f)},
         {"began 1 100,100", "began 2 20,40", "moved 1 100,200", "ended 1 100,200",
          "began 1 200,400", "ended 2 20,40", "ended 1 200,400"}},
        {"back keys, once per press",
         {Key(SDLK_ESCAPE), Key(SDLK_ESCAPE, true), Key(SDLK_BACKSPACE), Key(SDLK_AC_BACK),
          Key(SDLK_a)},
         {"back", "back", "back"}},
        {"minimise and restore, held touches ended first",
         {Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f),
          Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_MINIMIZED),
          Mouse(SDL_MOUSEBUTTONUP, 10, 20), Finger(SDL_FINGERUP, 5, 0.5f, 0.5f),
          Window(SDL_WINDOWEVENT_RESTORED), Window(SDL_WINDOWEVENT_RESTORED)},
         {"began 0 10,20", "began 1 100,200", "ended 0 10,20", "ended 1 100,200", "background",
          "foreground"}},
        {"application lifecycle events",
         {Plain(SDL_APP_WILLENTERBACKGROUND), Plain(SDL_APP_DIDENTERFOREGROUND), Plain(SDL_QUIT)},
         {"background", "foreground", "quit"}},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.events), c.expected) << c.name;
}

TEST_F(SdlWindowTest, DeviceDrawsIntoTheWindow) {
    pf::GlDevice& device = window_->device();
    const pf::SdlWindow::PixelSize size = window_->drawableSize();
    // The view is 640 x 1280 points on 200 x 400 pixels, so one pixel covers 3.2 points in both
    // directions.
    device.beginFrame(size.width, size.height, 640, 1280);
    device.clear(gltest::ToFloat({0, 0, 0, 255}));
    pf::Vertex corners[4];
    gltest::Quad(0, 640, 640, 1280, {255, 0, 0, 255}, corners);  // the top half
    device.drawQuad(corners, 0, device.textureColorProgram(), pf::kBlendAlphaPremultiplied);
    device.endFrame();
    // Read before the swap, because the back buffer's contents are undefined after it.
    const gltest::Picture picture = gltest::Read(device, 0, "sdl_window");
    window_->swap();
    ASSERT_EQ(picture.width, size.width);
    ASSERT_EQ(picture.height, size.height);
    // Picture rows count from the top while engine y grows upwards: row 50 lies near y = 1120,
    // inside the red quad, and row 350 near y = 160, on the cleared black.
    EXPECT_TRUE(gltest::Near(picture.at(100, 50), {255, 0, 0, 255}));
    EXPECT_TRUE(gltest::Near(picture.at(100, 350), {0, 0, 0, 255}));
}

TEST_F(SdlWindowTest, KeptLayerGivesThePixelsOfDrawingIntoTheWindow) {
    pf::GlDevice& device = window_->device();
    const pf::SdlWindow::PixelSize size = window_->drawableSize();
    std::vector<uint8_t> texels;
    // The red, green and blue values wrap at 256 and differ between neighbouring texels, so a
    // background copied back with an offset would not match. Alpha stays at 255, which makes the
    // background opaque.
    for (int i = 0; i < 32 * 64; ++i)
        texels.insert(texels.end(), {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i / 5),
                                     static_cast<uint8_t>(i * 13), 255});
    const pf::TextureId background = device.createTexture(32, 64, texels.data());
    ASSERT_NE(background, 0u);
    // Still frames under a moving square: drawn in full, then with the layer copied back.
    auto frames = [&](bool layer) {
        device.setLayerCache(layer);
        std::vector<std::vector<uint8_t>> pictures;
        // The clear and the background quad are the same in each frame and only the square moves,
        // 30 points at a time from x = 100 to 220. That leaves an unchanged first part for the
        // layer to keep.
        for (int frame = 0; frame < 5; ++frame) {
            device.beginFrame(size.width, size.height, 640, 1280);
            device.clear(gltest::ToFloat({0, 0, 40, 255}));
            pf::Vertex corners[4];
            gltest::Quad(0, 0, 640, 1280, {255, 255, 255, 255}, corners);
            device.drawQuad(corners, background, device.textureColorProgram(),
                            pf::kBlendAlphaPremultiplied);
            const float x = 100.0f + 30 * frame;
            // The square is translucent, so the pixels beneath it count in the result too. The
            // colour is premultiplied: no channel exceeds the alpha of 200.
            gltest::Quad(x, 300, x + 80, 380, {200, 100, 0, 200}, corners);
            device.drawQuad(corners, 0, device.textureColorProgram(), pf::kBlendAlphaPremultiplied);
            device.endFrame();
            pictures.push_back(gltest::Read(device, 0, "sdl_window_layer").rgba);
            window_->swap();
        }
        return pictures;
    };
    const auto drawn = frames(false);
    // Taken between the two runs, so the check below proves that the second run really copied a
    // layer. Without it, equal pictures could also mean that the layer was never used.
    const int copies = device.layerCopies();
    const auto kept = frames(true);
    EXPECT_GT(device.layerCopies(), copies);
    // Compared byte for byte with no tolerance, unlike the checks made with Near: a kept layer may
    // not change a single channel value.
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_TRUE(kept[i] == drawn[i]) << "frame " << i;
    // Released while the window, and with it the device, still exists; TearDown destroys the
    // window afterwards.
    device.destroyTexture(background);
}

}  // namespace
