// A test's engine: the record device, a fresh director, an empty host table whose calls are
// kept in `hostCalls`, the virtual clock and a resource folder of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "backends/record/record_device.h"
#include "platform/clock.h"
#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/host.h"
#include "platform/log.h"

namespace testenv {

// A folder under the system's temp folder, made once per call.
inline std::string MakeTempDir() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamble-test-XXXXXX";
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temp folder";
    return pattern + "/";
}

class RecordEnv : public ::testing::Test {
protected:
    void SetUp() override {
        pf::SetLogQuiet(true);
        pf::Director::get().reset();
        pf::Director::get().setDevice(&device);
        pf::Host::get().reset();
        pf::Host::get().observeCalls([this](std::string_view name, std::string_view signature) {
            hostCalls.push_back(std::string(name) + " " + std::string(signature));
        });
        pf::UseVirtualClock(1000000);
        folder = MakeTempDir();
        pf::FileUtils::get().setResourceRoot(folder);
        pf::FileUtils::get().setWritablePath(folder + "data/");
    }
    void TearDown() override {
        pf::Host::get().observeCalls(nullptr);
        pf::Director::get().reset();
        pf::Director::get().setDevice(nullptr);
        pf::UseWallClock();
    }

    pf::RecordDevice device;
    std::string folder;
    // Every host call made, provided or not, as "name signature".
    std::vector<std::string> hostCalls;
};

}  // namespace testenv
