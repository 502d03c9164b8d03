// Any bytes as a stage map file. The strict reader and the game's own loader agree on what the
// game can play; a map the game takes is then played for one volley, aimed by the input, so
// that the collision and advance code meet every value a map may hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/globals.h"
#include "fuzz_folder.h"
#include "game/game.h"
#include "game/game_map_format.h"
#include "platform/clock.h"
#include "platform/file_utils.h"
#include "platform/log.h"
#include "platform/ref.h"
#include "sound/sound.h"
#include "util/util.h"

namespace {

constexpr int kFrameLimit = 300;  // frames of the intro, and of the volley with its advance

void Frames(CGame& game, int limit, int until) {
    for (int i = 0; i < limit && game.turnState != until; ++i) {
        game.Process();
        g_ProcTimer = g_ProcTimer > 65534 ? 0 : g_ProcTimer + 1;
        pf::AdvanceVirtualFrame(30);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        pf::SetLogQuiet(true);
        pf::UseVirtualClock(0);
        pf::FileUtils::get().setResourceRoot(FuzzFolder());
        g_Util = new CUtil();
        g_Sound = new Sound();
        return true;
    }();
    (void)ready;
    pf::AutoreleasePool::get().drain();  // what the last input left, as the end of a frame does

    StageMap parsed;
    std::string error;
    const bool strict = ParseStageMap(data, size, &parsed, &error);
    if (strict) {
        // Reserved values are not kept, so what was read, not the input, must come back.
        const std::vector<uint8_t> written = SerializeStageMap(parsed);
        StageMap again;
        if (!CheckStageMap(parsed, &error) ||
            !ParseStageMap(written.data(), written.size(), &again, &error) ||
            SerializeStageMap(again) != written)
            abort();
    }

    const std::string path = FuzzFolder() + "fuzz.map";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    srand(static_cast<unsigned>(size));
    g_SelectStage = 1;
    g_Coin = 0;
    CGame game;
    snprintf(game.mapPath, sizeof game.mapPath, "%s", path.c_str());
    game.Init();
    const bool taken = !game.mapRefused;
    // What the strict reader takes, the game takes; the game may also take a short file.
    if (strict && !taken) abort();
    if (!taken) return 0;

    Frames(game, kFrameLimit, CGame::TURN_READY);
    const int x = 20 + (size ? data[size - 1] : 0) * 600 / 255;
    game.TouchIn(x, 600, 0);
    game.TouchOut(x, 600, 0);
    Frames(game, kFrameLimit, CGame::TURN_READY);
    game.Free();
    return 0;
}
