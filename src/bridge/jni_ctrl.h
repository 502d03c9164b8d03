// CJniCtrl (g_JniCtrl): the bridge to the host activity. Calls to host methods that are missing
// are skipped, as on a phone whose host lacks them.
#pragma once

#include <cstdint>
#include <string>

constexpr int64_t FULL_AD_INTERVAL_FRAMES = 180000;

class CJniCtrl {
public:
    CJniCtrl();

    // Language from "PhoneInfoEng": sets g_Korean for the Korean country codes.
    void GetPhoneInfo2();
    // Physical screen size from "PhoneSize", then the renderer's screen rate.
    void GetPhoneScreenInfo();
    // The player's game-service id and key from "PhoneInfo".
    void GetPhoneInfo();

    // The game-service queue's per-frame work; true while it keeps the screen busy.
    bool Process();
    void CheckLoadFullBanner();
    void LoadUserPhotoCtrl();
    bool isSinglePlay() const { return multiPlay == 0; }
    bool CheckBannerTime() const { return framesSinceFullAd > FULL_AD_INTERVAL_FRAMES - 1; }

    void ShowLog(const char* text);
    void ExitGame();

    bool cloudBusy;
    int queueCount;    // game-service operations queued, 0..20
    int connectState;  // 0 idle, 1 sign-in started, 2 waiting for the identity
    int64_t framesSinceFullAd;
    int multiPlay;
};

// Field `index` (0-based) of a list-data text whose fields end with ';'.
std::string ListField(const std::string& text, int index);
