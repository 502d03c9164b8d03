// A window asked of X11 with no X display: a clear "no display" and no window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "backends/sdl/sdl_window.h"

namespace {

TEST(SdlWindow, SaysWhenThereIsNoDisplay) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    EXPECT_EQ(pf::SdlWindow::Create("test", 200, 400, &error), nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    unsetenv("SDL_VIDEODRIVER");
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
