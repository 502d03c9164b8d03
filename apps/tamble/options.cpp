/*
 * Declares the command line once, for both parsing and the help text, and turns the arguments into
 * AppOptions. Screen size, shots and seed are first read as text into Raw, where validators can
 * refuse them with a message of their own. ParseOptions then converts the accepted texts and
 * checks the rules that join several options. Results are gathered in a local copy and handed over
 * only on success.
 */
#include "options.h"

#include "command_line.h"
#include "title/title.h"
#include "util/parse_number.h"

namespace {

// Shared by the parser, the help text and the error message, so that all three state the same
// limits.
constexpr int kScreenMin = 240;
constexpr int kScreenMax = 8192;

// Splits at the first 'x' and checks both sides before writing either: "1080x2340" gives 1080 and
// 2340, while "100x2340" fails on the width and leaves *w and *h as they were.
bool ParseSize(const std::string& text, int* w, int* h) {
    const size_t x = text.find('x');
    long a, b;
    if (x == std::string::npos ||
        !ParseWholeNumber(text.substr(0, x), kScreenMin, kScreenMax, &a) ||
        !ParseWholeNumber(text.substr(x + 1), kScreenMin, kScreenMax, &b))
        return false;
    *w = static_cast<int>(a);
    *h = static_cast<int>(b);
    return true;
}

// Splits at the first colon, so the path may hold more of them: "89:out:a.png" is frame 89 and
// "out:a.png". "89:" has nothing after the colon and is refused. The upper limit keeps the frame
// within an int.
bool ParseShot(const std::string& text, Shot* shot) {
    const size_t colon = text.find(':');
    long frame = 0;
    if (colon == std::string::npos || colon + 1 >= text.size() ||
        !ParseWholeNumber(text.substr(0, colon), 0, 100000000, &frame))
        return false;
    shot->frame = static_cast<int>(frame);
    shot->path = text.substr(colon + 1);
    return true;
}

// Texts the options are read into before they are checked as a whole.
struct Raw {
    // Stays empty when the option is absent, which leaves the default size of AppOptions in place.
    std::string screen;
    std::vector<std::string> shots;
    std::string seed;
};

// The options are bound to the fields of `o` and `raw` by address, so both must outlive every use
// of `app`.
void Define(CLI::App& app, AppOptions* o, Raw* raw) {
    cli::Configure(app);
    app.footer(
        "A window run needs a display; without one, run headless:\n"
        "  tamble --headless --frames 90 --shot 89:shot.png\n"
        "Exit codes: 0 done, 1 a run that failed, 2 bad arguments, 3 no display.");
    // The emptied description keeps the help from listing the allowed values a second time beside
    // the type name.
    app.add_option("--lang", o->lang, "the phone's language (default: from LANG)")
        ->check(CLI::IsMember({"ko", "en"}).description(""))
        ->type_name("ko|en");
    app.add_option("--screen", raw->screen,
                   "the physical screen the host reports (default 1080x1920), W and H from " +
                       std::to_string(kScreenMin) + " to " + std::to_string(kScreenMax))
        ->type_name("WxH")
        ->check(CLI::Validator(
            [](std::string& text) {
                // A validator answers with an empty string for good text and the message
                // otherwise. The numbers are dropped here; ParseOptions converts the text again.
                int w, h;
                if (ParseSize(text, &w, &h)) return std::string();
                return "\"" + text + "\" is not WxH with W and H from " +
                       std::to_string(kScreenMin) + " to " + std::to_string(kScreenMax) +
                       ", for example 1080x2340";
            },
            "", "screen size"));
    app.add_option("--data", o->dataDir,
                   "the writable folder (default ~/.local/share/vorel-tamble/; a fresh temporary "
                   "one for headless and --unlock-stages runs)")
        ->type_name("DIR");
    app.add_option("--cloud", o->cloudDir,
                   "the cloud save slots' folder (default TAMBLE_CLOUD_DIR or settings.cfg, else "
                   "~/.local/share/vorel-tamble/cloud/; a fresh temporary one with a temporary "
                   "data folder)")
        ->type_name("DIR");
    app.add_option("--res", o->resourceDir, "the built assets (default ../res beside the program)")
        ->type_name("DIR");
    app.add_option("--server", o->server,
                   "the game server, https://host[:port] (default TAMBLE_SERVER or settings.cfg; "
                   "else Korean mode runs its own)")
        ->type_name("URL");
    app.add_option("--match", o->match,
                   "the game server whose relay finds an opponent, https://host[:port] (default "
                   "TAMBLE_MATCH or match_server= in settings.cfg)")
        ->type_name("URL");
    app.add_option("--room", o->room,
                   "the match room to meet in: up to 32 letters, digits, '-', '_', '.' (default: "
                   "the next free opponent)")
        ->type_name("NAME");
    // The upper limit is the largest 32-bit unsigned value, so the later cast to unsigned loses
    // nothing.
    app.add_option("--seed", raw->seed,
                   "seed of the C library generator (headless default 1; the window: the time)")
        ->type_name("N")
        ->check(cli::WholeNumber(0, 4294967295LL));
    app.add_option("--log", o->logPath, "also append the log to FILE")->type_name("FILE");
    app.add_flag("--verbose", o->verbose,
                 "log everything, not only what a player or operator needs");
    // Starting at 1 leaves 0 free to mean "not given", which ParseOptions and RunHeadless both
    // test for.
    app.add_option("--frames", o->frames,
                   "frames to run (headless: required; the window stops after N)")
        ->type_name("N")
        ->check(cli::WholeNumber(1, 100000000));
    app.add_option("--shot", raw->shots, "save frame FRAME (from 0) as a PNG; repeatable")
        ->type_name("FRAME:FILE.png")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(CLI::Validator(
            [](std::string& text) {
                Shot shot;
                if (ParseShot(text, &shot)) return std::string();
                return "\"" + text + "\" is not FRAME:FILE.png";
            },
            "", "shot"));
    app.add_flag("--headless", o->headless, "draw off-screen with a virtual clock and a fixed seed")
        ->group("Headless runs");
    app.add_option("--input", o->inputPath, "the touch script")
        ->type_name("FILE")
        ->group("Headless runs");
    app.add_option("--dump-state", o->dumpStatePath,
                   "at the end, write the shared state (and the game's, on its screen) as JSON")
        ->type_name("FILE")
        ->group("Headless runs");
    app.add_option("--replay", o->replayPath,
                   "play this replay: its stage from the title, its moves (headless: to its end "
                   "unless --frames)")
        ->type_name("FILE");
    // Here too 0 is refused on the command line because it stands for "off" in AppOptions.
    app.add_option("--unlock-stages", o->unlockStages,
                   "stages 1 to N can be chosen in this run; never saved")
        ->type_name("N")
        ->check(cli::WholeNumber(1, CTitle::STAGE_COUNT))
        ->group("Developer");
}

}  // namespace

