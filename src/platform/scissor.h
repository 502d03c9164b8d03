// The scissor as last set through SetScissor, so that drawing code can save, narrow and restore
// it. The state is ours: a device that drops its scissor on its own (at a new frame) is not seen.
#pragma once

#include "platform/types.h"

namespace pf {

// `rect` in engine points of the current view or target.
void SetScissor(bool on, Rect rect);
bool IsScissorOn();
// The rectangle of the last SetScissor(true, ...); {} while off.
Rect ScissorRect();

}  // namespace pf
