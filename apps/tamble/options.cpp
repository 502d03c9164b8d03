#include "options.h"

#include <cstdlib>

namespace {

bool ParseInt(const std::string& text, long lo, long hi, long* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long value = strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < lo || value > hi) return false;
    *out = value;
    return true;
}

bool ParseSize(const std::string& text, int* w, int* h) {
    const size_t x = text.find('x');
    long a, b;
    if (x == std::string::npos || !ParseInt(text.substr(0, x), 16, 16384, &a) ||
        !ParseInt(text.substr(x + 1), 16, 16384, &b))
        return false;
    *w = static_cast<int>(a);
    *h = static_cast<int>(b);
    return true;
}

}  // namespace

const char* UsageText() {
    return "usage: tamble [--lang ko|en] [--screen WxH] [--data DIR] [--res DIR] [--server URL]\n"
           "              [--seed N] [--log FILE] [--frames N] [--shot FRAME:FILE.png]...\n"
           "       tamble --headless --frames N [--input FILE] [--shot FRAME:FILE.png]...\n"
           "              [--lang ko|en] [--screen WxH] [--data DIR] [--res DIR] [--seed N]\n";
}

bool ParseOptions(const std::vector<std::string>& args, AppOptions* o, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= args.size()) {
                *error = arg + " needs a value";
                return false;
            }
            *out = args[++i];
            return true;
        };
        std::string v;
        long n;
        if (arg == "--help" || arg == "-h") {
            o->help = true;
        } else if (arg == "--headless") {
            o->headless = true;
        } else if (arg == "--frames") {
            if (!value(&v)) return false;
            if (!ParseInt(v, 1, 100000000, &n)) {
                *error = "--frames needs a positive number";
                return false;
            }
            o->frames = static_cast<int>(n);
        } else if (arg == "--input") {
            if (!value(&o->inputPath)) return false;
        } else if (arg == "--shot") {
            if (!value(&v)) return false;
            const size_t colon = v.find(':');
            Shot shot;
            if (colon == std::string::npos || !ParseInt(v.substr(0, colon), 0, 100000000, &n) ||
                colon + 1 >= v.size()) {
                *error = "--shot needs FRAME:FILE.png";
                return false;
            }
            shot.frame = static_cast<int>(n);
            shot.path = v.substr(colon + 1);
            o->shots.push_back(shot);
        } else if (arg == "--lang") {
            if (!value(&o->lang)) return false;
            if (o->lang != "ko" && o->lang != "en") {
                *error = "--lang is ko or en";
                return false;
            }
        } else if (arg == "--screen") {
            if (!value(&v)) return false;
            if (!ParseSize(v, &o->screenWidth, &o->screenHeight)) {
                *error = "--screen needs WxH, for example 1080x2340";
                return false;
            }
        } else if (arg == "--data") {
            if (!value(&o->dataDir)) return false;
        } else if (arg == "--res") {
            if (!value(&o->resourceDir)) return false;
        } else if (arg == "--server") {
            if (!value(&o->server)) return false;
        } else if (arg == "--log") {
            if (!value(&o->logPath)) return false;
        } else if (arg == "--seed") {
            if (!value(&v)) return false;
            if (!ParseInt(v, 0, 4294967295L, &n)) {
                *error = "--seed needs a number";
                return false;
            }
            o->seed = static_cast<unsigned>(n);
            o->seedGiven = true;
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    if (o->headless && o->frames == 0 && !o->help) {
        *error = "--headless needs --frames N";
        return false;
    }
    return true;
}