// The targets are throwaway: nothing is parsed, and the defaults only give Define something to
// bind to.
std::string HelpText() {
    AppOptions o;
    Raw raw;
    CLI::App app(
        "tamble: the game in a desktop window, or headless for tests, screenshots and "
        "bots.",
        "tamble");
    Define(app, &o, &raw);
    return app.help();
}

// On any false return *options is left untouched.
bool ParseOptions(const std::vector<std::string>& args, AppOptions* options, std::string* error) {
    AppOptions o;
    Raw raw;
    CLI::App app("", "tamble");
    Define(app, &o, &raw);
    if (!cli::Parse(app, args, &o.help, error)) return false;
    // The result is not tested because the --screen validator runs the same ParseSize on this
    // text; the shots below rely on ParseShot in the same way.
    if (!raw.screen.empty()) ParseSize(raw.screen, &o.screenWidth, &o.screenHeight);
    for (const std::string& text : raw.shots) {
        Shot shot;
        ParseShot(text, &shot);
        o.shots.push_back(shot);
    }
    // Reading the seed as text tells "--seed 0" from no seed at all: the first sets seedGiven, the
    // second does not.
    if (!raw.seed.empty()) {
        o.seed = static_cast<unsigned>(std::stoul(raw.seed));
        o.seedGiven = true;
    }
    // Help is answered before the rules below, so "--headless --help" works without --frames.
    if (o.help) {
        *options = o;
        return true;
    }
    // A headless run needs some end: a frame count, or a replay that plays out.
    if (o.headless && o.frames == 0 && o.replayPath.empty()) {
        *error = "--headless needs --frames N (or --replay FILE)";
        return false;
    }
    // The dump is made at the end of a headless run, so a window run refuses the option instead of
    // ignoring it.
    if (!o.headless && !o.dumpStatePath.empty()) {
        *error = "--dump-state needs --headless";
        return false;
    }
    *options = o;
    return true;
}
