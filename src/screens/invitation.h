// The invitation a player shares: the title's share button sends it alone, the clear screen's
// with the stage's replay after it.
#pragma once

// By g_Korean: the invitation and the store page.
const char* InvitationText();
