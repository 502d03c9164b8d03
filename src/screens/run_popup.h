// The popups of the saved stage, in both languages: the title's question at start and the
// notice of a saved stage that could not be read.
#pragma once

// "Continue stage N?": yes and no, kind POPUP_RUN with the stage as its value.
void AskToContinueRun(int stage, int turn, int score);
// The saved stage was set aside: a one-button notice.
void TellRunSetAside();
