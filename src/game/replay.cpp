/*
 * Records the stage being played as a list of events and can feed such a list back into the game.
 * ReplayStageStart resets the frame count, puts the generator in place when a playback is armed
 * for this stage, and begins a new recording either way. ReplayFrame then applies the events that
 * are due and advances the count which ReplayShot, ReplayPress and ReplayItem stamp on what they
 * record. FormatReplay and ParseReplay turn a replay into text and back without touching that
 * shared state.
 */
#include "game/replay.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/globals.h"
#include "core/random.h"
#include "game/game.h"
#include "platform/log.h"

namespace {

constexpr char kMagic[] = "tamble-replay";

const char* EndName(int end) {
    return end == Replay::CLEAR ? "clear" : end == Replay::OVER ? "over" : "playing";
}

bool IsItemControl(long id) {
    return id == CGame::ID_LIGHTNING || id == CGame::ID_EXTRA_BALLS || id == CGame::ID_POWER_BALL ||
           id == CGame::ID_CONTINUE_COINS;
}

// Digits after an optional "-": no "+", no spaces, at most 13 digits.
bool ReadNumber(const std::string& word, int64_t lo, int64_t hi, int64_t* out) {
    const bool negative = !word.empty() && word[0] == '-';
    const size_t digits = word.size() - (negative ? 1 : 0);
    // Thirteen digits are enough for DRAWS_MAX and keep v far below the int64_t limit, so the sum
    // cannot overflow. A lone "-" has no digits and fails here.
    if (digits == 0 || digits > 13) return false;
    int64_t v = 0;
    for (size_t i = negative ? 1 : 0; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        v = v * 10 + (word[i] - '0');
    }
    if (negative) v = -v;
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks cause one last round with nothing in it, which this check drops; a blank
        // line so gives no words at all.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The recording of the stage on screen and the replay it plays back.
struct Desk {
    Replay recording;
    Replay playback;
    // Stays set while the replay plays, so that a retry of the same stage plays it again.
    bool armed = false;    // playback waits for its stage
    bool playing = false;  // and plays in it now
    int cursor = 0;
    // Goes up once per ReplayFrame and is the time base of both the recording and the playback.
    int32_t frame = 0;
    // Outlives the stop, so that ReplayFault can still tell the reason afterwards.
    std::string fault;
};

Desk& TheDesk() {
    static Desk desk;  // 48 KB: kept out of the stack and of CGame, which the bot copies
    return desk;
}

// Ends the playback for good: with armed cleared too, a retry of the stage does not start it
// again.
void Refuse(Desk& d, const std::string& why) {
    d.fault = why;
    d.playing = false;
    d.armed = false;
    pf::Log("replay: %s; the replay stops", why.c_str());
}

// Plays one event through the game's own calls. A shot that cannot be made stops the whole replay,
// since all that follows would differ; a speed or recall press outside a volley is just passed
// over.
void Apply(Desk& d, CGame& game, const ReplayEvent& e) {
    switch (e.kind) {
        case ReplayEvent::SHOT:
            if (game.turnState != CGame::TURN_READY || game.endState != CGame::END_PLAYING) {
                Refuse(d, "the shot of frame " + std::to_string(e.frame) +
                              " finds the game not ready to aim");
                return;
            }
            // Brings the generator to the draw count the shot was recorded with, so that the
            // volley gets the same random numbers. With 2000 recorded and 1990 made, ten are
            // skipped; with 2005 made there is no way back, and the replay stops.
            if (!SkipRandomTo(static_cast<uint64_t>(e.draws))) {
                Refuse(d, "the shot of frame " + std::to_string(e.frame) +
                              " was made before this game's own draws");
                return;
            }
            game.PlayShot(e.x, e.y);
            break;
        case ReplayEvent::SPEED:
            if (game.turnState == CGame::TURN_VOLLEY) game.SpeedUp();
            break;
        case ReplayEvent::RECALL:
            if (game.turnState == CGame::TURN_VOLLEY) game.MakeGetBall();
            break;
        case ReplayEvent::ITEM:
            game.PlayItem(e.x);
            break;
    }
}

}  // namespace

bool Replay::Add(const ReplayEvent& event) {
    if (count >= EVENT_MAX) {
        // The log line comes once, at the first refused event, as full then stays set. The events
        // already held are kept.
        if (!full)
            pf::Log("replay: more than %d moves in stage %d, not recorded", EVENT_MAX, stage);
        full = true;
        return false;
    }
    events[count++] = event;
    return true;
}

std::string FormatReplay(const Replay& r) {
    // A recording that lost an event would play differently, so it gets no text.
    if (r.full) return {};
    std::string out;
    // The longest text written here is the three header records together, at most 71 characters
    // with the widest numbers, so nothing is cut.
    char line[96];
    snprintf(line, sizeof line, "%s %d\nstage %d\nseed %u %lld\n", kMagic, Replay::VERSION, r.stage,
             r.seed, static_cast<long long>(r.startDraws));
    out += line;
    for (int i = 0; i < r.count; ++i) {
        const ReplayEvent& e = r.events[i];
        switch (e.kind) {
            case ReplayEvent::SHOT:
                snprintf(line, sizeof line, "shot %d %d %d %lld\n", e.frame, e.x, e.y,
                         static_cast<long long>(e.draws));
                break;
            case ReplayEvent::SPEED:
                snprintf(line, sizeof line, "speed %d\n", e.frame);
                break;
            case ReplayEvent::RECALL:
                snprintf(line, sizeof line, "recall %d\n", e.frame);
                break;
            case ReplayEvent::ITEM:
                snprintf(line, sizeof line, "item %d %d\n", e.frame, e.x);
                break;
        }
        out += line;
    }
    snprintf(line, sizeof line, "end %s %d %d\n", EndName(r.end), r.score, r.turns);
    return out + line;
}

// Works through the text line by line, with flags that enforce the order: the header, then stage
// and seed in either order, then the events, then the end. The result is copied to *out only after
// everything has passed, so a failed parse leaves the caller's replay as it was.
bool ParseReplay(const std::string& text, Replay* out, std::string* error) {
    if (text.size() > Replay::TEXT_MAX) {
        *error = "longer than " + std::to_string(Replay::TEXT_MAX) + " bytes: not a replay";
        return false;
    }
    static Replay r;  // 24 KB; parses run on the main thread
    // The static object still holds the previous parse, so it is reset first.
    r = Replay();
    int lineNo = 0;
    bool started = false, haveStage = false, haveSeed = false, ended = false;
    int32_t lastFrame = 0;
    int64_t lastDraws = 0;
    size_t pos = 0;
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        // For a last line without a newline this lands one past the size, which ends the loop.
        pos = eol + 1;
        // Skipped lines count as well, so an error names the line within the whole text,
        // invitation included.
        ++lineNo;
        // Accepts text with CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> w = Words(line);
        if (!started) {
            if (w.empty() || w[0] != kMagic) continue;  // the invitation before it
            int64_t version = 0;
            if (w.size() != 2 || !ReadNumber(w[1], 0, 1000000, &version))
                return fail("the version is not a number");
            if (version != Replay::VERSION)
                return fail("a replay of version " + w[1] + "; this game plays version " +
                            std::to_string(Replay::VERSION));
            started = true;
            continue;
        }
        if (w.empty()) continue;
        if (ended) return fail("\"" + w[0] + "\" after the end");
        const std::string& key = w[0];
        int64_t n[4] = {};
        // Reads exactly count numbers after the key into n; a missing or extra word fails. Limits
        // shorter than four, such as {1}, are filled up with zeros that are not looked at.
        auto numbers = [&](size_t count, const int64_t(&lo)[4], const int64_t(&hi)[4]) {
            if (w.size() != count + 1) return false;
            for (size_t i = 0; i < count; ++i)
                if (!ReadNumber(w[i + 1], lo[i], hi[i], &n[i])) return false;
            return true;
        };
        if (key == "stage") {
            if (haveStage || !numbers(1, {1}, {STAGE_COUNT}))
                return fail("stage takes one stage number, 1 to " + std::to_string(STAGE_COUNT));
            r.stage = static_cast<int>(n[0]);
            haveStage = true;
            continue;
        }
        if (key == "seed") {
            if (haveSeed || !numbers(2, {0, 0}, {UINT32_MAX, Replay::DRAWS_MAX}))
                return fail("seed takes the seed and the draws before the stage");
            r.seed = static_cast<unsigned>(n[0]);
            // The starting draws are also the floor for the first shot: after "seed 3 2000" a shot
            // with 1999 draws is refused.
            r.startDraws = lastDraws = n[1];
            haveSeed = true;
            continue;
        }
        if (!haveStage || !haveSeed) return fail("the stage and the seed come first");
        if (key == "end") {
            if (w.size() != 4) return fail("end takes how it ended, the score and the volleys");
            if (w[1] == "clear") {
                r.end = Replay::CLEAR;
            } else if (w[1] == "over") {
                r.end = Replay::OVER;
            } else if (w[1] == "playing") {
                r.end = Replay::PLAYING;
            } else {
                return fail("the end is clear, over or playing, not \"" + w[1] + "\"");
            }
            int64_t score = 0, turns = 0;
            // The volleys share the limit of the events, because each counted volley is also a
            // recorded shot.
            if (!ReadNumber(w[2], 0, INT32_MAX, &score) ||
                !ReadNumber(w[3], 0, Replay::EVENT_MAX, &turns))
                return fail("end takes how it ended, the score and the volleys");
            r.score = static_cast<int>(score);
            r.turns = static_cast<int>(turns);
            ended = true;
            continue;
        }
        ReplayEvent e;
        if (key == "shot") {
            if (!numbers(
                    4, {0, -Replay::POINT_MAX, -Replay::POINT_MAX, 0},
                    {Replay::FRAME_MAX, Replay::POINT_MAX, Replay::POINT_MAX, Replay::DRAWS_MAX}))
                return fail("shot takes a frame, x and y (logical pixels) and the draws");
            if (n[3] < lastDraws) return fail("the draws go back");
            e.kind = ReplayEvent::SHOT;
            e.x = static_cast<int32_t>(n[1]);
            e.y = static_cast<int32_t>(n[2]);
            e.draws = lastDraws = n[3];
        } else if (key == "speed" || key == "recall") {
            if (!numbers(1, {0}, {Replay::FRAME_MAX})) return fail(key + " takes a frame");
            e.kind = key == "speed" ? ReplayEvent::SPEED : ReplayEvent::RECALL;
        } else if (key == "item") {
            // The range only keeps the number small; IsItemControl decides which ids pass.
            if (!numbers(2, {0, 0}, {Replay::FRAME_MAX, 100}) || !IsItemControl(n[1]))
                return fail("item takes a frame and 43, 44, 45 or 51");
            e.kind = ReplayEvent::ITEM;
            e.x = static_cast<int32_t>(n[1]);
        } else {
            return fail("\"" + key + "\" is not a record of a replay");
        }
        e.frame = static_cast<int32_t>(n[0]);
        // Equal frames are allowed, as with a shot and a speed press both at frame 40; they play
        // in the order of the text.
        if (e.frame < lastFrame) return fail("the frames go back");
        lastFrame = e.frame;
        if (!r.Add(e)) return fail("more than " + std::to_string(Replay::EVENT_MAX) + " moves");
    }
    if (!started) {
        *error = "no \"tamble-replay\" line: not a replay";
        return false;
    }
    // The end record is required so that a text cut off at a line break is not taken for a whole
    // replay.
    if (!ended) {
        *error = "line " + std::to_string(lineNo) + ": cut short, no end record";
        return false;
    }
    *out = r;
    return true;
}

