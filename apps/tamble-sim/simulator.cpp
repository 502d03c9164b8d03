/*
 * Plays one stage of the real CGame with no screen, as a function of the options and the seed.
 * Start checks the map, installs the globals the game reads, builds the game and runs its intro;
 * then Run or RunReplay drives it, and ResultJson and WriteRecord report on where it stands. Time
 * moves only through Frame, which steps the game, its timer and the virtual clock together. Turn
 * wraps one touch and the frames until the game is ready again, and the shots, the bot and the
 * player model all go through it. Start must succeed before the other steps, since they use the
 * game it makes.
 */
#include "simulator.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/globals.h"
#include "core/process.h"
#include "core/random.h"
#include "core/resource_list.h"
#include "game/game.h"
#include "game/game_bot.h"
#include "game/game_map_format.h"
#include "game/game_result.h"
#include "game/replay.h"
#include "person.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/file_utils.h"
#include "shell/resource_check.h"
#include "shell/resource_folder.h"
#include "sound/sound.h"
#include "util/util.h"

namespace {

constexpr int kFramesPerSecond = 30;
constexpr int64_t kVirtualStartMs = 1767225600000;  // 2026-01-01 00:00 UTC, as headless runs
// Also bounds the wait after an item is pressed, and four times this bounds the tail of a replay.
constexpr int kAfterRecallFrames = 10000;           // a recalled volley is home long before this
constexpr int kControlFired = 2;
constexpr int kSpeedButton = 49;
constexpr int kRecallButton = 48;

pf::NullAudio quietAudio;  // outlives the sound bank, which keeps using it to the end

// A relative path is joined to the working directory; if that cannot be read, the path comes back
// as it was given.
std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

// A map file in either form: the binary one the game reads, or the text form of hand-made
// stages and fixtures.
bool ReadAnyStageMap(const std::string& path, StageMap* map, bool* binary, std::string* error) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot read " + path + ": " + strerror(errno);
        return false;
    }
    std::string bytes;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    fclose(f);
    std::string binaryWhy, textWhy;
    *binary = ParseStageMap(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), map,
                            &binaryWhy);
    // The text parser runs only when the binary one has refused the bytes, so *binary tells which
    // of the two filled the map. Both reasons are kept because either form may have been meant.
    if (*binary || ParseStageMapText(bytes, map, &textWhy)) return true;
    *error = path + ": neither a binary map (" + binaryWhy + ") nor a text map (" + textWhy + ")";
    return false;
}

// The game reads binary maps only, so a text map is played from a binary copy.
bool WriteTemporaryMap(const StageMap& map, std::string* path, std::string* error) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamble-sim-XXXXXX";
    // mkstemp creates the file and writes the real name over the X's, so from here on the pattern
    // is the path.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        *error = std::string("cannot make a temporary map file: ") + strerror(errno);
        return false;
    }
    close(fd);
    *path = pattern;
    // The path is handed out before this write, so the destructor removes the file even when the
    // write fails.
    return WriteStageMapFile(pattern, map, error);
}

// Nine significant digits are enough to tell any two floats apart, and short values stay short:
// 0.5 is written as 0.5.
void AppendNumber(std::string* out, double v) {
    char text[32];
    snprintf(text, sizeof text, "%.9g", v);
    *out += text;
}

}  // namespace

std::string SimResourceFolder(const SimOptions& options) {
    return options.resourceDir.empty() ? DefaultResourceFolder() : options.resourceDir;
}

// With --map this returns before the resource folder is looked at.
int CheckSimResources(const SimOptions& options) {
    if (!options.mapFile.empty()) return 0;
    const std::string folder = SimResourceFolder(options);
    return ReportResourceFault("tamble-sim", folder, FindStageMapFault(folder, options.stage));
}

Simulator::Simulator() = default;

// The body runs before the members are destroyed, so g_Proc is cleared while the game it points at
// still exists.
Simulator::~Simulator() {
    if (trace_) fclose(trace_);
    if (!temporaryMap_.empty()) unlink(temporaryMap_.c_str());
    g_Proc = nullptr;
}

