// MainFrame: the single layer of the app's only scene. It creates the singletons, runs the
// current process every frame, draws what lies above every screen, routes touches in logical
// coordinates and switches processes at the end of a frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"

class IProcess;

class MainFrame : public pf::Layer {
public:
    // Constructs, initialises the layer, enables touches and runs Initialize; autoreleased.
    static MainFrame* create();
    // Every picture the boot screen loads, in the order it loads them.
    static std::vector<std::string> BootPictures(bool korean);
    // The first of them: the boot screen's own and sheet 9, worth decoding while the GL driver
    // starts.
    static std::vector<std::string> EarlyBootPictures();
    // The rest, which decode while the boot screen shows.
    static std::vector<std::string> LateBootPictures(bool korean);

    // Creates every singleton and the boot process, once.
    void Initialize();
    // Ends what Initialize made, in the reverse order: the current process, the loose images,
    // then the singletons; the globals are left at their start values. Harmless when nothing
    // was made.
    static void Shutdown();
    // Step 1 of the frame alone: the free-advertisement cool-down.
    void CheckTimer();
    // The whole frame step.
    void Frame();

    void onTouchesBegan(const std::vector<pf::Touch>& touches) override;
    void onTouchesMoved(const std::vector<pf::Touch>& touches) override;
    void onTouchesEnded(const std::vector<pf::Touch>& touches) override;
    // The wheel goes to the current screen as MESS_WHEEL, unless a touch down would be dropped.
    void onMouseWheel(int steps) override;

    // Makes the process for a state number at a switch: 2 title, 4 game, nullptr otherwise
    // (the current object is then kept). Tests put their own processes in.
    static std::function<IProcess*(int state)> processFactory;
    static IProcess* CreateProcess(int state);

    // Engine point to logical point (origin top-left, y down), past the letterbox bars: a point
    // in a bar lands outside 640 x 1138.
    static void ToLogical(pf::Vec2 location, int* x, int* y);
    // The engine point that ToLogical turns back into (x, y).
    static pf::Vec2 ToEngine(int x, int y);

protected:
    void draw(const pf::Affine& transform) override;

private:
    // Black over what is drawn outside the logical screen: above and below, or at the sides.
    static void DrawBars();
    void SwitchProcess();
};

// The edit box is not used on this platform; these keep the interface whole.
void SetEditEnable(bool on, int kind, bool secret);
void DestroyEdit();
void SetEditPos(int x, int y);
