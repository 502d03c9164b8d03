// The application object: starts the director and the scene, and pauses around the background.
#pragma once

#include "platform/application.h"

class AppDelegate : public pf::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
