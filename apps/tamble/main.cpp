// tamble: the game in a desktop window, or headless for tests, screenshots and bots.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app_setup.h"
#include "command_line.h"
#include "headless.h"
#include "options.h"
#include "platform/log.h"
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
    if (const int code = CheckResourceFolder("tamble", ResourceFolder(options))) return code;
    return options.headless ? RunHeadless(options) : RunWindow(options);
}
