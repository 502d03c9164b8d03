// The application object: starts the director and the scene, pauses around the background, and
// ends what it started.
#pragma once

#include "platform/application.h"

class AppDelegate : public pf::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // The end of the process: what the launch made is ended in the reverse order.
    void applicationWillTerminate();
};