bool ReadReplayFile(const std::string& path, Replay* replay, std::string* error) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot read the replay " + path + ": " + strerror(errno);
        return false;
    }
    std::string text;
    char chunk[4096];
    size_t n;
    // Stops once the text is over the limit, so at most one chunk more than TEXT_MAX is held;
    // ParseReplay then refuses it by its length.
    while (text.size() <= Replay::TEXT_MAX && (n = fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    // fread gives 0 both at the end of the file and on an error, so the stream is asked which it
    // was before it is closed.
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) {
        *error = "cannot read the replay " + path;
        return false;
    }
    std::string why;
    if (!ParseReplay(text, replay, &why)) {
        *error = path + ": " + why;
        return false;
    }
    return true;
}

std::string ReplayEndText(int end, int score, int turns) {
    const char* how = end == Replay::CLEAR  ? "a clear"
                      : end == Replay::OVER ? "a game over"
                                            : "a stage unfinished";
    return std::string(how) + " with " + std::to_string(score) + " points in " +
           std::to_string(turns) + " volleys";
}

// Only arms a copy of the replay: nothing plays until ReplayStageStart runs for its stage. A
// playback already under way ends here.
void PlayReplay(const Replay& replay) {
    Desk& d = TheDesk();
    d.playback = replay;
    d.armed = true;
    d.playing = false;
    d.fault.clear();
}

