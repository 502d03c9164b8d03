#include "backends/host/desktop_host.h"

#include <strings.h>
#include <cstdlib>

#include "platform/host.h"
#include "platform/log.h"

namespace pf {

namespace {

const char kBytesToBytes[] = "()[B";
const char kBytesToVoid[] = "([B)V";

std::string TextArg(const std::vector<HostValue>& args) {
    return args.empty() ? std::string() : args[0].bytes;
}

}  // namespace

std::string DesktopLanguageCode(const std::string& locale) {
    return strncasecmp(locale.c_str(), "ko", 2) == 0 ? "ko" : "en";
}

std::string DesktopLanguageFromEnvironment() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(name);
        if (value && *value) return DesktopLanguageCode(value);
    }
    return "en";
}

void InstallDesktopHost(const DesktopHostSettings& settings) {
    Host& host = Host::get();
    // A ';' would shift every later field of the reply.
    if (settings.playerId.find(';') != std::string::npos ||
        settings.playerKey.find(';') != std::string::npos)
        Log("host: player id or key contains ';', the account fields will be misread");

    const std::string language = DesktopLanguageCode(settings.language) + ";";
    const std::string size =
        std::to_string(settings.screenWidth) + ";" + std::to_string(settings.screenHeight) + ";";
    const std::string account = settings.playerId + ";" + settings.playerKey + ";";

    host.provide("PhoneInfoEng", kBytesToBytes,
                 [language](const std::vector<HostValue>&) { return HostValue::Bytes(language); });
    host.provide("PhoneSize", kBytesToBytes,
                 [size](const std::vector<HostValue>&) { return HostValue::Bytes(size); });
    host.provide("PhoneInfo", kBytesToBytes,
                 [account](const std::vector<HostValue>&) { return HostValue::Bytes(account); });
    host.provide("ShowLog", kBytesToVoid, [](const std::vector<HostValue>& args) {
        Log("host: %s", TextArg(args).c_str());
        return HostValue::Void();
    });
    host.provide("ShowToast", kBytesToVoid, [](const std::vector<HostValue>& args) {
        Log("toast: %s", TextArg(args).c_str());
        return HostValue::Void();
    });
    host.provide("vibrate", "()V", [](const std::vector<HostValue>&) {
        Log("vibrate");
        return HostValue::Void();
    });
}

}  // namespace pf
