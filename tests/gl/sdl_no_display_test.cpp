// No display server: a clear "no display" and no window, whether SDL is asked for X11 or not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "backends/sdl/sdl_window.h"

namespace {

TEST(SdlWindow, SaysWhenThereIsNoDisplay) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Copied before the unsetenv calls, since the pointers from getenv may be invalid once the
    // environment changes. The raw pointers are later only tested for null, which tells an unset
    // variable from one set to an empty value.
    const std::string savedDisplay = display ? display : "";
    const std::string savedWayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    struct Case {
        const char* driver;  // SDL_VIDEODRIVER, or nullptr
        const char* reason;
    };
    for (const Case& c : {Case{nullptr, "DISPLAY"}, Case{"x11", "SDL video"}}) {
        if (c.driver) {
            setenv("SDL_VIDEODRIVER", c.driver, 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
        std::string error;
        EXPECT_EQ(pf::SdlWindow::Create("test", 200, 400, &error), nullptr);
        // Searching backwards from position 0 can match only at the very front, so this checks the
        // prefix; the reason may stand anywhere after it.
        EXPECT_EQ(error.rfind("no display: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    unsetenv("SDL_VIDEODRIVER");
    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

}  // namespace
