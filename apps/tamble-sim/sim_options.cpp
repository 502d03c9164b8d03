/*
 * Turns the command line into a SimOptions. Define binds the options to a SimOptions and a Raw,
 * and serves both the help text and the parser, so the two describe the same options. CLI11 checks
 * single values through validators. ParseSimOptions then converts the texts kept in Raw and
 * refuses combinations that do not go together.
 */
#include "sim_options.h"

#include <climits>

#include "command_line.h"
#include "util/parse_number.h"

namespace {

// Splits at the first comma: "320,100" gives x 320 and y 100. The shot is written only when both
// numbers are good, and the limits keep them well inside an int.
bool ParseShot(const std::string& text, SimShot* shot) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    long x = 0, y = 0;
    if (!ParseWholeNumber(text.substr(0, comma), -100000, 100000, &x) ||
        !ParseWholeNumber(text.substr(comma + 1), -100000, 100000, &y))
        return false;
    shot->x = static_cast<int>(x);
    shot->y = static_cast<int>(y);
    return true;
}

// Holds option texts that are converted after CLI11 has finished. An empty seed or stages text
// means that the option was not given and the default stays.
struct Raw {
    std::vector<std::string> shots;
    std::string seed;
    std::string stages;
};

// "A-B" with 1 <= A <= B <= 100000.
bool ParseRange(const std::string& text, int* from, int* to) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos) return false;
    long a = 0, b = 0;
    // "5-20" gives 5 and 20; "20-5" is refused because a > b, and "7" because it has no dash. The
    // outputs are written only on success.
    if (!ParseWholeNumber(text.substr(0, dash), 1, 100000, &a) ||
        !ParseWholeNumber(text.substr(dash + 1), 1, 100000, &b) || a > b)
        return false;
    *from = static_cast<int>(a);
    *to = static_cast<int>(b);
    return true;
}

// CLI11 keeps references to the fields of o and raw, so both must stay alive until app has parsed
// or printed its help.
void Define(CLI::App& app, SimOptions* o, Raw* raw) {
    // Has to come first, so that the options added below take over the shared defaults.
    cli::Configure(app);
    app.footer(
        "Exit codes: 0 played, 1 a missing or bad map, an unwritable trace or record, or a replay "
        "refused or not ending as it says, 2 bad arguments.");
    app.add_option("--stage", o->stage, "stage N: map/N.map of the resource folder")
        ->type_name("N")
        ->check(cli::WholeNumber(1, 100000));
    app.add_option("--map", o->mapFile,
                   "this map file, binary or text form (--stage then only numbers the stage)")
        ->type_name("FILE");
    // Take-all replaces the shared take-last rule for this option; otherwise repeated shots would
    // shrink to the last one.
    app.add_option("--shot", raw->shots, "aim and release at the logical point (x, y); repeatable")
        ->type_name("X,Y")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(CLI::Validator(
            [](std::string& text) {
                // Parsed only to check it. The text is kept, and ParseSimOptions converts it
                // again.
                SimShot shot;
                if (ParseShot(text, &shot)) return std::string();
                return "\"" + text + "\" is not X,Y";
            },
            "", "shot"));
    app.add_option("--speed", o->speed, "press the speed button after each release (default 1)")
        ->type_name("1|2|4")
        ->check(CLI::IsMember({1, 2, 4}).description(""));
    app.add_flag("--bot", o->bot, "after the shots, choose shots until the stage ends");
    app.add_option("--player", o->player,
                   "after the shots, a person plays: aims from the guide, with aim error")
        ->type_name("casual|good")
        ->check(CLI::IsMember({"casual", "good"}).description(""));
    app.add_option("--coins", o->coins, "the player's coins at the start (default 0)")
        ->type_name("N")
        ->check(cli::WholeNumber(0, 1000000000));
    app.add_option("--max-turns", o->maxTurns, "stop after N volleys (default 500)")
        ->type_name("N")
        ->check(cli::WholeNumber(0, INT_MAX));
    // Read as text and limited to UINT_MAX, so the later conversion to unsigned loses nothing.
    app.add_option("--seed", raw->seed, "seed of rand() (default 1)")
        ->type_name("N")
        ->check(cli::WholeNumber(0, UINT_MAX));
    app.add_option("--trace", o->tracePath, "write one JSON line a frame")->type_name("FILE");
    app.add_option("--replay", o->replayPath,
                   "play this replay (its stage and seed) and check that it ends as it says")
        ->type_name("FILE");
    app.add_option("--record", o->recordPath, "write the replay of what was played to FILE")
        ->type_name("FILE");
    app.add_option("--res", o->resourceDir,
                   "the resource folder (default ../res beside the program)")
        ->type_name("DIR");
    app.add_option("--recall-after", o->recallAfter,
                   "recall a volley still flying after F frames (default 1800)")
        ->type_name("F")
        ->check(cli::WholeNumber(1, INT_MAX));
    app.add_flag("--verbose", o->verbose, "log everything, not only what an operator needs");
    app.add_flag("--stats", o->stats,
                 "also print the driver's counts: warnings, recalls, items used, coins earned");
    app.add_flag("--difficulty", o->difficulty,
                 "the difficulty report: every stage with each player model, several seeds");
    app.add_option("--stages", raw->stages, "with --difficulty: stages A to B (default 1-300)")
        ->type_name("A-B")
        ->check(CLI::Validator(
            [](std::string& text) {
                // The two numbers are thrown away here; the same function reads them again after
                // parsing.
                int a = 0, b = 0;
                if (ParseRange(text, &a, &b)) return std::string();
                return "\"" + text + "\" is not A-B";
            },
            "", "range"));
    app.add_option("--seeds", o->seeds, "with --difficulty: seeds a stage and model (default 5)")
        ->type_name("N")
        ->check(cli::WholeNumber(1, 1000));
    app.add_option("--jobs", o->jobs, "with --difficulty: runs at a time (default: processors)")
        ->type_name("N")
        ->check(cli::WholeNumber(1, 256));
    app.add_option("--out", o->outDir,
                   "with --difficulty: the folder of difficulty.txt and difficulty.png")
        ->type_name("DIR");
}

}  // namespace

