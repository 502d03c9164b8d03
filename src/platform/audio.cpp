/*
 * Holds the current engine pointer, which falls back to g_null and so is never null.
 */
#include "platform/audio.h"

namespace pf {

namespace {

NullAudio g_null;
AudioEngine* g_engine = &g_null;

}  // namespace

AudioEngine& AudioEngine::get() {
    return *g_engine;
}

void AudioEngine::install(AudioEngine* engine) {
    g_engine = engine ? engine : &g_null;
}

}  // namespace pf