// Every failure returns before the audio, the clock and the game's globals are set up. After a
// false return there is no game, so nothing else may be called but the destructor.
bool Simulator::Start(const SimOptions& options, std::string* error) {
    options_ = options;
    pf::FileUtils& files = pf::FileUtils::get();
    std::string mapPath;
    // The game reads what it is given as it is; a broken map is better told than played.
    StageMap check;
    if (options.mapFile.empty()) {
        files.setResourceRoot(SimResourceFolder(options));
        char relative[32];
        snprintf(relative, sizeof relative, resources::kMapFormat, options.stage);
        mapPath = files.fullPathForFilename(relative);
        if (!ReadStageMapFile(mapPath, &check, error)) return false;
    } else {
        mapPath = Absolute(options.mapFile);
        bool binary = false;
        if (!ReadAnyStageMap(mapPath, &check, &binary, error)) return false;
        if (!binary) {
            if (!WriteTemporaryMap(check, &temporaryMap_, error)) return false;
            mapPath = temporaryMap_;
        }
        // A path of exactly MAP_PATH_LEN characters is refused too, as the terminating null needs
        // a place; a longer one would be cut short by the copy below.
        if (mapPath.size() >= CGame::MAP_PATH_LEN) {
            *error = "the map path is longer than " + std::to_string(CGame::MAP_PATH_LEN - 1);
            return false;
        }
    }

    if (!options.tracePath.empty()) {
        trace_ = fopen(options.tracePath.c_str(), "w");
        if (!trace_) {
            *error = "cannot write the trace " + options.tracePath;
            return false;
        }
    }

    pf::AudioEngine::install(&quietAudio);
    // The clock and the seed are set before the game is built, so whatever it draws or times from
    // its constructor on repeats with the same seed.
    pf::UseVirtualClock(kVirtualStartMs);
    SeedRandom(options.seed);
    g_Util = new CUtil();
    g_Sound = new Sound();
    g_SelectStage = options.stage;
    g_Coin = startCoins_ = options.coins;

    game_ = std::make_unique<CGame>();
    if (!options.mapFile.empty())
        snprintf(game_->mapPath, sizeof game_->mapPath, "%s", mapPath.c_str());
    // g_Proc only borrows the game; game_ owns it.
    g_Proc = game_.get();
    g_ProcState = PROC_GAME;
    game_->Init();
    // As at a process switch: the frame that made the game ends by counting itself.
    g_ProcTimer = g_ProcTimer > 65534 ? 0 : g_ProcTimer + 1;
    while (game_->turnState == CGame::TURN_INTRO) Frame();
    // Frames of the intro are already counted in frames_ and written to the trace.
    return true;
}

bool Simulator::Playing() const {
    return game_->endState == CGame::END_PLAYING;
}

void Simulator::Frame() {
    game_->Process();
    // The timer wraps after 65535: 65534 becomes 65535, and the next frame sets it to 0.
    g_ProcTimer = g_ProcTimer > 65534 ? 0 : g_ProcTimer + 1;
    pf::AdvanceVirtualFrame(kFramesPerSecond);
    ++frames_;
    // Traced after the count, so the first line of a trace is frame 1 and shows the state that
    // frame left.
    if (trace_) TraceFrame();
}

namespace {

// Sum of the blocks' points and the balls: it stays the same while a volley hits nothing.
long Progress(const CGame& g) {
    long sum = g.ballCount;
    for (int r = 0; r < CGame::ROWS; ++r)
        for (int c = 0; c < CGame::COLS; ++c) sum += g.board[r][c].hp;
    return sum;
}

}  // namespace

