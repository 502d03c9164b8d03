// The application object: what the platform calls at launch and around the background.
#pragma once

namespace pf {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* instance();

    // Returns false when the app cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace pf
