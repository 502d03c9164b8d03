// tamble: the game in a desktop window, or headless for tests, screenshots and bots.
#include <malloc.h>

#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "app_setup.h"
#include "command_line.h"
#include "headless.h"
#include "options.h"
#include "platform/image.h"
#include "platform/log.h"
#include "shell/main_frame.h"
#include "shell/resource_check.h"
#include "window.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures are decoded into buffers of megabytes that live until their texture is made.
    // glibc otherwise raises its mmap threshold after the first such free and keeps the later
    // ones in its heap, where freeing them does not give the memory back.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptions options;
    std::string error;
    if (!ParseOptions(args, &options, &error)) return cli::ReportBadArguments("tamble", error);
    if (options.help) {
        fputs(HelpText().c_str(), stdout);
        return 0;
    }
    pf::SetLogVerbose(options.verbose);
    if (!options.logPath.empty() && !pf::SetLogFile(options.logPath, &error)) {
        fprintf(stderr, "tamble: %s\n", error.c_str());
        return cli::kBadArguments;
    }
    const std::string folder = ResourceFolder(options);
    // The boot screen's first pictures decode on other threads while the GL driver starts. The
    // resource root stays unset until the app is prepared: a touch script's or a replay's
    // relative path is the working folder's.
    pf::PrefetchImageFiles(MainFrame::EarlyBootPictures(), folder);
    if (!options.headless) {
        // Checked first, so that a broken install opens no window.
        if (const int code = CheckResourceFolder("tamble", folder)) return code;
        return RunWindow(options);
    }
#if defined(__SANITIZE_ADDRESS__)
    // No thread beside the GL driver's start under AddressSanitizer (see PrefetchImageFiles).
    const int code = CheckResourceFolder("tamble", folder);
    return RunHeadless(options, [code] { return code; });
#else
    // Reading the whole folder takes a good part of the GL driver's start: they run side by side.
    std::future<int> check =
        std::async(std::launch::async, [folder] { return CheckResourceFolder("tamble", folder); });
    return RunHeadless(options, [&check] { return check.get(); });
#endif
}
