// A scratch folder of the fuzzer's own under the system's temp folder, made once a run.
#pragma once

#include <stdlib.h>

#include <string>

inline const std::string& FuzzFolder() {
    static const std::string folder = [] {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamble-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) abort();
        return pattern + "/";
    }();
    return folder;
}
