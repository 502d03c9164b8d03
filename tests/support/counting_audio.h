// An audio engine that only counts the effects asked of it, by path, for tests that need no
// audio backend.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"

namespace testenv {

class CountingAudio : public pf::NullAudio {
public:
    unsigned playEffect(const std::string& path, bool) override {
        played.push_back(path);
        return static_cast<unsigned>(played.size());
    }

    std::vector<std::string> played;
};

}  // namespace testenv
