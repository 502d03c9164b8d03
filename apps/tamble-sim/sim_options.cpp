#include "sim_options.h"

#include <climits>

#include "util/parse_number.h"

namespace {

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

bool Fail(std::string* error, const char* why) {
    *error = why;
    return false;
}

}  // namespace

const char* SimUsageText() {
    return "usage: tamble-sim (--stage N | --map FILE) [--shot X,Y]... [--speed 1|2|4] [--bot]\n"
           "                  [--max-turns N] [--seed N] [--trace FILE] [--res DIR]\n"
           "                  [--recall-after FRAMES]\n"
           "Plays a stage without screen or sound and prints one JSON object.\n"
           "  --stage N            stage N from the resource folder's map/N.map\n"
           "  --map FILE           this map file (--stage then only numbers the stage)\n"
           "  --shot X,Y           aim and release at the logical point (x, y); repeatable\n"
           "  --speed 1|2|4        press the speed button after each release (default 1)\n"
           "  --bot                after the shots, choose shots until the stage ends\n"
           "  --max-turns N        stop after N volleys (default 500)\n"
           "  --seed N             seed of rand() (default 1)\n"
           "  --trace FILE         one JSON line a frame\n"
           "  --res DIR            resource folder (default ../res beside the program)\n"
           "  --recall-after F     recall a volley still flying after F frames (default 1800)\n";
}

bool ParseSimOptions(const std::vector<std::string>& args, SimOptions* options,
                     std::string* error) {
    SimOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        long n = 0;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--stage") {
            if (!value(&v)) return false;
            if (!ParseWholeNumber(v, 1, 100000, &n))
                return Fail(error, "--stage takes a stage number");
            o.stage = static_cast<int>(n);
            o.stageGiven = true;
        } else if (a == "--map") {
            if (!value(&o.mapFile)) return false;
        } else if (a == "--res") {
            if (!value(&o.resourceDir)) return false;
        } else if (a == "--shot") {
            if (!value(&v)) return false;
            SimShot shot;
            if (!ParseShot(v, &shot)) return Fail(error, "--shot takes X,Y");
            o.shots.push_back(shot);
        } else if (a == "--speed") {
            if (!value(&v)) return false;
            if (!ParseWholeNumber(v, 1, 4, &n) || n == 3)
                return Fail(error, "--speed takes 1, 2 or 4");
            o.speed = static_cast<int>(n);
        } else if (a == "--max-turns") {
            if (!value(&v)) return false;
            if (!ParseWholeNumber(v, 0, INT_MAX, &n))
                return Fail(error, "--max-turns takes a count");
            o.maxTurns = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!value(&v)) return false;
            if (!ParseWholeNumber(v, 0, UINT_MAX, &n)) return Fail(error, "--seed takes a number");
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--trace") {
            if (!value(&o.tracePath)) return false;
        } else if (a == "--recall-after") {
            if (!value(&v)) return false;
            if (!ParseWholeNumber(v, 1, INT_MAX, &n))
                return Fail(error, "--recall-after takes frames");
            o.recallAfter = static_cast<int>(n);
        } else {
            *error = "unknown option " + a;
            return false;
        }
    }
    if (!o.help && !o.stageGiven && o.mapFile.empty()) {
        *error = "give --stage N or --map FILE";
        return false;
    }
    *options = o;
    return true;
}
