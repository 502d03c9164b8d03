/*
 * Plays music and sound effects by passing calls from C++ to JavaScript functions that share one
 * state object. A file is decoded once and kept under its full path; since decoding ends later, a
 * play request leaves a callback that checks whether the sound is still wanted. Music is a single
 * source with a pause position, while effects are tracked by numbered handles. The constructor
 * sets up the state object, and without it the calls do nothing.
 */
#include "backends/web/web_audio.h"

#include <emscripten.h>

#include "platform/file_utils.h"
#include "platform/log.h"

// clang-format off
// The JavaScript half keeps everything in Module.tambleAudio: the context, decoded buffers by
// file, the playing effects by handle and the music's source. Files are read from the page's
// file system, where the assets are packed.
EM_JS(int, tamble_audio_init, (), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var a = {
        ctx : new Context(),
        buffers : {},
        pending : {},
        effects : {},
        next : 1,
        music : null,
        musicPath : "",
        musicLoop : true,
        musicPlaying : false,
        musicPausedAt : -1,
        musicStartedAt : 0
    };
    a.musicGain = a.ctx.createGain();
    a.musicGain.connect(a.ctx.destination);
    a.effectGain = a.ctx.createGain();
    a.effectGain.connect(a.ctx.destination);
    var wake = function() {
        if (a.ctx.state != "running") a.ctx.resume();
    };
    [ "pointerdown", "touchstart", "mousedown", "keydown" ].forEach(
        function(name) { window.addEventListener(name, wake, {capture : true, passive : true}); });
    // Decodes a file once; `then` runs with the buffer (or null) when it is ready.
    a.load = function(path, then) {
        if (a.buffers[path]) return then && then(a.buffers[path]);
        if (a.pending[path]) return then && a.pending[path].push(then);
        // An entry here, even an empty list, marks a decode under way, so later requests for the
        // file queue up instead of decoding it again.
        a.pending[path] = then ? [then] : [];
        var bytes;
        try {
            bytes = FS.readFile(path);
        } catch (e) {
            console.warn("audio: cannot read " + path);
            delete a.pending[path];
            return then && then(null);
        }
        // decodeAudioData detaches the buffer it is given, and the bytes may be a view into a
        // larger one, so it gets a copy of just this file's range.
        var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
        var done = function(buffer) {
            var waiting = a.pending[path] || [];
            // The entry goes before the callbacks run, so a callback that loads the same path
            // finds the buffer, or after a failure starts a new attempt.
            delete a.pending[path];
            if (buffer) a.buffers[path] = buffer;
            waiting.forEach(function(f) {
                if (f) f(buffer);
            });
        };
        a.ctx.decodeAudioData(
            copy, done, function() {
                console.warn("audio: cannot decode " + path);
                done(null);
            });
    };
    a.startMusic = function(offset) {
        var buffer = a.buffers[a.musicPath];
        if (!buffer) return;
        if (a.music) {
            try {
                a.music.stop();
            } catch (e) {
            }
        }
        var source = a.ctx.createBufferSource();
        source.buffer = buffer;
        source.loop = a.musicLoop;
        source.connect(a.musicGain);
        source.onended = function() {
            // The event also fires for a source that was stopped and replaced; comparing with the
            // current one keeps the old track's end from marking the new one as finished.
            if (a.music == source && !a.musicLoop) a.musicPlaying = false;
        };
        // The offset counts on through loops, so it is wrapped: 75 seconds into a 30 second track
        // starts at 15.
        source.start(0, offset % buffer.duration);
        a.music = source;
        // Dating the start back by the offset makes clock minus start the position: resumed at
        // clock 50 with offset 8, the start is 42, and a pause at 55 gives 13.
        a.musicStartedAt = a.ctx.currentTime - offset;
    };
    Module["tambleAudio"] = a;
    return 1;
});

EM_JS(void, tamble_audio_load, (const char* path), {
    var a = Module["tambleAudio"];
    if (a) a.load(UTF8ToString(path), null);
});
// clang-format on

EM_JS(void, tamble_audio_music, (const char* path, int loop), {
    var a = Module["tambleAudio"];
    if (!a) return;
    var file = UTF8ToString(path);
    a.musicPath = file;
    a.musicLoop = !!loop;
    a.musicPlaying = true;
    a.musicPausedAt = -1;
    a.load(
        file, function(buffer) {
            // By the time the decode is done another track may have been asked for, or the music
            // stopped or paused; then nothing starts here, and a later resume starts it from the
            // buffer.
            if (buffer && a.musicPath == file && a.musicPlaying && a.musicPausedAt < 0)
                a.startMusic(0);
        });
    // clang-format on
});

EM_JS(void, tamble_audio_music_stop, (), {
    var a = Module["tambleAudio"];
    if (!a) return;
    a.musicPlaying = false;
    a.musicPausedAt = -1;
    if (a.music) {
        try {
            a.music.stop();
        } catch (e) {
        }
        a.music = null;
    }
});
// clang-format on

