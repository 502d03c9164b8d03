// The desktop stand-in for the phone's host activity: answers the start-up queries a desktop
// can answer and leaves every other host method missing, so callers skip them.
#pragma once

#include <string>

namespace pf {

struct DesktopHostSettings {
    std::string language = "en";  // any locale-like text; see DesktopLanguageCode
    int screenWidth = 1080;       // pixels, portrait
    int screenHeight = 1920;
    std::string playerId;   // game-service account; neither may contain ';'
    std::string playerKey;  // secret: never logged
};

// Registers on Host::get():
//   PhoneInfoEng ()[B -> "<lang>;"      PhoneSize ()[B -> "<w>;<h>;"
//   PhoneInfo    ()[B -> "<id>;<key>;"  ShowLog, ShowToast ([B)V and vibrate ()V -> log lines
void InstallDesktopHost(const DesktopHostSettings& settings);

// The two languages the game has: "ko" for any text starting with "ko" (any case), else "en".
std::string DesktopLanguageCode(const std::string& locale);
// From the first set of LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
std::string DesktopLanguageFromEnvironment();

}  // namespace pf
