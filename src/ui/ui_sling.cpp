// The sling: a flick-scroll position on one axis that follows drags, coasts after a quick flick,
// runs at most one edge past either end of [-max, -min] and then springs back, an edge a frame.
#include "core/globals.h"
#include "platform/clock.h"
#include "ui/ui_ctrl.h"
#include "util/util.h"

namespace {

// The flick test compares against the clock of the last move, in ms.
constexpr int64_t kFlingWindowMs = 2;

int64_t Now() {
    return g_Util ? g_Util->_TimeGetTime() : pf::NowMilliseconds();
}

// The fields of the sling's own axis, as floats where the rules compare them.
struct Axis {
    float& pos;
    float& overshoot;
    float& prevTouch;
    float min, max, edge;
};

Axis AxisOf(UISling& s) {
    if (s.dir == 1)
        return {s.posY,
                s.overshootY,
                s.prevTouchY,
                static_cast<float>(s.minY),
                static_cast<float>(s.maxY),
                static_cast<float>(s.edgeY)};
    return {s.posX,
            s.overshootX,
            s.prevTouchX,
            static_cast<float>(s.minX),
            static_cast<float>(s.maxX),
            static_cast<float>(s.edgeX)};
}

bool HasAxis(const UISling& s) {
    return s.dir == 0 || s.dir == 1;
}

// While dragging: no further than one edge past either end.
void Clamp(const Axis& a) {
    if (a.min - a.edge > -a.pos) a.pos = a.edge - a.min;
    if (a.edge + a.max < -a.pos) a.pos = -(a.edge + a.max);
}

}  // namespace

UISling* CUICtrl::SlingOf(int id) {
    return const_cast<UISling*>(static_cast<const CUICtrl*>(this)->SlingOf(id));
}

const UISling* CUICtrl::SlingOf(int id) const {
    const UIControl* c = Find(id);
    if (!c || c->type != UI_SLING || c->slingSlot < 0 || c->slingSlot >= SLING_MAX) return nullptr;
    return &slings[c->slingSlot];
}

void CUICtrl::SetSlingDir(int id, int dir) {
    if (UISling* s = SlingOf(id)) s->dir = dir;
}

void CUICtrl::SetSlingMin(int id, int axis, int value) {
    UISling* s = SlingOf(id);
    if (!s) return;
    if (axis == 0) s->minX = value;
    if (axis == 1) s->minY = value;
}

void CUICtrl::SetSlingMax(int id, int axis, int value) {
    UISling* s = SlingOf(id);
    if (!s) return;
    if (value < 0) value = 0;
    if (axis == 0) s->maxX = value;
    if (axis == 1) s->maxY = value;
}

void CUICtrl::SetSlingPos(int id, int axis, int value) {
    UISling* s = SlingOf(id);
    if (!s) return;
    if (axis == 0) s->posX = static_cast<float>(value);
    if (axis == 1) s->posY = s->grabPosY = static_cast<float>(value);
}

float CUICtrl::GetSlingPos(int id, int axis) const {
    const UISling* s = SlingOf(id);
    if (!s || (axis != 0 && axis != 1)) return -1000.0f;
    return axis == 0 ? s->posX : s->posY;
}

void CUICtrl::SetSlingEdgeSet(int id, int axis, int value) {
    UISling* s = SlingOf(id);
    if (!s) return;
    if (axis == 0) s->edgeX = value;
    if (axis == 1) s->edgeY = value;
}

void CUICtrl::SetSlingAccelSpeed(int id, int value) {
    if (UISling* s = SlingOf(id)) s->accel = value;
}

void CUICtrl::SetSlingReduceSpeed(int id, int value) {
    if (UISling* s = SlingOf(id)) s->friction = value;
}

void CUICtrl::SetSlingMaxSpeed(int id, int value) {
    if (UISling* s = SlingOf(id)) s->maxSpeed = value;
}

void CUICtrl::ScrollSling(int id, float delta) {
    const UIControl* c = Find(id);
    UISling* s = SlingOf(id);
    if (!c || !c->show || !c->enable || !s || !HasAxis(*s) || s->touching == 1) return;
    const Axis a = AxisOf(*s);
    s->flingDir = -1;
    a.overshoot = 0;
    a.pos += delta;
    if (a.pos > -a.min) a.pos = -a.min;
    if (a.pos < -a.max) a.pos = -a.max;
}