EM_JS(void, tamble_audio_music_pause, (int pause), {
    var a = Module["tambleAudio"];
    if (!a || !a.musicPlaying) return;
    if (pause) {
        if (a.musicPausedAt >= 0) return;
        a.musicPausedAt = a.ctx.currentTime - a.musicStartedAt;
        if (a.music) {
            try {
                a.music.stop();
            } catch (e) {
            }
            // A buffer source can be started only once, so the paused one is dropped and resuming
            // builds another.
            a.music = null;
        }
    } else if (a.musicPausedAt >= 0) {
        var at = a.musicPausedAt;
        a.musicPausedAt = -1;
        a.startMusic(at);
    }
});
// clang-format on

EM_JS(int, tamble_audio_music_playing, (), {
    var a = Module["tambleAudio"];
    return a && a.musicPlaying && a.musicPausedAt < 0 ? 1 : 0;
});
// clang-format on

EM_JS(void, tamble_audio_volume, (int music, double volume), {
    var a = Module["tambleAudio"];
    if (a) (music ? a.musicGain : a.effectGain).gain.value = volume;
});
// clang-format on

EM_JS(int, tamble_audio_effect, (const char* path, int loop), {
    var a = Module["tambleAudio"];
    if (!a) return 0;
    var file = UTF8ToString(path);
    var handle = a.next++;
    var asked = a.ctx.currentTime;
    a.effects[handle] = null;
    a.load(
        file, function(buffer) {
            // A sound that was stopped, or whose moment has passed while it decoded, stays silent.
            if (!buffer || !(handle in a.effects) || a.ctx.currentTime - asked > 0.3) {
                // A waiting handle has a null entry, and a stop removes the key, which the test
                // looks for. As for time, a sound asked for at clock 10.0 and decoded at 10.4 is
                // dropped.
                delete a.effects[handle];
                return;
            }
            var source = a.ctx.createBufferSource();
            source.buffer = buffer;
            source.loop = !!loop;
            source.connect(a.effectGain);
            source.onended = function() {
                delete a.effects[handle];
            };
            a.effects[handle] = source;
            source.start(0);
        });
    // clang-format on
    return handle;
});

EM_JS(void, tamble_audio_effect_stop, (int handle), {
    var a = Module["tambleAudio"];
    if (!a) return;
    var stop = function(h) {
        var source = a.effects[h];
        // Removing the entry also cancels a sound still decoding, whose value is null and has no
        // source to stop.
        delete a.effects[h];
        if (source) {
            try {
                source.stop();
            } catch (e) {
            }
        }
    };
    if (handle > 0) {
        stop(handle);
    } else {
        Object.keys(a.effects).forEach(stop);
    }
});
// clang-format on

EM_JS(void, tamble_audio_unload, (const char* path), {
    var a = Module["tambleAudio"];
    if (a) delete a.buffers[UTF8ToString(path)];
});
// clang-format on

// clang-format on

namespace pf {

namespace {

std::string FullPath(const std::string& path) {
    return FileUtils::get().fullPathForFilename(path);
}

}  // namespace

bool WebAudio::Available() {
    // The static runs the setup once per program, so later calls and later WebAudio objects share
    // the same context and buffers.
    static const bool available = tamble_audio_init() != 0;
    if (!available) Log("audio: the browser has no Web Audio; playing silently");
    return available;
}

WebAudio::WebAudio() {
    Available();
}

WebAudio::~WebAudio() {
    stopAllEffects();
    stopBackgroundMusic();
}

void WebAudio::preloadBackgroundMusic(const std::string& path) {
    tamble_audio_load(FullPath(path).c_str());
}

void WebAudio::playBackgroundMusic(const std::string& path, bool loop) {
    tamble_audio_music(FullPath(path).c_str(), loop ? 1 : 0);
}

void WebAudio::stopBackgroundMusic() {
    tamble_audio_music_stop();
}

void WebAudio::pauseBackgroundMusic() {
    tamble_audio_music_pause(1);
}

void WebAudio::resumeBackgroundMusic() {
    tamble_audio_music_pause(0);
}

bool WebAudio::isBackgroundMusicPlaying() {
    return tamble_audio_music_playing() != 0;
}

void WebAudio::setBackgroundMusicVolume(float volume) {
    tamble_audio_volume(1, volume < 0 ? 0 : volume > 1 ? 1 : volume);
}

void WebAudio::preloadEffect(const std::string& path) {
    tamble_audio_load(FullPath(path).c_str());
}

unsigned WebAudio::playEffect(const std::string& path, bool loop) {
    const int handle = tamble_audio_effect(FullPath(path).c_str(), loop ? 1 : 0);
    return handle > 0 ? static_cast<unsigned>(handle) : 0;
}

void WebAudio::stopEffect(unsigned handle) {
    // Handle 0 means no sound here but all effects in the JavaScript function, so it must not get
    // through.
    if (handle) tamble_audio_effect_stop(static_cast<int>(handle));
}

void WebAudio::stopAllEffects() {
    tamble_audio_effect_stop(0);
}

void WebAudio::unloadEffect(const std::string& path) {
    // Only the cached buffer goes; a source already playing holds its own reference and plays on,
    // and the next use decodes the file again.
    tamble_audio_unload(FullPath(path).c_str());
}

void WebAudio::setEffectsVolume(float volume) {
    tamble_audio_volume(0, volume < 0 ? 0 : volume > 1 ? 1 : volume);
}

}  // namespace pf
