// CUICtrl: the table of on-screen controls one screen owns: buttons, message boxes and slings
// (flick-scroll panels), each addressed by the owner's id. Controls report to the current
// process with SendMess(MESS_CONTROL, id, event, 0), never to the owner.
//
// Coordinates are logical pixels (640 x 1138, origin top-left, y down). All timing is in frames
// of 1/30 s (Process), except the sling's fling test, which reads the millisecond clock.
//
// Index:  records and setters (ui_ctrl.cpp) | touches and per-frame steps (ui_ctrl_touch.cpp) |
//         sling (ui_sling.cpp) | drawing (ui_ctrl_draw.cpp)
#pragma once

#include <cstdint>

#include "core/resource_list.h"
#include "platform/types.h"

enum UIType : int16_t {
    UI_NONE = -1,
    UI_BUTTON = 1,
    UI_MESSAGEBOX = 2,
    UI_SLING = 3,
};

// Button states; a message box uses 0 opening, 1 open, 2 closing.
enum UIButtonState : uint16_t {
    UI_IDLE = 0,
    UI_PRESSED = 1,
    UI_RELEASED = 2,   // let go inside: the event is due once back to full size
    UI_CANCELLED = 3,  // let go or dragged outside: no event
};

// One control. Every byte starts as 0xFF, so integers read -1 and the record is free.
struct UIControl {
    int16_t type;
    int16_t id;
    uint16_t attr;  // 1 event on press, 2 event after release (Create), 3 both
    int16_t show;
    int16_t enable;
    float x, y;  // button, message box: where the image's hot spot goes; sling: top-left
    float width, height;
    float scale;
    uint16_t state;
    int16_t boxWidth, boxHeight;
    int16_t image[3];  // sheet, normal frame, pressed frame
    int16_t slingSlot;
    int16_t secondImage[3];
    int16_t thirdSheet;   // also the image-number font
    int32_t thirdNormal;  // also the number's value
    int32_t thirdPressed;
    int16_t mergeX, mergeY;  // first image's offset from (x, y)
    int16_t numberX, numberY;
    int16_t clickArea[4];  // x, y, w, h of an extra hit rectangle; all -1 for none
    int16_t numberOn;      // 1 drawn, 0 not, -1 never set
    int16_t numberAlign;
    int16_t multiTouch;  // <= 0: all-controls and by-id touches; >= 0: by touch id
    int16_t touchOwner;  // touch id holding the control in the by-touch-id family; -1 none
};

// The state of one sling. Positions are pixels; the rest position lies in [-max, -min].
struct UISling {
    int32_t id;
    int32_t minX, maxX;
    int32_t minY, maxY;
    float grabPosX, grabPosY;
    float grabTouchX, grabTouchY;
    float posX, posY;
    float overshootX, overshootY;  // pending spring-back, a multiple of the edge
    float prevTouchX, prevTouchY;
    float lastTouchX, lastTouchY;
    int32_t flingDir;    // -1 none; 2 y up, 3 y down, 4 x up, 5 x down
    int32_t flingSpeed;  // pixels per frame
    int32_t reserved0;
    int64_t lastMoveTime;  // ms
    int32_t touching;
    int32_t edgeX, edgeY;  // how far past an end it may run; the spring-back step
    int32_t accel;         // fling speed per pixel of the last finger step
    int32_t friction;      // speed lost per frame
    int32_t maxSpeed;
    int32_t dir;  // 0 horizontal, 1 vertical, -1 inert
    int32_t reserved1;
};

// A stored path of points; it is never advanced.
struct UIMovePath {
    static constexpr int POINT_MAX = 67;
    int32_t id;
    int32_t state;
    int32_t count;
    int32_t reserved;
    int32_t startX, startY;
    int32_t points[POINT_MAX][3];
    int32_t tail[3];
};

class CUICtrl {
public:
    static constexpr int CONTROL_MAX = 200;
    static constexpr int SLING_MAX = 10;
    static constexpr int MESSAGEBOX_MIN = 120;  // a message box opens from and closes to this
    static constexpr int BUTTON_SOUND = resources::SOUND_BUTTON;

    CUICtrl();
    ~CUICtrl() = default;
    void Initialze();

    // --- Records ---
    void Create(int type, int id, int x, int y, int w, int h);
    void Destroy(int id);
    int GetSlotIndex(int id) const;