void CUICtrl::SlingTouchIn(UISling& s, int px, int py) {
    s.grabPosX = s.posX;
    s.grabPosY = s.posY;
    s.grabTouchX = static_cast<float>(px);
    s.grabTouchY = static_cast<float>(py);
    s.touching = 1;
    s.flingDir = -1;  // a grab stops a running fling
}

void CUICtrl::SlingTouchMove(UISling& s, int px, int py) {
    s.prevTouchX = s.lastTouchX;
    s.prevTouchY = s.lastTouchY;
    if (s.touching != 1) return;
    s.posX = s.grabPosX + (static_cast<float>(px) - s.grabTouchX);
    s.posY = s.grabPosY + (static_cast<float>(py) - s.grabTouchY);
    s.lastMoveTime = Now();
    if (HasAxis(s)) Clamp(AxisOf(s));
    s.lastTouchX = static_cast<float>(px);
    s.lastTouchY = static_cast<float>(py);
}

void CUICtrl::SlingTouchOut(UISling& s, int px, int py) {
    if (s.touching != 1) return;
    s.touching = 0;
    // A finger that rested before lifting leaves the panel where it is.
    if (Now() - s.lastMoveTime > kFlingWindowMs || !HasAxis(s)) return;
    const Axis a = AxisOf(s);
    const bool vertical = s.dir == 1;
    const int t = vertical ? py : px;
    const float ft = static_cast<float>(t);
    // The comparisons fail for a touch never recorded (NaN), so d is only taken of real points.
    if (a.prevTouch < ft || a.prevTouch > ft) {
        const int d = static_cast<int>(a.prevTouch) - t;
        s.flingDir = a.prevTouch < ft ? (vertical ? 2 : 4) : (vertical ? 3 : 5);
        s.flingSpeed = (d < 0 ? -d : d) * s.accel;
    }
    if (s.flingSpeed > s.maxSpeed) s.flingSpeed = s.maxSpeed;
    a.overshoot = 0;
}

void CUICtrl::Sling_Proc(int index) {
    const UIControl& c = controls[index];
    if (c.slingSlot < 0 || c.slingSlot >= SLING_MAX) return;
    UISling& s = slings[c.slingSlot];
    if (!HasAxis(s)) return;
    const Axis a = AxisOf(s);
    if (s.touching == 1) {
        Clamp(a);
        return;
    }
    if (s.flingDir == -1) {
        // Spring-back: a pending overshoot holds the position out, then it steps home.
        if (a.overshoot > 0) {
            a.pos += a.edge;
            a.overshoot -= a.edge;
        }
        if (a.overshoot < 0) {
            a.pos -= a.edge;
            a.overshoot += a.edge;
        }
        if (a.min > -a.pos) {
            a.pos -= a.edge;
            if (a.pos <= -a.min) a.pos = -a.min;
        }
        if (a.max < -a.pos) {
            a.pos += a.edge;
            if (a.pos >= -a.max) a.pos = -a.max;
        }
        return;
    }

    const float speed = static_cast<float>(s.flingSpeed);
    switch (s.flingDir) {
        case 2:
            s.posY += speed;
            break;
        case 3:
            s.posY -= speed;
            break;
        case 4:
            s.posX += speed;
            break;
        case 5:
            s.posX -= speed;
            break;
        default:
            break;
    }
    s.flingSpeed -= s.friction;
    if (s.flingSpeed <= 0) s.flingDir = -1;
    // An end stops the fling; each test sees the position the one before left.
    if (a.min - a.edge > -a.pos) {
        a.pos = a.edge - a.min;
        s.flingDir = -1;
        a.overshoot += a.edge;
    }
    if (a.edge + a.max < -a.pos) {
        a.pos = -(a.edge + a.max);
        s.flingDir = -1;
        a.overshoot -= a.edge;
    }
    if (a.min >= -a.pos) {
        s.flingDir = -1;
        a.overshoot += a.edge;
    }
    if (a.max <= -a.pos) {
        s.flingDir = -1;
        a.overshoot -= a.edge;
    }
}