// False covers three cases: the game was not ready, the touch fired nothing, or the volley did not
// end after its recall. A caller tells a harmless refusal from the last by whether the game is
// still in TURN_READY.
bool Simulator::Turn(int x, int y, int patience) {
    CGame& g = *game_;
    if (g.turnState != CGame::TURN_READY) return false;
    g.TouchIn(x, y, 0);
    g.TouchOut(x, y, 0);
    // The release changes the state at once, with no frame between, so a touch that fired nothing
    // is known here and does not count as a turn.
    if (g.turnState != CGame::TURN_VOLLEY) return false;
    ++turns_;
    // One press for each doubling: speed 1 sends none, 2 sends one and 4 sends two.
    for (int s = 1; s < options_.speed; s *= 2)
        g.SendMess(MESS_CONTROL, kSpeedButton, kControlFired, 0);

    int volleyFrames = 0;
    // -1 until the recall is pressed, then the frames since; this also keeps the button from being
    // pressed twice.
    int afterRecall = -1;
    long progress = Progress(g);
    int still = 0;
    while (g.turnState != CGame::TURN_READY) {
        Frame();
        if (g.turnState == CGame::TURN_VOLLEY && afterRecall < 0) {
            const long now = Progress(g);
            // Counts unchanged frames in a row: with a patience of 90, a hit on frame 89 starts
            // the count again from 0.
            still = now == progress ? still + 1 : 0;
            progress = now;
            // The increment stands first so that it happens on each volley frame. The default of
            // 1800 frames is 60 seconds of virtual time.
            if (++volleyFrames >= options_.recallAfter || (patience > 0 && still >= patience)) {
                g.SendMess(MESS_CONTROL, kRecallButton, kControlFired, 0);
                afterRecall = 0;
                ++recalls_;
            }
        }
        if (afterRecall >= 0 && ++afterRecall > kAfterRecallFrames) {
            fprintf(stderr, "tamble-sim: turn %d did not end after its recall\n", turns_);
            return false;
        }
    }
    return true;
}

void Simulator::Run() {
    for (const SimShot& shot : options_.shots) {
        if (!Playing() || turns_ >= options_.maxTurns) break;
        if (!Turn(shot.x, shot.y)) {
            fprintf(stderr, "tamble-sim: no volley from the shot %d,%d\n", shot.x, shot.y);
            // A shot that fired nothing is skipped while the game can still aim; in any other
            // state the later shots could not be fired either.
            if (game_->turnState != CGame::TURN_READY) return;
        }
    }
    // The player model wins over the bot when both are asked for. The turn limit is shared, as
    // turns_ already holds the scripted shots.
    if (!options_.player.empty()) {
        PlayAsPerson();
        return;
    }
    if (!options_.bot) return;
    Bot bot;
    while (Playing() && turns_ < options_.maxTurns) {
        int x = 0, y = 0;
        bot.ChooseShot(*game_, &x, &y);
        if (!Turn(x, y)) {
            fprintf(stderr, "tamble-sim: the bot's shot %d,%d made no volley\n", x, y);
            // A refused shot does not raise turns_, so trying on could loop without end.
            return;
        }
    }
}

void Simulator::PressAndWait(int control) {
    game_->SendMess(MESS_CONTROL, control, kControlFired, 0);
    // The free extra balls are paid by an advertisement, watched to its end.
    if (control == CGame::ID_EXTRA_BALLS && g_AdType == 1 && g_bFreeBall == 1)
        game_->SendMess(MESS_AD_REWARD, 0, 0, 0);
    // Ends at once if the press did not put the game into TURN_WAIT. The wait can also run out, so
    // callers check the state afterwards.
    for (int i = 0; i < kAfterRecallFrames && game_->turnState == CGame::TURN_WAIT; ++i) Frame();
}

void Simulator::UseItems() {
    const int before = g_Coin;
    if (g_bFreeBall == 1) {
        PressAndWait(CGame::ID_EXTRA_BALLS);
        // A use counts only if the press really used up the free offer, that is, the flag went
        // from 1 to 0.
        extraBallUses_ += g_bFreeBall == 0;
    }
    // Checked afresh, because the extra balls may have left the game ended or not ready.
    if (g_Coin >= CGame::ITEM_PRICE && Playing() && game_->turnState == CGame::TURN_READY) {
        PressAndWait(CGame::ID_LIGHTNING);
        lightnings_ += g_Coin < before;
    }
    // The net fall in coins: going from 300 to 200 adds 100.
    coinsSpent_ += before - g_Coin;
}

void Simulator::PlayAsPerson() {
    // The profile is dereferenced directly, so the player option must name a known one by now.
    Person person(*FindPersonProfile(options_.player), options_.seed);
    while (Playing() && turns_ < options_.maxTurns) {
        if (game_->warningLevel >= 3) {
            ++warnings_;
            UseItems();
            // An item can end the stage or leave it unready, and then there is no shot to choose.
            if (!Playing() || game_->turnState != CGame::TURN_READY) break;
        }
        int x = 0, y = 0;
        person.ChooseShot(*game_, &x, &y);
        if (!Turn(x, y, person.profile().patienceFrames)) {
            fprintf(stderr, "tamble-sim: the player's shot %d,%d made no volley\n", x, y);
            return;
        }
    }
}

