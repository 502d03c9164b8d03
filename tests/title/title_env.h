// The title made current by the frame loop's own switch, over the stand-in sheets, with a host
// that records the banner codes, videos, shares, sign-outs and store pages asked of it.
#pragma once

#include <string>
#include <vector>

#include "title/screens_env.h"
#include "title/title.h"
#include "ui/ui_ctrl.h"

namespace screentest {

class TitleEnv : public ScreensEnv {
protected:
    // The version check that a Korean title sends is dropped unless `keepServerQueue`: with no
    // server here it would end in the network popup, which takes every touch.
    void StartTitle(const char* lang, bool keepServerQueue = false) {
        banners.clear();
        videos = signOuts = 0;
        shared.clear();
        opened.clear();
        pf::Host& host = pf::Host::get();
        host.provide("SetAdMob", "(I)V", [this](const std::vector<pf::HostValue>& args) {
            banners.push_back(static_cast<int>(args[0].i));
            return pf::HostValue();
        });
        host.provide("PlayUnityAd", "()V", [this](const auto&) {
            ++videos;
            return pf::HostValue();
        });
        host.provide("ShowShare", "([B)V", [this](const std::vector<pf::HostValue>& args) {
            shared.push_back(args[0].bytes);
            return pf::HostValue();
        });
        host.provide("googleLogOut", "()V", [this](const auto&) {
            ++signOuts;
            return pf::HostValue();
        });
        host.provide("OpenSite", "([B)V", [this](const std::vector<pf::HostValue>& args) {
            opened.push_back(args[0].bytes);
            return pf::HostValue();
        });
        Start(lang);
        for (const SheetName& s : SheetNames()) {
            if (s.slot == 17 && std::string(s.name) != (g_Korean ? "txt_k" : "txt_e")) continue;
            ASSERT_EQ(g_Grp->LoadSprite(s.slot, s.name), 1);
        }
        for (int n = 1; n <= 18; ++n) g_Sound->Load(n, "button");
        SetProcess(PROC_TITLE);
        RunFrame();
        ASSERT_EQ(g_ProcState, PROC_TITLE);
        if (!keepServerQueue) g_HttpCtrl->InitPacket();
        banners.clear();
        audio.clear();
        RunFrame();
    }
    CTitle& Title() { return *static_cast<CTitle*>(g_Proc); }
    CUICtrl& Controls() { return *Title().uiCtrl; }
    // The sheet frames of the last frame, digits and fills left out.
    std::vector<std::pair<int, int>> Pictures() const {
        std::vector<std::pair<int, int>> out;
        for (const Blit& b : Blits()) {
            if (b.slot < 0) continue;
            if (b.slot == 9 &&
                ((b.frame >= 92 && b.frame <= 102) || (b.frame >= 106 && b.frame <= 135) ||
                 (b.frame >= 156 && b.frame <= 166)))
                continue;
            out.push_back({b.slot, b.frame});
        }
        return out;
    }
    // The fills of the last frame as their alphas.
    std::vector<int> Fills() const {
        std::vector<int> out;
        for (const Blit& b : Blits())
            if (b.slot == -2 && b.frame > 0 && b.frame < 255) out.push_back(b.frame);
        return out;
    }
    // The cool-down as the last frame drew it with font 19 around the colon at (colonX, y):
    // "mm:ss", or "" when no colon was drawn there.
    std::string Timer(int colonX, int y) const {
        const std::vector<Blit> colon = BlitsOf(9, 167);
        bool found = false;
        for (const Blit& b : colon) found = found || (b.x == colonX && b.y == y);
        if (!found) return "";
        return Digits(156, y, 0, colonX) + ":" + Digits(156, y, colonX, LOGICAL_WIDTH);
    }

    std::vector<int> banners;
    int videos = 0;
    std::vector<std::string> shared;
    int signOuts = 0;
    std::vector<std::string> opened;
};

// Where the lobby's controls sit (the middle of their pictures).
struct Spot {
    int x, y;
};
constexpr Spot kPlay{320, 630};
constexpr Spot kHelp{320, 780};
constexpr Spot kShop{472, 64};
constexpr Spot kShare{64, 64};
constexpr Spot kFreeCoins{430, 1000};
constexpr Spot kSound{576, 64};
constexpr Spot kSignOut{110, 1000};
constexpr Spot kExitYes{205, 820};
constexpr Spot kExitNo{435, 820};
constexpr Spot kSelectClose{64, 68};
constexpr Spot kShopClose{536, 234};
constexpr Spot kShopAd{320, 720};
constexpr Spot kPopupOk{320, 686};

}  // namespace screentest
