// Draws a HostScreen over the game: the app adds the overlay to the running scene above the
// game's layer (so it is drawn after it in the same frame), and offers it every touch before
// the director does; while an interstitial or a dialog shows, the overlay takes them all.
#pragma once

#include "backends/host/host_screen.h"
#include "platform/node.h"

namespace pf {

class LabelTTF;

class HostOverlay : public Node {
public:
    // Autoreleased. The screen outlives the overlay (DesktopHostScreen() by default).
    static HostOverlay* create(HostScreen* screen = nullptr);
    ~HostOverlay() override;

    // Engine points of the director's visible area; true when the overlay took the touch.
    bool touchBegan(Vec2 point);
    bool touchMoved(Vec2 point);
    bool touchEnded(Vec2 point);
    // An interstitial or a dialog shows: nothing beneath takes input.
    bool modal() const;

protected:
    explicit HostOverlay(HostScreen* screen);
    void draw(const Affine& transform) override;

private:
    void drawAd(Size visible, int64_t now);
    void drawDialog(Size visible);
    void drawToast(Size visible, int64_t now);
    void drawMenuButton(Size visible);
    void drawMenu(Size visible);
    // Sets the text only when it changed, so the label is rasterised once per text.
    static void SetText(LabelTTF* label, const std::string& text);

    HostScreen* screen_;
    LabelTTF* adTitle_;
    LabelTTF* adLine_;
    LabelTTF* adCount_;
    LabelTTF* skip_;
    LabelTTF* dialogTitle_;
    LabelTTF* dialogText_;
    LabelTTF* yes_;
    LabelTTF* no_;
    LabelTTF* toast_;
    LabelTTF* menuTitle_;
    LabelTTF* menuUpload_;
    LabelTTF* menuLoad_;
};

}  // namespace pf
