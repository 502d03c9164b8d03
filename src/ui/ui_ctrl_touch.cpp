// Touches of the control table and the per-frame steps of buttons and message boxes.
//
// A button shrinks by 0.04 a frame to 0.92 while pressed and grows back after the release;
// attr 2 fires once it is back at full size (the third frame after a release), attr 1 on the
// first frame of the press only, attr 3 on that frame and again after an automatic release.
#include "core/globals.h"
#include "core/process.h"
#include "render/graphics.h"
#include "sound/sound.h"
#include "ui/ui_ctrl.h"

// The rectangle is the normal frame at full size, whatever the button's current scale or frame, so
// shrinking under the finger can't move the edge and cancel a press. The borders are exclusive:
// with left 100 and a width of 50, px 101 to 149 hit.
bool CUICtrl::InImage(const UIControl& c, int px, int py) const {
    if (!g_Grp) return false;
    const int sheet = c.image[0], frame = c.image[1];
    const int left =
        static_cast<int>(c.x - static_cast<float>(g_Grp->GetSpriteCenterX(sheet, frame)) +
                         static_cast<float>(c.mergeX));
    const int top =
        static_cast<int>(c.y - static_cast<float>(g_Grp->GetSpriteCenterY(sheet, frame)) +
                         static_cast<float>(c.mergeY));
    const int w = g_Grp->GetSpriteSizeX(sheet, frame);
    const int h = g_Grp->GetSpriteSizeY(sheet, frame);
    return left < px && px < left + w && top < py && py < top + h;
}

// Compared directly with the touch point, so the area is in screen coordinates and not relative to
// the control's x and y. Unlike InImage it includes its borders. Only a press tests it; moving and
// letting go look at the image alone.
bool CUICtrl::InClickArea(const UIControl& c, int px, int py) const {
    const int16_t* a = c.clickArea;
    // All four must be -1 to mean no area; a rectangle that merely starts at -1 still restricts
    // the press.
    if (a[0] == -1 && a[1] == -1 && a[2] == -1 && a[3] == -1) return true;
    return a[0] <= px && px <= a[0] + a[2] && a[1] <= py && py <= a[1] + a[3];
}

int CUICtrl::ControlTouchIn(UIControl& c, int px, int py, bool byTouch, int touchId) {
    if (c.type == UI_SLING) {
        if (c.slingSlot < 0 || c.slingSlot >= SLING_MAX) return 0;
        UISling& s = slings[c.slingSlot];
        if (!(c.x < px && px < c.x + c.width && c.y < py && py < c.y + c.height)) return 0;
        SlingTouchIn(s, px, py);
        return 1;
    }
    // Only a button at rest can be pressed, so one still growing back ignores the touch.
    if (c.type != UI_BUTTON || c.state != UI_IDLE) return 0;
    if (!InImage(c, px, py) || !InClickArea(c, px, py)) return 0;
    // ButtonProc recognises the first frame of a press by a scale of exactly 1.0, so the press has
    // to start from that value.
    c.scale = 1.0f;
    c.state = UI_PRESSED;
    if (g_Sound) g_Sound->Play(BUTTON_SOUND, false);
    if (byTouch) c.touchOwner = static_cast<int16_t>(touchId);
    return 1;
}

// A return of 1 means a button is still held inside; a sling follows the finger but reports 0.
int CUICtrl::ControlTouchMove(UIControl& c, int px, int py, bool byTouch) {
    if (c.type == UI_SLING) {
        if (c.slingSlot >= 0 && c.slingSlot < SLING_MAX)
            SlingTouchMove(slings[c.slingSlot], px, py);
        return 0;
    }
    if (c.type != UI_BUTTON || c.state != UI_PRESSED) return 0;
    if (InImage(c, px, py)) return 1;
    // Cancelled for good: moving back in does not press it again.
    c.state = UI_CANCELLED;
    // Giving up ownership here lets another touch press the button once it is back at rest, and
    // makes the old touch's later TouchOut return 0.
    if (byTouch) c.touchOwner = -1;
    return 0;
}

// Only picks the end state; the event itself comes later from ButtonProc. The result is 1 for any
// press that ends here, even one let go outside the image.
int CUICtrl::ControlTouchOut(UIControl& c, int px, int py, bool byTouch) {
    if (c.type == UI_SLING) {
        if (c.slingSlot >= 0 && c.slingSlot < SLING_MAX) SlingTouchOut(slings[c.slingSlot], px, py);
        return 0;
    }
    if (c.type != UI_BUTTON) return 0;
    // The holding touch has ended whatever became of the press (SetEnable may have reset
    // it): a button left owned could never be pressed by touch id again.
    if (byTouch) c.touchOwner = -1;
    if (c.state != UI_PRESSED) return 0;
    c.state = InImage(c, px, py) ? UI_RELEASED : UI_CANCELLED;
    return 1;
}

// Since the scan goes on after a hit, a button lying on a sling is pressed and the sling grabbed
// by the same touch.
int CUICtrl::TouchIn(int px, int py) {
    int hit = 0;
    for (UIControl& c : controls) {
        if (c.type == UI_NONE || !c.enable || c.multiTouch > 0 || !c.show) continue;
        if (c.type == UI_BUTTON && c.image[0] == -1) continue;
        if (ControlTouchIn(c, px, py, false, -1)) hit = 1;
    }
    return hit;
}

// Visibility is not tested here or in TouchOut, so a control hidden while held still gets the rest
// of its touch and doesn't stay pressed or grabbed.
int CUICtrl::TouchMove(int px, int py) {
    int held = 0;
    for (UIControl& c : controls) {
        if (c.type == UI_NONE || !c.enable || c.multiTouch > 0) continue;
        if (ControlTouchMove(c, px, py, false)) held = 1;
    }
    return held;
}

