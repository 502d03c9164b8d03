// The desktop stand-in for the phone's host activity. It answers the start-up queries, plays
// the game service and the advertisements as a desktop can, shows toasts and dialogs over the
// game (HostScreen, drawn by HostOverlay), and leaves every other host method missing, so
// callers skip them.
//
// Answers reach the game as native callbacks posted to Host::get() (run on the main thread
// between frames); the app says which functions they are in DesktopHostCallbacks, since a
// backend knows nothing of the game. A callback left empty is not called.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "backends/host/desktop_cloud.h"
#include "backends/host/game_service_sim.h"
#include "backends/host/host_screen.h"

namespace pf {

struct DesktopHostCallbacks {
    std::function<void(const std::string& id, const std::string& name)> SendGooglInfo;
    std::function<void()> SendConnectError;
    std::function<void(int result)> LogOutState;
    std::function<void(int loaded)> SetLoadBanner;
    std::function<void(int kind, int answer)> DialogMess;
    std::function<void(const std::string& text)> SendRankInfo;
    std::function<void(const std::string& nick)> SendEnterUserNick;
    std::function<void()> startAD;
    std::function<void()> endAD;
    std::function<void()> SkippAd;
    std::function<void()> nativeNotifyFinish;
    // An interstitial covers the game as another window would on a phone: the app goes to the
    // background while it shows and comes back after it.
    std::function<void()> enterBackground;
    std::function<void()> enterForeground;
};

struct DesktopHostSettings {
    std::string language = "en";  // any locale-like text; see DesktopLanguageCode
    int screenWidth = 1080;       // pixels, portrait
    int screenHeight = 1920;
    std::string playerId;   // game-service account; neither may contain ';'
    std::string playerKey;  // secret: never logged
    // The game service's proof of the player's identity, made each time the game asks for it
    // (a signed, expiring token); when set it takes the place of playerKey.
    std::function<std::string()> issuePlayerKey;
    std::string playerNick = "Player";

    // The game service: how a sign-in settles, and after how long.
    GameServiceMode gameService = GameServiceMode::kSucceed;
    int64_t signInDelayMs = 1500;
    // Advertisements: whether any are on offer, how long a full-screen one takes to load, and
    // how long each interstitial runs before it ends by itself.
    bool adsAvailable = true;
    int64_t adLoadDelayMs = 2000;
    int64_t rewardedAdMs = 5000;
    int64_t fullScreenAdMs = 3000;
    // "OpenSite": http(s) addresses open in the desktop's browser (xdg-open) when true;
    // always logged.
    bool openUrls = false;
    // "ShowShare": the text also goes here (the window's clipboard); always logged.
    std::function<void(const std::string& text)> setClipboard;
    // The cloud save slots and the host's menu that offers them.
    DesktopCloudSettings cloud;

    DesktopHostCallbacks callbacks;
};

// Registers on Host::get() (and resets the host screen):
//   PhoneInfoEng ()[B -> "<lang>;"      PhoneSize ()[B -> "<w>;<h>;"
//   PhoneInfo    ()[B -> "<id>;<key>;"  ShowLog, ShowToast, ShowShare, OpenSite ([B)V
//   vibrate ()V (a log line)            ExitGame (I)V -> nativeNotifyFinish
//   googleConnect ()V, ReadyGoogle ()I, GetUserNickName ()I, LoadUserInfo ()V,
//   googleLogOut ()V                    -> the simulated game service
//   SendShowAchievement, SendShowLeaderBoard ()V, SendUpdateAchieve (II)V,
//   SendUpdateLeaderBoard (JJJJ)V, SendGetRank (I)V -> log lines, a rank of 1
//   SetAdMob (I)V, PlayUnityAd ()V      -> banners logged, interstitials on the host screen
//   CreateDialog (I[B[B)V               -> a dialog on the host screen, answered by DialogMess
//   SaveGoogle ([B[B)I, LoadGoogle ([B)V -> the cloud folder (InstallDesktopCloud)
//   InstallCheck (I)I -> 0
void InstallDesktopHost(const DesktopHostSettings& settings);

// What the host shows over the game; the app draws it with HostOverlay.
HostScreen& DesktopHostScreen();

// The two languages the game has: "ko" for any text starting with "ko" (any case), else "en".
std::string DesktopLanguageCode(const std::string& locale);
// From the first set of LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
std::string DesktopLanguageFromEnvironment();

}  // namespace pf
