// CJniCtrl's match room: nicknames and pictures, the readiness hand-shake, the packets and
// leaving. The host carries the packets; everything here runs on the main thread.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bridge/jni_ctrl.h"
#include "core/globals.h"
#include "core/process.h"
#include "platform/host.h"
#include "platform/sprite.h"
#include "render/graphics.h"
#include "text/font.h"
#include "text/text_copy.h"
#include "util/util.h"

namespace {

constexpr int kPhotoSlot = 5;  // + which: 5 own, 6 the opponent's
const char* const kPhotoFile[2] = {"pic_my.png", "pic_opp.png"};

// Length of the longest prefix of text[0, len) that ends on a whole UTF-8 character.
size_t WholeCharacters(const char* text, size_t len) {
    size_t end = len;
    size_t back = 0;
    while (back < end && back < 4 &&
           (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80)
        ++back;
    if (back >= end) return len;
    const unsigned char lead = static_cast<unsigned char>(text[end - 1 - back]);
    if (lead < 0x80) return len;
    const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return back + 1 >= need ? len : end - 1 - back;
}

// The nickname as a match shows it: Korean characters are counted as groups of three bytes
// and ASCII letters singly; past 12 characters it keeps the first 12 and "...".
void ShortenNick(char* dst, size_t size, const char* nick) {
    CopyText(dst, size, nick ? nick : "");
    const size_t len = strlen(dst);
    int count = 0;
    int pending = 0;  // bytes of an unfinished three-byte group
    size_t cut = 0;   // end of the last character that kept the count within 12
    for (size_t i = 0; i < len; ++i) {
        const unsigned char b = static_cast<unsigned char>(dst[i]);
        if (b < 0x80) {
            count += pending > 0 ? 2 : 1;
            pending = 0;
        } else if (++pending == 3) {
            ++count;
            pending = 0;
        }
        if (pending == 0) {
            if (count > CJniCtrl::NICK_SHOWN_CHARS) {
                // Bytes of other scripts do not come in threes; never leave half a character.
                const size_t keep = WholeCharacters(dst, cut);
                if (keep + 4 <= size) memcpy(dst + keep, "...", 4);
                return;
            }
            cut = i + 1;
        }
    }
}

bool TitleShown() {
    return g_ProcState == PROC_TITLE;
}

bool GameShown() {
    return g_ProcState == PROC_GAME;
}

}  // namespace

int CJniCtrl::MatchStage() const {
    const int stage = std::min(matchOffer[0], matchState[MATCH_OPP_VALUE_A]);
    return std::clamp(stage, 1, STAGE_COUNT);
}

unsigned CJniCtrl::MatchSeed() const {
    return static_cast<unsigned>(matchOffer[1]) ^
           static_cast<unsigned>(matchState[MATCH_OPP_VALUE_B]);
}

int CJniCtrl::MakeRoom() {
    inRoom = 1;
    for (int i = MATCH_OPP_PHOTO; i <= MATCH_OPP_VALUE_B; ++i) matchState[i] = 0;
    oppScore = 0;
    oppEndState = -1;
    oppLeft = false;
    pf::Host::get().call("CreateRoom", "()V");
    return 1;
}

int CJniCtrl::LeftRoom() {
    matchState[MATCH_OPP_PHOTO] = 0;
    memset(oppNick, 0, sizeof oppNick);
    pf::Host::get().call("Disconnect", "()V");
    return 1;
}

int CJniCtrl::RecvLeftRoom() {
    if (GameShown()) {
        if (!isSinglePlay()) oppLeft = true;
        if (g_Proc) g_Proc->SendMess(MESS_BRIDGE, MESS_BRIDGE_MATCH, 2, 2);
    } else if (TitleShown()) {
        matchState[MATCH_OPP_PHOTO] = 0;
        memset(oppNick, 0, sizeof oppNick);
        if (multiPlay) MakeRoom();
    }
    return 1;
}

void CJniCtrl::RecvUserEnter(const char* nick) {
    ShortenNick(myNick, sizeof myNick, nick);
    matchState[MATCH_MY_PHOTO] = 1;
}

void CJniCtrl::RecvOppEnter(const char* nick) {
    ShortenNick(oppNick, sizeof oppNick, nick);
    matchState[MATCH_OPP_PHOTO] = 1;
    // Readiness waits for the opponent's data packet, so each side sends its own as soon as it
    // knows there is an opponent: the highest stage it may play and its half of the seed.
    matchOffer[0] = std::clamp(g_CurPlaySlot + 1, 1, STAGE_COUNT);
    matchOffer[1] = rand() & 0x7fffffff;
    SendUserInfo(matchOffer[0], matchOffer[1]);
}

void CJniCtrl::RecvUserInfo(int a, int b) {
    matchState[MATCH_OPP_VALUE_A] = a;
    matchState[MATCH_OPP_VALUE_B] = b;
    matchState[MATCH_OPP_DATA_SETTLED] = 1;
    memset(cloudData, 0, sizeof cloudData);
}

void CJniCtrl::RecvReady() {
    // Each side announces readiness once and may already play when the other's word comes:
    // a match game under way is never started again.
    if (multiPlay && (GameShown() || NextState == PROC_GAME)) return;
    // The agreed stage; the game screen seeds its random rows from MatchSeed.
    multiPlay = 1;
    g_SelectStage = MatchStage();
    SetProcess(PROC_GAME);
}

void CJniCtrl::RecvPlayData(const char*) {
    memset(cloudData, 0, sizeof cloudData);
}

void CJniCtrl::RecvRestart(int) {
    memset(cloudData, 0, sizeof cloudData);
}

void CJniCtrl::SendRestart(int) {
    memset(packetBuf, 0, sizeof packetBuf);
}

int CJniCtrl::RecvPacket(const char* text) {
    char buffer[RECV_PACKET_LEN];
    CopyText(buffer, sizeof buffer, text ? text : "");
    if (!g_Util || buffer[0] == 0) return 0;
    _LISTDATA list = {0, nullptr};
    g_Util->ParseListData(&list, buffer, -1);
    if (list.count == 0) {
        g_Util->ParseListFree(&list);
        return 0;
    }
    const auto field = [&list](int i) { return i < list.count ? atoi(list.fields[i]) : 0; };
    switch (field(0)) {
        case 0:
            RecvUserInfo(field(1), field(2));
            break;
        case 1:
            RecvReady();
            break;
        case 2:
            if (field(1) == PLAY_RESTART) {
                if (g_Proc) g_Proc->SendMess(MESS_BRIDGE, 3, 1, 0);
            } else if (field(1) == PLAY_PROGRESS) {
                oppScore = field(3);
                oppEndState = field(4);
                if (!GameShown()) RecvReady();
                if (g_Proc) g_Proc->SendMess(MESS_BRIDGE, MESS_BRIDGE_MATCH, field(3), field(4));
            }
            break;
        default:
            break;
    }
    g_Util->ParseListFree(&list);
    return 1;
}

int CJniCtrl::SendPacket(const char* text) {
    const size_t len = strnlen(text, PACKET_LEN - 1);
    pf::Host::get().call("SendPacket", "([B)V", {pf::HostValue::Bytes(std::string(text, len))});
    return 1;
}

int CJniCtrl::SendReady() {
    snprintf(packetBuf, sizeof packetBuf, "%d;", 1);
    return SendPacket(packetBuf);
}

int CJniCtrl::SendUserInfo(int a, int b) {
    snprintf(packetBuf, sizeof packetBuf, "%d;%d;%d;", 0, a, b);
    return SendPacket(packetBuf);
}

int CJniCtrl::SendPlayData(const char* play) {
    snprintf(packetBuf, sizeof packetBuf, "%d;%s", 2, play ? play : "");
    return SendPacket(packetBuf);
}

void CJniCtrl::SendProgress(int score, int endState) {
    char play[64];
    snprintf(play, sizeof play, "%d;%d;%d;%d;", PLAY_PROGRESS, g_SelectStage, score, endState);
    SendPlayData(play);
}

void CJniCtrl::LoadUserPhotoCtrl() {
    GetUserNickName();
    for (int which = 0; which < 2; ++which) {
        int& counter = matchState[which];
        if (counter < 1 || counter > PHOTO_LOADED - 1) continue;
        if (counter < PHOTO_WAIT_FRAMES) {
            ++counter;
            continue;
        }
        if (g_Grp) {
            pf::Sprite*& slot = g_Image[kPhotoSlot + which];
            if (slot) {
                g_Grp->UnloadImage(slot);
                slot = nullptr;
            }
            // A missing or broken file leaves the slot empty.
            g_Grp->LoadImage_DownLoads(kPhotoSlot + which, kPhotoFile[which]);
        }
        counter = PHOTO_LOADED;
        if (which == MATCH_OPP_PHOTO) matchState[MATCH_OPP_PHOTO_SETTLED] = 1;
    }
    for (int i = MATCH_OPP_PHOTO_SETTLED; i <= MATCH_OPP_DATA_SETTLED; ++i)
        if (matchState[i] >= 1 && matchState[i] < PHOTO_WAIT_FRAMES) ++matchState[i];
    if (matchState[MATCH_OPP_PHOTO_SETTLED] == PHOTO_WAIT_FRAMES &&
        matchState[MATCH_OPP_DATA_SETTLED] == PHOTO_WAIT_FRAMES) {
        SendReady();
        matchState[MATCH_OPP_PHOTO_SETTLED] = 0;
        matchState[MATCH_OPP_DATA_SETTLED] = 0;
    }
}

int CJniCtrl::DrawUserPhoto(int which, int x, int y, int width, int height) {
    if (which < 0 || which > 1 || !g_Grp) return 0;
    pf::Sprite* image = g_Image[kPhotoSlot + which];
    if (!image || matchState[which] != PHOTO_LOADED) return 0;
    const pf::Size size = image->contentSize();
    if (size.width <= 0 || size.height <= 0) return 0;
    g_Grp->DrawImage3(image, x, y, static_cast<float>(width) / size.width,
                      static_cast<float>(height) / size.height, 255, 0, 0, 0, 0);
    return 1;
}

void CJniCtrl::DrawUserNameText(int which, int x, int y, int align) {
    if (which < 0 || which > 1 || !g_Font) return;
    g_Font->SetSize(16);
    if (matchState[which] != PHOTO_LOADED) return;
    g_Font->DrawText(which == 0 ? myNick : oppNick, x, y, align, 255, 255, 255, 255);
}
