// A test's game: the record environment, the shared state reset, an audio engine that counts
// the effects played (with the sound bank's names loaded), and functions that write stage maps,
// lay out board cells and fly balls by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/random.h"
#include "game/game.h"
#include "game/game_map_format.h"
#include "platform/audio.h"
#include "sound/sound.h"
#include "support/counting_audio.h"
#include "support/record_env.h"
#include "support/stage_maps.h"
#include "util/util.h"

namespace testenv {

// A stage map from its text form; fails the test on a malformed text.
inline StageMap MapText(const std::string& text) {
    StageMap map;
    std::string error;
    EXPECT_TRUE(ParseStageMapText(text, &map, &error)) << error;
    return map;
}

// A fixture map of tests/data/maps.
inline StageMap MapFixture(const std::string& name) {
    std::ifstream in(std::string(TAMBLE_TEST_DATA_DIR) + "/maps/" + name + ".txt");
    EXPECT_TRUE(in.good()) << "no fixture " << name;
    std::stringstream text;
    text << in.rdbuf();
    return MapText(text.str());
}

class GameEnv : public RecordEnv {
protected:
    void SetUp() override {
        RecordEnv::SetUp();
        ResetGlobals();
        pf::AudioEngine::install(&audio);
        SeedRandom(1);
        g_Util = new CUtil();
        g_Sound = new Sound();
        static const char* const kNames[] = {
            "bg",         "button",    "shot",     "ball",     "bomb",   "gameover", "clear",
            "boss_crash", "boss_move", "coin",     "coinplus", "count",  "skull",    "invadercrash",
            "laser",      "lighting",  "plusball", "star",     "warning"};
        for (int i = 0; i < 19; ++i) g_Sound->Load(i, kNames[i]);
        audio.played.clear();
        game = std::make_unique<CGame>();
    }
    void TearDown() override {
        game.reset();
        delete g_Sound;
        delete g_Util;
        pf::AudioEngine::install(nullptr);
        ResetGlobals();
        RecordEnv::TearDown();
    }

    // Times the effect "sound/<name>.mp3" was played.
    int Played(const std::string& name) const {
        int n = 0;
        for (const std::string& path : audio.played)
            n += path.find("sound/" + name + ".mp3") != std::string::npos;
        return n;
    }

    void WriteMap(int stage, const StageMap& map) {
        std::string error;
        ASSERT_TRUE(WriteStageMapInto(folder, stage, map, &error)) << error;
    }

    // Stage 1 from the map, initialised; with skipIntro the intro is played out.
    void Start(const StageMap& map, bool skipIntro = true) {
        WriteMap(1, map);
        g_SelectStage = 1;
        game->Init();
        if (skipIntro) {
            for (int i = 0; i < 100000 && game->turnState == CGame::TURN_INTRO; ++i) Frame();
        }
    }

    // One frame as the frame loop runs it for the game.
    void Frame() {
        game->Process();
        g_ProcTimer = g_ProcTimer > 65534 ? 0 : g_ProcTimer + 1;
    }
    // Frames until the game is ready to aim again; the number of frames run.
    int RunTurn(int limit = 100000) {
        int n = 0;
        while (game->turnState != CGame::TURN_READY && n < limit) Frame(), ++n;
        return n;
    }
    // Aims and releases at (x, y) as a touch would.
    void Shoot(int x, int y) {
        game->TouchIn(x, y, 0);
        game->TouchOut(x, y, 0);
    }

    // A cell of the board at rest.
    CGame::Cell& Put(int row, int col, int kind, int hp = 1, int sub = 0) {
        CGame::Cell& cell = game->board[row][col];
        cell = CGame::Cell{};
        cell.kind = static_cast<int16_t>(kind);
        cell.hp = hp;
        cell.sub = static_cast<int16_t>(sub);
        cell.row = static_cast<int16_t>(row);
        cell.col = static_cast<int16_t>(col);
        cell.x = CGame::LEFT + CGame::CELL * col;
        cell.y = CGame::TOP + CGame::CELL * row;
        return cell;
    }

    // Ball i of a volley in flight at (x, y) with velocity (dx, dy), having come from one step
    // back. The volley holds balls 0..i.
    CGame::Ball& Fly(int i, float x, float y, float dx, float dy) {
        CGame& g = *game;
        g.turnState = CGame::TURN_VOLLEY;
        g.volleyCount = std::max(g.volleyCount, i + 1);
        g.inAir = std::max(g.inAir, i + 1);
        g.ballCount = std::max(g.ballCount, i + 1);
        g.SetGameButton(false);
        CGame::Ball& b = g.balls[i];
        b = CGame::Ball{};
        b.state = CGame::BALL_FLYING;
        b.x = x, b.y = y, b.dx = dx, b.dy = dy;
        b.prevX = x - dx, b.prevY = y - dy;
        b.lastPass = -2;
        b.lastCell = -2;
        b.side = -1;
        g.BallMoved(i);
        return b;
    }
    // One motion sub-step and its collision pass.
    void SubStep() { game->VolleySubStep(); }

    CountingAudio audio;
    std::unique_ptr<CGame> game;
};

}  // namespace testenv
