// The control table: records, creation and removal, setters and getters, the frame dispatch,
// the event message and the move-path record.
#include "ui/ui_ctrl.h"

#include <cstring>

#include "core/globals.h"
#include "core/process.h"
#include "platform/log.h"

// Holds a screen's controls in a fixed table of records that owners address by id, with -1 marking
// a free one. Create claims the first free record, the setters fill it in, and Destroy frees it
// while leaving some fields for the next user. Slings keep their scrolling state in a second table
// that outlives the control, and a single move path is held by one id at a time. Process runs the
// controls that are shown and enabled, and their events go to the current process as MESS_CONTROL.
// Setters ignore an unknown id and getters answer it with a fixed fallback, so owners need not
// check first.
CUICtrl::CUICtrl() {
    Initialze();
}

void CUICtrl::Initialze() {
    // All 0xFF: every integer field reads -1 and every record is free.
    memset(controls, 0xFF, sizeof controls);
    memset(&movePath, 0xFF, sizeof movePath);
    memset(slings, 0xFF, sizeof slings);
}

// Shares the const search; casting const away is sound because this overload runs only on a table
// that is not const.
UIControl* CUICtrl::Find(int id) {
    return const_cast<UIControl*>(static_cast<const CUICtrl*>(this)->Find(id));
}

