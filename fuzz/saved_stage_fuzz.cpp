// Any bytes as the saved stage "blck2run": the envelope either refuses them or reads back to
// the same bytes, and a game given the body either refuses it and stays as it was or takes it
// whole, so that its own snapshot of the turn is the body again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "game/game.h"
#include "platform/log.h"
#include "save/run_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pf::SetLogQuiet(true);
    RunSummary summary;
    std::vector<uint8_t> body;
    std::string why;
    if (!CRunFile::Decode(data, size, &summary, &body, &why)) return 0;
    if (CRunFile::Encode(summary, body) != std::vector<uint8_t>(data, data + size)) abort();

    // The stage of the seeds: a map that is not there plays as the empty stage 1.
    static std::unique_ptr<CGame> game;
    ResetGlobals();
    g_SelectStage = 1;
    game = std::make_unique<CGame>();
    snprintf(game->mapPath, sizeof game->mapPath, "%s", "/nonexistent/fuzz.map");
    game->LoadMap(1);
    const std::vector<uint8_t> before = game->SnapshotTurn();
    if (!game->RestoreTurn(body, &why)) {
        if (game->SnapshotTurn() != before) abort();
        return 0;
    }
    if (game->SnapshotTurn() != body) abort();
    return 0;
}
