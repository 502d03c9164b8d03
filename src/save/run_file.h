// The stage in progress, "blck2run" beside "blck2": written at the start of every aiming turn,
// removed when the stage is cleared or lost, offered by the title at the next start.
//
// The file is an envelope around the game's own bytes, least significant byte first:
//   0  4  magic "VTRN"
//   4  4  format version (RUN_VERSION)
//   8  4  stage, 12 4 turn, 16 4 score: what the title's question shows
//  20  4  body length n (at most RUN_BODY_MAX)
//  24  n  the body: the game's snapshot of the turn (game/game_snapshot.cpp)
//  24+n 4 CRC-32 of everything before it
// It is outside input: a file that fails any check is set aside ("blck2run.bad-1", ...) and
// reported, never trusted and never fatal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunSummary {
    int32_t stage = 0;
    int32_t turn = 0;
    int32_t score = 0;
};

class CRunFile {
public:
    static constexpr const char* FILE_NAME = "blck2run";
    static constexpr uint32_t RUN_VERSION = 1;
    static constexpr uint32_t RUN_BODY_MAX = 1 << 20;
    static constexpr int HEADER_BYTES = 24;
    static constexpr int SET_ASIDE_MAX = 999;

    enum Status { NONE = 0, GOOD = 1, BAD = 2 };

    // Replaces the file whole or not at all; false (old file kept, a log line) on failure.
    static bool Write(const RunSummary& summary, const std::vector<uint8_t>& body);
    // NONE: no file. GOOD: summary and body filled. BAD: the file did not pass its checks and
    // has been set aside, with a log line; *why says what was wrong.
    static Status Read(RunSummary* summary, std::vector<uint8_t>* body, std::string* why);
    // The game found a body it cannot play (another map, values out of range): set it aside.
    static void SetAside(const std::string& why);
    static void Remove();
    static bool Exists();
    // Set by the title when the player chose to continue; the game's Init takes it.
    static inline bool continueAsked = false;

    // The envelope alone, for the tests and the fuzz harness: bytes to summary and body.
    static std::vector<uint8_t> Encode(const RunSummary& summary, const std::vector<uint8_t>& body);
    static bool Decode(const uint8_t* bytes, size_t size, RunSummary* summary,
                       std::vector<uint8_t>* body, std::string* why);
};
