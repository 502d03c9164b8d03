// What every screen does with the popup's messages: its own buttons' control events, and the
// confirming button of the shared popup kinds.
#pragma once

// Control ids 9000..9019 are the popup's own buttons; true when `id` was one of them (it has
// then been passed to the popup).
bool ForwardPopupButton(int id);

// A confirmed popup on the boot screen or the title: a retry resends the last server request,
// a notice closes, an update notice opens the store page and ends the app, a fatal error ends
// it. A sign-out notice ends the app only where `signOutEndsApp` (the title).
void AnswerPopup(int kind, bool signOutEndsApp);
