/*
 * Picks the shared text by language; both are string literals, so the caller must not free them.
 */
#include "screens/invitation.h"

#include "core/globals.h"

const char* InvitationText() {
    return g_Korean ? "보렐 탬블에 초대합니다! "
                      "https://play.google.com/store/apps/details?id=vorel.games.tamble"
                    : "Invite Vorel Tamble! "
                      "https://play.google.com/store/apps/details?id=vorel.games.tamble";
}