bool Simulator::RunReplay(const Replay& replay, std::string* error) {
    CGame& g = *game_;
    // Counted from the frames already run: after 60 intro frames, a last move at frame 900 gives
    // 60 + 900 + 40000 = 40960. A replay with no moves adds 0 for the move.
    const int64_t limit = frames_ + (replay.count ? replay.events[replay.count - 1].frame : 0) +
                          kAfterRecallFrames * 4;
    while (ReplayPending() || g.turnState != CGame::TURN_READY) {
        if (!ReplayFault().empty()) break;
        if (frames_ > limit) {
            *error = "the stage did not come back to aiming after the last move";
            return false;
        }
        Frame();
    }
    // The replay makes its moves without Turn, so the turn count comes from the recording.
    turns_ = RecordedReplay().turns;
    if (!ReplayFault().empty()) {
        *error = ReplayFault();
        return false;
    }
    const int end = g.endState == CGame::END_CLEAR  ? Replay::CLEAR
                    : g.endState == CGame::END_OVER ? Replay::OVER
                                                    : Replay::PLAYING;
    // End, score and turns must all agree; a difference in one is enough to fail the replay.
    if (end != replay.end || g.score != replay.score || turns_ != replay.turns) {
        *error = "it says " + ReplayEndText(replay.end, replay.score, replay.turns) +
                 " but played " + ReplayEndText(end, g.score, turns_);
        return false;
    }
    return true;
}

bool Simulator::WriteRecord(const std::string& path, std::string* error) const {
    // Static storage, not the stack; each call overwrites the same record.
    static Replay record;
    record = RecordedReplay();
    record.end = game_->endState == CGame::END_CLEAR  ? Replay::CLEAR
                 : game_->endState == CGame::END_OVER ? Replay::OVER
                                                      : Replay::PLAYING;
    record.score = game_->score;
    // Formatted before the file is opened, so a recording that is too long leaves an existing file
    // untouched.
    const std::string text = FormatReplay(record);
    if (text.empty()) {
        *error = "the stage took more than " + std::to_string(Replay::EVENT_MAX) +
                 " moves: no replay written";
        return false;
    }
    FILE* f = fopen(path.c_str(), "w");
    bool ok = f && fputs(text.c_str(), f) >= 0;
    // fclose comes first so that the file is closed even after a failed write, and its result
    // counts because buffered text may only reach the disk here.
    if (f) ok = fclose(f) == 0 && ok;
    if (!ok) {
        *error = "cannot write the replay " + path;
        return false;
    }
    return true;
}

std::string Simulator::ResultJson() const {
    std::string out = GameResultJson(*game_, turns_, frames_);
    if (!options_.stats) return out;
    out.pop_back();  // the closing brace: the driver's own counts follow
    // Earned is the change in coins plus what was spent: starting with 300, spending 100 and
    // ending with 250 gives 250 - 300 + 100 = 50.
    out += ",\"warnings\":" + std::to_string(warnings_) +
           ",\"recalls\":" + std::to_string(recalls_) +
           ",\"lightnings\":" + std::to_string(lightnings_) +
           ",\"extraBallUses\":" + std::to_string(extraBallUses_) +
           ",\"coinsEarned\":" + std::to_string(g_Coin - startCoins_ + coinsSpent_) + "}";
    return out;
}

// Writes one JSON object per line, with each ball as [x, y, state].
void Simulator::TraceFrame() {
    const CGame& g = *game_;
    std::string line = "{\"frame\":" + std::to_string(frames_) +
                       ",\"turn\":" + std::to_string(g.turnState) +
                       ",\"end\":" + std::to_string(g.endState) +
                       ",\"score\":" + std::to_string(g.score) + ",\"launcher\":[";
    AppendNumber(&line, g.launchX);
    line += ',';
    AppendNumber(&line, g.launchY);
    line += "],\"balls\":[";
    // Outside a volley the ball list is written empty.
    const int n = g.turnState == CGame::TURN_VOLLEY ? g.volleyCount : 0;
    for (int i = 0; i < n; ++i) {
        const CGame::Ball& b = g.balls[i];
        if (i) line += ',';
        line += '[';
        AppendNumber(&line, b.x);
        line += ',';
        AppendNumber(&line, b.y);
        line += ',' + std::to_string(b.state) + ']';
    }
    line += "]}\n";
    fputs(line.c_str(), trace_);
}