void StopReplay() {
    Desk& d = TheDesk();
    d.armed = d.playing = false;
}

// Stays true after the last event has been played, until the replay is stopped or replaced or a
// stage starts without it; ReplayPending tells whether moves are left.
bool ReplayPlaying() {
    return TheDesk().playing;
}

bool ReplayPending() {
    const Desk& d = TheDesk();
    return d.playing && d.cursor < d.playback.count;
}

const std::string& ReplayFault() {
    return TheDesk().fault;
}

const Replay& RecordedReplay() {
    return TheDesk().recording;
}

void ReplayStageStart(CGame&) {
    Desk& d = TheDesk();
    d.frame = 0;
    d.cursor = 0;
    // Decided afresh at each stage start. A start of any other stage disarms the replay below, so
    // coming back to its stage later does not play it.
    d.playing = d.armed && d.playback.stage == g_SelectStage;
    if (d.playing) {
        // As where the recording began; the draws of the screens before do not matter.
        SeedRandom(d.playback.seed);
        SkipRandomTo(static_cast<uint64_t>(d.playback.startDraws));
        d.fault.clear();
    } else {
        d.armed = false;
    }
    d.recording = Replay();
    d.recording.stage = g_SelectStage;
    // Read after the seeding above, so a recording made during a playback begins at the same seed
    // and draws as the replay.
    d.recording.seed = GetRandomPosition().seed;
    d.recording.startDraws = static_cast<int64_t>(GetRandomPosition().draws);
}

