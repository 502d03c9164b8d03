/*
 * Remembers the last scissor set and forwards it to the device; the state is recorded even without
 * a device.
 */
#include "platform/scissor.h"

#include "platform/director.h"

namespace pf {

namespace {
bool g_on = false;
Rect g_rect;
}  // namespace

void SetScissor(bool on, Rect rect) {
    g_on = on;
    g_rect = on ? rect : Rect{};
    if (RenderDevice* device = Director::get().device()) device->setScissor(on, g_rect);
}

bool IsScissorOn() {
    return g_on;
}

Rect ScissorRect() {
    return g_rect;
}

}  // namespace pf
