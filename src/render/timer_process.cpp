// TimerProcess: a radial sweep of one picture, drawn at a logical position without the screen
// offsets.
#include "platform/log.h"
#include "render/graphics.h"

void TimerProcess::Load(const char* fileName) {
    Free();
    if (!fileName) return;
    pf::Sprite* sprite = pf::Sprite::create(fileName);
    if (!sprite) {
        pf::Log("timer: no picture %s", fileName);
        return;
    }
    timer = pf::ProgressTimer::create(sprite);
    if (timer) timer->retain();
}

void TimerProcess::Draw(float x, float y, float percentage) {
    if (!timer) return;
    timer->setPercentage(percentage);
    timer->setPosition(x, LOGICAL_HEIGHT - y);
    timer->visit();
}

void TimerProcess::Free() {
    pf::SafeRelease(timer);
}