int CUICtrl::TouchOut(int px, int py) {
    int released = 0;
    for (UIControl& c : controls) {
        if (c.type == UI_NONE || !c.enable || c.multiTouch > 0) continue;
        if (ControlTouchOut(c, px, py, false)) released = 1;
    }
    return released;
}

int CUICtrl::TouchIn(int id, int px, int py) {
    UIControl* c = Find(id);
    if (!c || c->type == UI_NONE || !c->enable || c->multiTouch > 0) return 0;
    return ControlTouchIn(*c, px, py, false, -1);
}

int CUICtrl::TouchMove(int id, int px, int py) {
    UIControl* c = Find(id);
    if (!c || c->type == UI_NONE || !c->enable || c->multiTouch > 0) return 0;
    return ControlTouchMove(*c, px, py, false);
}

int CUICtrl::TouchOut(int id, int px, int py) {
    UIControl* c = Find(id);
    if (!c || c->type == UI_NONE || !c->enable || c->multiTouch > 0) return 0;
    return ControlTouchOut(*c, px, py, false);
}

// A button already owned refuses a second finger; the move and release calls then accept only the
// touch id stored by the press.
int CUICtrl::TouchIn(int id, int px, int py, int touchId) {
    UIControl* c = Find(id);
    if (!c || c->type == UI_NONE || !c->enable || c->multiTouch < 0 || c->touchOwner != -1)
        return 0;
    return ControlTouchIn(*c, px, py, true, touchId);
}

int CUICtrl::TouchMove(int id, int px, int py, int touchId) {
    UIControl* c = Find(id);
    if (!c || c->type == UI_NONE || !c->enable || c->multiTouch < 0 || c->touchOwner != touchId)
        return 0;
    return ControlTouchMove(*c, px, py, true);
}

int CUICtrl::TouchOut(int id, int px, int py, int touchId) {
    UIControl* c = Find(id);
    if (!c || c->type == UI_NONE || !c->enable || c->multiTouch < 0 || c->touchOwner != touchId)
        return 0;
    return ControlTouchOut(*c, px, py, true);
}

// Held with attr 3, a button fires on frame 1 while shrinking to 0.96, reaches 0.92 on frame 2,
// releases itself on frame 3, grows on frames 4 and 5 and fires again on frame 6. It then rests
// until a new TouchIn.
void CUICtrl::ButtonProc(int index) {
    UIControl& c = controls[index];
    const int16_t id = c.id;
    if (c.state == UI_PRESSED) {
        if (c.scale == 1.0f && (c.attr == 1 || c.attr == 3)) {
            SendEvent(id, MESS_EVENT_FIRED);
            if (c.id != id) return;  // the handler removed it
        }
        if (c.scale > 0.92f)
            c.scale -= 0.04f;
        else if (c.attr == 3)
            c.state = UI_RELEASED;
    } else if (c.state == UI_RELEASED || c.state == UI_CANCELLED) {
        // The frame that reaches full size returns too, so the event waits for the next one. A
        // button let go before its first step has nothing to grow and goes straight on.
        if (c.scale < 1.0f) {
            c.scale += 0.04f;
            return;
        }
        // At rest before the handler runs, so that it may destroy this button or its panel.
        if (c.state == UI_RELEASED && c.attr != 1) {
            c.state = UI_IDLE;
            SendEvent(id, MESS_EVENT_FIRED);
        }
        // Cancelled presses and attr 1 come to rest here without an event.
        c.state = UI_IDLE;
    }
}

// Each step is an eighth of the full size, cut to whole pixels. A 400 x 300 box starting at 120 x
// 120 widens to 170, 220, 270, 320, 370 and then 420, which is limited to 400 on frame 6. Its
// height starts in that same frame and reaches 300 on frame 10, when the opened event goes out.
void CUICtrl::MessageBoxProc(int index) {
    UIControl& c = controls[index];
    if (c.state == 0) {
        // The width opens fully before the height starts.
        if (c.boxWidth < c.width) {
            c.boxWidth = static_cast<int16_t>(static_cast<float>(c.boxWidth) + c.width * 0.125f);
            if (c.boxWidth < c.width) return;
        }
        c.boxWidth = static_cast<int16_t>(c.width);
        if (c.boxHeight < c.height) {
            c.boxHeight = static_cast<int16_t>(static_cast<float>(c.boxHeight) + c.height * 0.125f);
            if (c.boxHeight < c.height) return;
        }
        c.boxHeight = static_cast<int16_t>(c.height);
        // Set before the event so that a handler which changes the state is not overwritten
        // afterwards.
        c.state = 1;
        SendEvent(c.id, MESS_EVENT_OPENED);
    } else if (c.state == 2) {
        // Closing runs in reverse, height first. The 400 x 300 box falls to 262, 224, 186, 148 and
        // then 110, which is raised to 120 on frame 5; the width shrinks from that frame on.
        if (c.boxHeight > MESSAGEBOX_MIN) {
            c.boxHeight = static_cast<int16_t>(static_cast<float>(c.boxHeight) - c.height * 0.125f);
            if (c.boxHeight > MESSAGEBOX_MIN) return;
        }
        c.boxHeight = MESSAGEBOX_MIN;
        if (c.boxWidth < MESSAGEBOX_MIN) return;
        c.boxWidth = static_cast<int16_t>(static_cast<float>(c.boxWidth) - c.width * 0.125f);
        if (c.boxWidth > MESSAGEBOX_MIN) return;
        // The record is freed once the width is down to the minimum, on frame 10 for the 400 x 300
        // box. No event is sent from here, and c must not be used after this call.
        Destroy(c.id);
    }
}