    // --- Setters and getters; an absent id makes setters no-ops ---
    void SetImage(int id, int sheet, int frame);
    void SetImage(int id, int sheet, const int* frames, int n);
    void SetSecondImage(int id, int sheet, int frame);
    void SetSecondImage(int id, int sheet, const int* frames, int n);
    void SetThirdImage(int id, int sheet, int frame);
    void SetThirdImage(int id, int sheet, const int* frames, int n);
    void GetImage(int id, int* sheet, int* frame) const;
    void GetSecondImage(int id, int* sheet, int* frame) const;
    // sheet -1 removes the number; value -712 hides it and keeps the rest.
    void SetNumber(int id, int sheet, int value, int dx, int dy, int align);
    void SetMergy(int id, int dx, int dy);
    void SetPos(int id, int x, int y);
    void SetMove(int id, int x, int y) { SetPos(id, x, y); }
    void SetPos(int id, int x, int y, int w, int h);
    pf::Vec2 GetPos(int id) const;  // (-100, -100) when absent
    void SetClickArea(int id, int x, int y, int w, int h);
    int isAreaIn(int id, int px, int py) const;
    float GetSize(int id) const;  // 1.0 when absent
    void SetShow(int id, int show);
    int GetShow(int id) const;
    // Also puts a button back to rest, without its event.
    void SetEnable(int id, int enable);
    int GetEnable(int id) const;
    void SetState(int id, int state);
    int GetState(int id) const;
    void SetAttr(int id, int mode);
    void SetMulty(int id, int value);

    // --- Frames and drawing ---
    void Process();
    void Draw(int id);
    void Draw();
    void ExeEvent(int id, int code);

    // --- Touches: 1 when a button was pressed (or a sling grabbed), is still held inside, or
    // was let go, as each call says ---
    // Every control in record order; the scan does not stop at a hit.
    int TouchIn(int px, int py);
    int TouchMove(int px, int py);
    int TouchOut(int px, int py);
    // One control by id (shown or not).
    int TouchIn(int id, int px, int py);
    int TouchMove(int id, int px, int py);
    int TouchOut(int id, int px, int py);
    // One control by id, held by one touch.
    int TouchIn(int id, int px, int py, int touchId);
    int TouchMove(int id, int px, int py, int touchId);
    int TouchOut(int id, int px, int py, int touchId);

    // --- Slings (axis 0 x, 1 y) ---
    void SetSlingDir(int id, int dir);
    void SetSlingMin(int id, int axis, int value);
    void SetSlingMax(int id, int axis, int value);
    void SetSlingPos(int id, int axis, int value);
    float GetSlingPos(int id, int axis) const;  // -1000 when absent or another axis
    void SetSlingEdgeSet(int id, int axis, int value);
    void SetSlingAccelSpeed(int id, int value);
    void SetSlingReduceSpeed(int id, int value);
    void SetSlingMaxSpeed(int id, int value);
    // Moves a shown, enabled sling that no finger holds by delta pixels on its axis, kept
    // inside [-max, -min]; a running fling or spring-back stops.
    void ScrollSling(int id, float delta);
    void Sling_Proc(int index);

    // --- Move path ---
    void CreateMovePoint(int id, int x, int y, const int* a, const int* b, const int* c, int n);
    void ReMovePoint(int id, int x, int y, const int* a, const int* b, const int* c, int n);
    void MovePointProcess() {}
    pf::Vec2 GetMovePoint(int id) const;  // the start point; (-1000, -1000) when absent
    int GetMoveState(int id) const;
    void DestroyMovePoint(int id);

    void Button_Draw(int index);
    void MessageBox_Draw(int index);

    UIControl controls[CONTROL_MAX];
    UIMovePath movePath;
    UISling slings[SLING_MAX];

private:
    UIControl* Find(int id);
    const UIControl* Find(int id) const;
    UISling* SlingOf(int id);
    const UISling* SlingOf(int id) const;
    void SendEvent(int id, int code);
    void ButtonProc(int index);
    void MessageBoxProc(int index);
    bool InImage(const UIControl& c, int px, int py) const;
    bool InClickArea(const UIControl& c, int px, int py) const;
    // The touch steps shared by the three families; byTouch for the by-touch-id family.
    int ControlTouchIn(UIControl& c, int px, int py, bool byTouch, int touchId);
    int ControlTouchMove(UIControl& c, int px, int py, bool byTouch);
    int ControlTouchOut(UIControl& c, int px, int py, bool byTouch);
    void SlingTouchIn(UISling& s, int px, int py);
    void SlingTouchMove(UISling& s, int px, int py);
    void SlingTouchOut(UISling& s, int px, int py);
    void StorePath(int x, int y, const int* a, const int* b, const int* c, int n);
};