std::string SimHelpText() {
    // These two only give Define something to bind to; no arguments are parsed into them.
    SimOptions o;
    Raw raw;
    CLI::App app(
        "tamble-sim: plays a stage without screen or sound and prints one JSON object.\n"
        "Give --stage N, --map FILE or both, or --replay FILE; or --difficulty for the report.",
        "tamble-sim");
    Define(app, &o, &raw);
    return app.help();
}

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions* options,
                     std::string* error) {
    // Works on a local copy that is handed over at the end, so the caller's options stay unchanged
    // when parsing fails.
    SimOptions o;
    Raw raw;
    CLI::App app("", "tamble-sim");
    Define(app, &o, &raw);
    if (!cli::Parse(app, args, &o.help, error)) return false;
    // The stage number alone cannot tell whether --stage was typed, so the occurrences are
    // counted.
    o.stageGiven = app.count("--stage") > 0;
    for (const std::string& text : raw.shots) {
        SimShot shot;
        // The validator has already accepted this text, so the result is not tested again.
        ParseShot(text, &shot);
        o.shots.push_back(shot);
    }
    // stoul cannot fail on range here, because the option's check has limited the number to
    // UINT_MAX.
    if (!raw.seed.empty()) o.seed = static_cast<unsigned>(std::stoul(raw.seed));
    if (!raw.stages.empty()) ParseRange(raw.stages, &o.firstStage, &o.lastStage);
    if (o.bot && !o.player.empty()) {
        *error = "give --bot or --player, not both";
        return false;
    }
    // --stage and --seed are not refused with a replay: main overwrites both with the replay's own
    // values.
    if (!o.replayPath.empty() &&
        (o.bot || !o.player.empty() || !o.shots.empty() || !o.mapFile.empty())) {
        *error =
            "--replay plays its own moves on its own stage: no --shot, --bot, --player or --map";
        return false;
    }
    // A replay starts with no coins, so lightning bought with --coins would not play again.
    if (!o.recordPath.empty() && o.coins > 0) {
        *error = "a replay keeps no coins: give --record or --coins, not both";
        return false;
    }
    // Something must say what to play. A map file is enough without a stage, a replay names its
    // own stage, the report uses its range, and help plays nothing.
    if (!o.help && !o.difficulty && !o.stageGiven && o.mapFile.empty() && o.replayPath.empty()) {
        *error = "give --stage N or --map FILE";
        return false;
    }
    *options = o;
    return true;
}