const UIControl* CUICtrl::Find(int id) const {
    if (id == -1) return nullptr;  // the mark of a free record, never an owner's id
    for (const UIControl& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

int CUICtrl::GetSlotIndex(int id) const {
    const UIControl* c = Find(id);
    return c ? static_cast<int>(c - controls) : -1;
}

// An id already in the table is left exactly as it is, position included, so changing a live
// control takes SetPos or Destroy first.
void CUICtrl::Create(int type, int id, int x, int y, int w, int h) {
    if (id == -1 || Find(id)) return;
    UIControl* c = nullptr;
    for (UIControl& record : controls) {
        if (record.id == -1) {
            c = &record;
            break;
        }
    }
    if (!c) {
        pf::Log("control table full: control %d not created", id);
        return;
    }
    int slot = -1;
    bool slingKept = false;
    // The sling record is found before anything is written to the control, so running out of
    // slings leaves the control's record free.
    if (type == UI_SLING) {
        // A sling re-created with the same id carries on from its old record.
        for (int i = 0; i < SLING_MAX && slot < 0; ++i)
            if (slings[i].id == id) slot = i, slingKept = true;
        for (int i = 0; i < SLING_MAX && slot < 0; ++i)
            if (slings[i].id == -1) slot = i;
        if (slot < 0) {
            pf::Log("sling records full: control %d not created", id);
            return;
        }
    }

    // Images, numbers, multiTouch and touchOwner stay as the record held them.
    c->type = static_cast<int16_t>(type);
    // Ids are narrowed to 16 bits here, while Find compares the full int: an id above 32767 would
    // not be found again.
    c->id = static_cast<int16_t>(id);
    c->x = static_cast<float>(x);
    c->y = static_cast<float>(y);
    c->width = static_cast<float>(w);
    c->height = static_cast<float>(h);
    c->scale = 1.0f;
    c->state = UI_IDLE;
    c->attr = 2;
    c->show = 1;
    c->enable = 1;
    c->mergeX = c->mergeY = 0;
    for (int16_t& v : c->clickArea) v = -1;
    if (type == UI_MESSAGEBOX) c->boxWidth = c->boxHeight = MESSAGEBOX_MIN;
    if (type != UI_SLING) return;
    c->slingSlot = static_cast<int16_t>(slot);
    // Returning before the resets below is what preserves a re-created sling's scroll position and
    // limits.
    if (slingKept) return;
    UISling& s = slings[slot];
    s.id = id;
    s.touching = 0;
    s.edgeX = s.edgeY = 12;
    s.accel = 20;
    s.friction = 2;
    s.maxSpeed = 50;
    s.maxX = s.maxY = 0;
    s.posX = s.posY = 0;
    s.overshootX = s.overshootY = 0;
}

// The entry in slings is not released, which is what lets Create carry on from it. Each different
// sling id therefore holds one of the SLING_MAX entries until Initialze.
void CUICtrl::Destroy(int id) {
    UIControl* c = Find(id);
    if (!c) return;
    // The first image survives on purpose: owners re-create buttons and set it again.
    c->type = UI_NONE;
    c->id = -1;
    // Create does not reset these, so without clearing them the next control in this record would
    // inherit the second image and the number.
    c->secondImage[0] = -1;
    c->thirdSheet = -1;
    c->numberOn = 0;
}

namespace {

// image holds the sheet followed by two frames. With n = 1 the second frame keeps its old value,
// and with null frames only the sheet changes.
void SetFrames(int16_t* image, int sheet, const int* frames, int n) {
    image[0] = static_cast<int16_t>(sheet);
    for (int k = 0; k < n && k < 2 && frames; ++k) image[1 + k] = static_cast<int16_t>(frames[k]);
}

}  // namespace

void CUICtrl::SetImage(int id, int sheet, int frame) {
    const int frames[2] = {frame, frame};
    SetImage(id, sheet, frames, 2);
}

void CUICtrl::SetImage(int id, int sheet, const int* frames, int n) {
    if (UIControl* c = Find(id)) SetFrames(c->image, sheet, frames, n);
}

void CUICtrl::SetSecondImage(int id, int sheet, int frame) {
    const int frames[2] = {frame, frame};
    SetSecondImage(id, sheet, frames, 2);
}

void CUICtrl::SetSecondImage(int id, int sheet, const int* frames, int n) {
    if (UIControl* c = Find(id)) SetFrames(c->secondImage, sheet, frames, n);
}

void CUICtrl::SetThirdImage(int id, int sheet, int frame) {
    const int frames[2] = {frame, frame};
    SetThirdImage(id, sheet, frames, 2);
}

// Writes the same sheet and value fields as SetNumber, so a control carries either a third image
// or a number, and the later call wins.
void CUICtrl::SetThirdImage(int id, int sheet, const int* frames, int n) {
    UIControl* c = Find(id);
    if (!c) return;
    c->thirdSheet = static_cast<int16_t>(sheet);
    if (frames && n > 0) c->thirdNormal = frames[0];
    if (frames && n > 1) c->thirdPressed = frames[1];
}

void CUICtrl::GetImage(int id, int* sheet, int* frame) const {
    const UIControl* c = Find(id);
    if (sheet) *sheet = c ? c->image[0] : -1;
    if (frame) *frame = c ? c->image[1] : -1;
}

void CUICtrl::GetSecondImage(int id, int* sheet, int* frame) const {
    const UIControl* c = Find(id);
    if (sheet) *sheet = c ? c->secondImage[0] : -1;
    if (frame) *frame = c ? c->secondImage[2] : -1;
}

// A sheet of -1 switches the number off and clears the sheet it shares with the third image; the
// other arguments are then ignored.
void CUICtrl::SetNumber(int id, int sheet, int value, int dx, int dy, int align) {
    UIControl* c = Find(id);
    if (!c) return;
    if (sheet == -1) {
        c->numberOn = 0;
        c->thirdSheet = -1;
        return;
    }
    c->numberOn = 1;
    c->thirdSheet = static_cast<int16_t>(sheet);
    c->thirdNormal = value;
    c->numberX = static_cast<int16_t>(dx);
    c->numberY = static_cast<int16_t>(dy);
    c->numberAlign = static_cast<int16_t>(align);
    if (value == -712) c->numberOn = 0;  // hidden, everything else kept
}

// Create sets both offsets back to 0, so this has to be called after it.
void CUICtrl::SetMergy(int id, int dx, int dy) {
    if (UIControl* c = Find(id)) {
        c->mergeX = static_cast<int16_t>(dx);
        c->mergeY = static_cast<int16_t>(dy);
    }
}

void CUICtrl::SetPos(int id, int x, int y) {
    if (UIControl* c = Find(id)) {
        c->x = static_cast<float>(x);
        c->y = static_cast<float>(y);
    }
}

void CUICtrl::SetPos(int id, int x, int y, int w, int h) {
    if (UIControl* c = Find(id)) {
        c->x = static_cast<float>(x);
        c->y = static_cast<float>(y);
        c->width = static_cast<float>(w);
        c->height = static_cast<float>(h);
    }
}

pf::Vec2 CUICtrl::GetPos(int id) const {
    const UIControl* c = Find(id);
    return c ? pf::Vec2{c->x, c->y} : pf::Vec2{-100, -100};
}

// Create resets the area to -1, so this too must follow it.
void CUICtrl::SetClickArea(int id, int x, int y, int w, int h) {
    if (UIControl* c = Find(id)) {
        c->clickArea[0] = static_cast<int16_t>(x);
        c->clickArea[1] = static_cast<int16_t>(y);
        c->clickArea[2] = static_cast<int16_t>(w);
        c->clickArea[3] = static_cast<int16_t>(h);
    }
}

int CUICtrl::isAreaIn(int id, int px, int py) const {
    const UIControl* c = Find(id);
    return c && InImage(*c, px, py) ? 1 : 0;
}

float CUICtrl::GetSize(int id) const {
    const UIControl* c = Find(id);
    return c ? c->scale : 1.0f;
}

void CUICtrl::SetShow(int id, int show) {
    if (UIControl* c = Find(id)) c->show = static_cast<int16_t>(show);
}

// An unknown id gives -1, which counts as true in a plain test; compare with 1 or check that the
// control exists.
int CUICtrl::GetShow(int id) const {
    const UIControl* c = Find(id);
    return c ? c->show : -1;
}

// The state returns to idle whichever way the switch goes, so a press under way is forgotten.
void CUICtrl::SetEnable(int id, int enable) {
    if (UIControl* c = Find(id)) {
        c->enable = static_cast<int16_t>(enable);
        c->state = UI_IDLE;
    }
}

int CUICtrl::GetEnable(int id) const {
    const UIControl* c = Find(id);
    return c ? c->enable : -1;
}

void CUICtrl::SetState(int id, int state) {
    if (UIControl* c = Find(id)) c->state = static_cast<uint16_t>(state);
}

int CUICtrl::GetState(int id) const {
    const UIControl* c = Find(id);
    return c ? c->state : -1;
}

void CUICtrl::SetAttr(int id, int mode) {
    if (UIControl* c = Find(id)) c->attr = static_cast<uint16_t>(mode);
}

// Neither Create nor Destroy touches this field: a value set here passes to the next control that
// takes the record.
void CUICtrl::SetMulty(int id, int value) {
    if (UIControl* c = Find(id)) c->multiTouch = static_cast<int16_t>(value);
}

// The receiver sees the id as a and the code as b, as in CTitle::SendMess. With no current process
// the event is dropped.
void CUICtrl::SendEvent(int id, int code) {
    if (g_Proc) g_Proc->SendMess(MESS_CONTROL, id, code, 0);
}

void CUICtrl::ExeEvent(int id, int code) {
    if (Find(id)) SendEvent(id, code);
}

void CUICtrl::Process() {
    for (int i = 0; i < CONTROL_MAX; ++i) {
        // Read at each turn: an event handler may have destroyed or created controls.
        const UIControl& c = controls[i];
        if (c.type == UI_NONE || !c.enable || !c.show) continue;
        switch (c.type) {
            case UI_SLING:
                Sling_Proc(i);
                break;
            case UI_MESSAGEBOX:
                MessageBoxProc(i);
                break;
            case UI_BUTTON:
                ButtonProc(i);
                break;
            default:
                break;
        }
    }
}

// A disabled control is still drawn, since only show is tested. A sling draws nothing itself; its
// owner reads the position and draws the contents, as CTitle::DrawSelectStage does.
void CUICtrl::Draw(int id) {
    const UIControl* c = Find(id);
    if (!c || c->type == UI_NONE || !c->show) return;
    const int index = static_cast<int>(c - controls);
    if (c->type == UI_MESSAGEBOX) MessageBox_Draw(index);
    if (c->type == UI_BUTTON) Button_Draw(index);
}

// Draws in table order, not in order of creation. A control created after record 0 was freed takes
// that record and is drawn first, beneath the others.
void CUICtrl::Draw() {
    for (int i = 0; i < CONTROL_MAX; ++i) {
        const UIControl& c = controls[i];
        if (c.type == UI_NONE || !c.show) continue;
        if (c.type == UI_MESSAGEBOX) MessageBox_Draw(i);
        if (c.type == UI_BUTTON) Button_Draw(i);
    }
}

// A count outside 0 to POINT_MAX is clamped, and a null array gives zeros for its coordinate.
void CUICtrl::StorePath(int x, int y, const int* a, const int* b, const int* c, int n) {
    if (n < 0) n = 0;
    if (n > UIMovePath::POINT_MAX) n = UIMovePath::POINT_MAX;
    movePath.state = 0;
    movePath.count = n;
    movePath.startX = x;
    movePath.startY = y;
    for (int i = 0; i < n; ++i) {
        movePath.points[i][0] = a ? a[i] : 0;
        movePath.points[i][1] = b ? b[i] : 0;
        movePath.points[i][2] = c ? c[i] : 0;
    }
}

void CUICtrl::CreateMovePoint(int id, int x, int y, const int* a, const int* b, const int* c,
                              int n) {
    if (movePath.id != -1) return;  // held, by this id or another
    movePath.id = id;
    StorePath(x, y, a, b, c, n);
    movePath.tail[0] = movePath.tail[1] = movePath.tail[2] = 0;
}

// Only the holder may replace the path. Unlike CreateMovePoint it leaves tail alone.
void CUICtrl::ReMovePoint(int id, int x, int y, const int* a, const int* b, const int* c, int n) {
    if (id == -1 || movePath.id != id) return;
    StorePath(x, y, a, b, c, n);
}

pf::Vec2 CUICtrl::GetMovePoint(int id) const {
    if (id == -1 || movePath.id != id) return {-1000, -1000};
    return {static_cast<float>(movePath.startX), static_cast<float>(movePath.startY)};
}

// The test for -1 matters because a free path has that id too, and a query for -1 would otherwise
// match it.
int CUICtrl::GetMoveState(int id) const {
    return id != -1 && movePath.id == id ? movePath.state : -1;
}

// Clearing the id is enough to free the path for another CreateMovePoint; the old points stay
// until then.
void CUICtrl::DestroyMovePoint(int id) {
    if (id != -1 && movePath.id == id) movePath.id = -1;
}
