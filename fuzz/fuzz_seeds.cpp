// Writes the fuzzers' starting inputs, made here from code: one folder a fuzzer under the folder
// given, each input a small file. Run by the fuzz build.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/globals.h"
#include "game/game.h"
#include "game/game_map_format.h"
#include "platform/log.h"
#include "save/run_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool Write(const std::string& folder, const std::string& name, const Bytes& bytes) {
    mkdir(folder.c_str(), 0755);
    FILE* f = fopen((folder + "/" + name).c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

void PutInt(Bytes* out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

void PutShortBigEndian(Bytes* out, int16_t v) {
    out->push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    out->push_back(static_cast<uint8_t>(v));
}

// A save file after the harness's language byte (even: Korean, odd: English).
Bytes Save(uint8_t language, Bytes options, int32_t slot, int32_t coins, bool withProgress) {
    Bytes out = {language};
    out.insert(out.end(), options.begin(), options.end());
    if (withProgress) {
        PutInt(&out, slot);
        PutInt(&out, coins);
    }
    return out;
}

// Saved stages of the empty stage 1 that the harness plays (its map is not there): as it
// starts, and after a made-up volley, with its undo.
std::vector<Bytes> SavedStages() {
    pf::SetLogQuiet(true);
    ResetGlobals();
    g_SelectStage = 1;
    CGame game;
    snprintf(game.mapPath, sizeof game.mapPath, "%s", "/nonexistent/fuzz.map");
    game.LoadMap(1);
    game.ballCount = 3;  // the empty stage has none; a saved turn has at least one
    std::vector<Bytes> out;
    out.push_back(CRunFile::Encode({1, 0, 0}, game.SnapshotTurn()));
    game.TakeUndo();
    game.board[5][3] = {7,
                        CGame::LEFT + 3 * CGame::CELL,
                        CGame::TOP + 5 * CGame::CELL,
                        1,
                        0,
                        0,
                        0,
                        3,
                        5,
                        0,
                        0,
                        0,
                        4,
                        0};
    game.score = 120;
    game.volleysFired = 1;
    out.push_back(CRunFile::Encode({1, 1, 120}, game.SnapshotTurn()));
    return out;
}

// One frame entry of a description: flags, x, y, w, h, cx, cy, then the blocks the flags name.
void Frame(Bytes* out, uint8_t flags, std::vector<int16_t> values) {
    out->push_back(flags);
    for (int16_t v : values) PutShortBigEndian(out, v);
}

// Small maps of every kind of content, in both forms.
std::vector<StageMap> Maps() {
    std::vector<StageMap> maps;
    StageMap empty;
    empty.moveMode = 2;
    maps.push_back(empty);

    StageMap small;
    small.startBalls = 6;
    small.targetScore = 400;
    small.moveMode = 0;
    small.resize(8);
    for (int r = 0; r < 8; ++r) {
        for (int c = MAP_FIRST_COLUMN; c <= MAP_LAST_COLUMN; ++c) {
            const int k = (r * 9 + c) % (MAP_KIND_MAX + 1);
            const int16_t sub = r % 3 == 1 ? 14 : r % 3 == 2 ? 15 : 0;
            small.at(r, c) = {static_cast<int16_t>(k), sub, k >= 1 && k <= 5 ? r + c : 0};
        }
    }
    maps.push_back(small);

    StageMap heavy;
    heavy.startBalls = MAP_START_BALLS_MAX;
    heavy.targetScore = 100;
    heavy.moveMode = 3;
    heavy.resize(3);
    for (int c = MAP_FIRST_COLUMN; c <= MAP_LAST_COLUMN; ++c) {
        heavy.at(0, c) = {1, 14, MAP_HP_MAX};
        heavy.at(1, c) = {static_cast<int16_t>(c % 2 ? 6 : 16), 0, 0};
        heavy.at(2, c) = {static_cast<int16_t>(2 + c % 4), 15, 1};
    }
    maps.push_back(heavy);
    return maps;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    mkdir(root.c_str(), 0755);
    bool ok = true;

    const std::string save = root + "/fuzz_save_file";
    ok &= Write(save, "english", Save(1, {1, 1, 1}, 12, 10000, true));
    ok &= Write(save, "korean", Save(0, {0, 1, 1}, 0, 0, false));
    ok &= Write(save, "options-only", Save(1, {0, 1, 0}, 0, 0, false));
    ok &= Write(save, "out-of-range", Save(1, {0x7f, 1, 2}, -1, -5, true));

    // The pick byte: bit 0 the date slot, bits 1-2 the host's result (1 done), bit 7 Korean.
    const std::string cloud = root + "/fuzz_cloud_record";
    ok &= Write(cloud, "date", Text(std::string(1, '\x03') + "1;2024;3;5;9;7;"));
    ok &= Write(cloud, "game-data", Text(std::string(1, '\x02') + "1;2;3;37;1234;0;1;"));
    ok &= Write(cloud, "game-data-korean", Text(std::string(1, '\x82') + "1;2;3;"));
    ok &= Write(cloud, "nothing-stored", Text(std::string(1, '\x05')));
    const std::vector<Bytes> stages = SavedStages();
    for (size_t i = 0; i < stages.size(); ++i)
        ok &= Write(root + "/fuzz_saved_stage", "stage-" + std::to_string(i), stages[i]);

    const std::string ani = root + "/fuzz_ani";
    Bytes one = {0x00, 0x01};
    Frame(&one, 0x11, {10, 20, 32, 16, 4, 8, 1, 2, 0, 0, 0, 0, 0, 0});
    ok &= Write(ani, "one-frame-both-blocks", one);
    Bytes three = {0x00, 0x03};
    Frame(&three, 0x00, {0, 0, 64, 32, 32, 16});
    Frame(&three, 0x10, {50, 4, 16, 40, 0, 0, 7, 7, 7, 7});
    Frame(&three, 0x01, {-4, 30, 8, 8, 4, 4, 3, -3, 0, 0});
    ok &= Write(ani, "three-frames-past-the-edges", three);

    const std::vector<StageMap> maps = Maps();
    for (size_t i = 0; i < maps.size(); ++i) {
        const std::string name = "map-" + std::to_string(i);
        ok &= Write(root + "/fuzz_stage_map", name, SerializeStageMap(maps[i]));
        ok &= Write(root + "/fuzz_stage_map_text", name + ".txt",
                    Text("# generated\n" + StageMapToText(maps[i])));
    }
    const std::string replay = root + "/fuzz_replay";
    ok &= Write(replay, "every-record",
                Text("tamble-replay 1\nstage 5\nseed 3 2000\nshot 40 322 610 2000\nspeed 40\n"
                     "recall 1840\nitem 1900 43\nshot 1950 -20 700 2011\nend clear 3470 2\n"));
    ok &= Write(replay, "shared-message",
                Text("Invite Vorel Tamble! https://example\r\ntamble-replay 1\r\nstage 300\r\n"
                     "seed 4294967295 0\r\nitem 0 51\r\nend over 0 0\r\n"));
    if (!ok) {
        fprintf(stderr, "fuzz seeds: cannot write under %s\n", root.c_str());
        return 1;
    }
    return 0;
}
