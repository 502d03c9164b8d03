// The screen process interface and the numbers that name processes, messages and popups.
#pragma once

// Every screen (boot, title, game) implements this; the frame loop owns the current one.
// Coordinates are logical: 640 x 1138, origin top-left, y down.
class IProcess {
public:
    virtual ~IProcess() = default;
    virtual void Draw() = 0;     // every frame, after Process, also while paused
    virtual void Process() = 0;  // one frame (1/30 s) of logic; skipped while paused
    virtual void Init() = 0;     // once, when the process has become the current one
    virtual void Free() = 0;     // once, when another process replaces this one
    virtual void BackKey() = 0;
    virtual void TouchIn(int x, int y, int id) = 0;
    virtual void TouchOut(int x, int y, int id) = 0;
    virtual void TouchMove(int x, int y, int id) = 0;
    virtual void SendMess(int type, int a, int b, int c) = 0;
};

// Process state numbers (g_ProcState, NextState).
enum ProcState {
    PROC_LOGO = 0,
    PROC_TITLE = 2,
    PROC_GAME = 4,
};

// SendMess types.
enum MessageType {
    MESS_CONTROL = 0,       // a = control id, b = MESS_EVENT_*
    MESS_POPUP = 1,         // a = popup kind, b = popup value
    MESS_BACKGROUND = 2,    // the game went to the background
    MESS_HTTP_CONTROL = 4,  // a = control message of the server client's queue
    MESS_AD_REWARD = 7,     // a full-screen advertisement ended: grant its reward
    MESS_ADD_POINT = 8,     // a = 1 refused over the daily limit, 0 accepted
    MESS_WHEEL = 9,         // a = mouse-wheel notches, positive turned away from the player
    MESS_BRIDGE = 500,      // a = sub-code (MESS_BRIDGE_*)
};

enum ControlEvent {
    MESS_EVENT_OPENED = 1,  // a message box finished opening
    MESS_EVENT_FIRED = 2,   // a button fired
};

enum BridgeSubCode {
    MESS_BRIDGE_MATCH = 2,
    MESS_BRIDGE_NETWORK_ERROR = 6,
    MESS_BRIDGE_FOREGROUND = 7,
    MESS_BRIDGE_CLOUD_LOADED = 8,
};

// Control ids of the popup's own buttons: 9000 + i confirms popup i, 9010 + i closes it.
constexpr int POPUP_BUTTON_FIRST = 9000;
constexpr int POPUP_BUTTON_LAST = 9019;

// Popup kinds.
enum PopupKind {
    POPUP_RETRY = 0,       // server error: resend the last request
    POPUP_NOTICE = 1,      // plain notice
    POPUP_UPDATE = 2,      // a newer version is out: open the store page, end the app
    POPUP_SIGNED_OUT = 3,  // sign-out succeeded
    POPUP_FATAL = 4,       // sign-in failed or login refused: end the app
    POPUP_RUN = 5,         // continue the saved stage (value: its stage) or give it up
};
// The c of a popup's message: its yes (confirm) or its no (the second button of two).
enum PopupAnswer { POPUP_ANSWER_YES = 0, POPUP_ANSWER_NO = 1 };

constexpr const char* STORE_PAGE_URL = "market://details?id=vorel.games.tamble";
