// The desktop host's own view of its match room, drawn over the game as a phone's game service
// shows its lobby: while it looks for an opponent, a card at the top says so with a cancel
// button; where the app offers it (the title), a button asks for an opponent, with why the last
// try failed under it.
#pragma once

#include <functional>
#include <string>

#include "backends/host/desktop_match.h"
#include "platform/node.h"
#include "platform/types.h"

namespace pf {

class LabelTTF;

struct MatchOverlayLayout {
    Rect card;
    Rect button;  // cancel while waiting, else "find an opponent"
    static MatchOverlayLayout For(Size visible);
};

class MatchOverlay : public Node {
public:
    struct Actions {
        std::function<bool()> offerJoin;  // the find button shows only while this says so
        std::function<void()> join;
        std::function<void()> cancel;
        bool korean = false;
        // Where the find button goes, in engine points: a free spot of the screen that offers
        // it. Empty: on the card.
        Rect findButton;
    };
    // Autoreleased; follows DesktopMatch::get() unless told another.
    static MatchOverlay* create(Actions actions, DesktopMatch* match = nullptr);
    ~MatchOverlay() override;

    // Engine points; true when the overlay took the touch (a press on its button).
    bool touchBegan(Vec2 point);
    bool touchEnded(Vec2 point);

    enum class Shown { kNothing, kWaiting, kFind };
    Shown shown() const;

protected:
    MatchOverlay(Actions actions, DesktopMatch* match);
    void draw(const Affine& transform) override;

private:
    bool OnButton(Vec2 point) const;
    Rect Button() const;

    Actions actions_;
    DesktopMatch* match_;
    LabelTTF* line_;
    LabelTTF* detail_;
    LabelTTF* button_;
    bool pressed_ = false;
};

}  // namespace pf