void ReplayFrame(CGame& game) {
    Desk& d = TheDesk();
    // Several events can fall due in one frame. The cursor moves on before Apply runs, and a
    // refusal clears playing, which ends the loop.
    while (d.playing && d.cursor < d.playback.count && d.playback.events[d.cursor].frame <= d.frame)
        Apply(d, game, d.playback.events[d.cursor++]);
    // Counted after the due events: an input that arrives between the first and second call is
    // stamped 1, and in a playback the second call plays it.
    ++d.frame;
}

void ReplayShot(int x, int y) {
    Desk& d = TheDesk();
    ReplayEvent e;
    e.kind = ReplayEvent::SHOT;
    e.frame = d.frame;
    e.x = x;
    e.y = y;
    // Has to be read before the volley makes draws of its own, since Apply brings the generator to
    // this count and only then plays the shot.
    e.draws = static_cast<int64_t>(GetRandomPosition().draws);
    // A shot the full table refuses is not counted, so turns matches the shots in the recording.
    if (d.recording.Add(e)) ++d.recording.turns;
}

void ReplayPress(ReplayEvent::Kind kind) {
    Desk& d = TheDesk();
    ReplayEvent e;
    e.kind = kind;
    e.frame = d.frame;
    d.recording.Add(e);
}

void ReplayItem(int control) {
    Desk& d = TheDesk();
    ReplayEvent e;
    e.kind = ReplayEvent::ITEM;
    e.frame = d.frame;
    e.x = control;
    d.recording.Add(e);
    // The stage goes on after a game over, so the end noted before no longer holds; the next
    // ReplayEnd sets it again.
    if (control == CGame::ID_CONTINUE_COINS) d.recording.end = Replay::PLAYING;
}

void ReplayEnd(const CGame& game, int end) {
    Replay& r = TheDesk().recording;
    r.end = end;
    r.score = game.score;
}
