// tamble-assets: builds the game's resource folder from code, prints the stage report, and draws
// the gallery and screen previews of the art.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "canvas.h"
#include "command_line.h"
#include "gallery.h"
#include "generator.h"
#include "stage_design.h"

#ifndef TAMBLE_NANUM_DIR
// The default must stay a string literal, because the --fonts help text below joins it to its
// neighbours at compile time.
#define TAMBLE_NANUM_DIR "/usr/share/fonts/truetype/nanum"
#endif

// Fontconfig and Pango keep their caches for the life of the process; under AddressSanitizer
// those would be reported as leaks at exit and fail the build step.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

// The same five words are spelled out again in the --only help and error texts and in the Has
// calls in main, so a new part has to be added in each of those places.
constexpr const char* kParts[] = {"sheets", "pictures", "fonts", "sounds", "maps"};

// The --only list split at commas; false naming the first word that is not a part.
bool SplitParts(const std::string& list, std::vector<std::string>* parts, std::string* bad) {
    std::string word;
    std::stringstream in(list);
    // An empty word between commas, as in "sheets,,maps", is no part and is refused with an empty
    // name. A trailing comma is accepted, since getline finds nothing left to read after it.
    // Repeated words are kept and do no harm, because Has only asks whether a word is present.
    while (std::getline(in, word, ',')) {
        bool known = false;
        for (const char* part : kParts) known = known || word == part;
        if (!known) {
            *bad = word;
            return false;
        }
        parts->push_back(word);
    }
    // An empty list fails too, but without naming a bad word.
    return !parts->empty();
}

bool Has(const std::vector<std::string>& parts, const char* part) {
    return std::find(parts.begin(), parts.end(), part) != parts.end();
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, only, gallery, preview, res, fonts = TAMBLE_NANUM_DIR;
    bool report = false;
    CLI::App app(
        "tamble-assets: builds the game's resource folder from code, prints the stage report, "
        "and draws the gallery and screen previews of the art.",
        "tamble-assets");
    cli::Configure(app);
    app.footer(
        "Give at least one of --out, --report, --gallery and --preview.\n"
        "Exit codes: 0 done, 1 a file that could not be written, 2 bad arguments.");
    app.add_option("--out", out,
                   "write the resource folder (sheets, pictures, fonts, sounds, maps) into DIR")
        ->type_name("DIR");
    app.add_option("--only", only, "with --out: only these of sheets,pictures,fonts,sounds,maps")
        ->type_name("LIST")
        ->check(CLI::Validator(
            [](std::string& text) {
                // The split is run here only to check the text, and its result is dropped; main
                // splits the list again once parsing is done. CLI11 takes an empty string as
                // acceptance and any other text as the error.
                std::vector<std::string> parts;
                std::string bad;
                if (SplitParts(text, &parts, &bad)) return std::string();
                return "\"" + bad + "\" is not one of sheets,pictures,fonts,sounds,maps";
            },
            "", "parts"));
    app.add_flag("--report", report, "print one line per stage: rows, blocks, balls, mode, items");
    app.add_option("--gallery", gallery, "draw every frame of every sheet with its index into FILE")
        ->type_name("FILE.png");
    app.add_option("--preview", preview, "draw every screen in both languages into DIR")
        ->type_name("DIR");
    app.add_option("--res", res,
                   "the resource folder the gallery and previews read (default: the --out "
                   "folder, else a fresh temporary one)")
        ->type_name("DIR");
    app.add_option("--fonts", fonts, "the Nanum faces (default " TAMBLE_NANUM_DIR ")")
        ->type_name("DIR");
    bool help = false;
    std::string error;
    if (!cli::Parse(app, std::vector<std::string>(argv + 1, argv + argc), &help, &error))
        return cli::ReportBadArguments("tamble-assets", error);
    // Help is answered before the checks on combinations, so --help alone does not end as "nothing
    // to do".
    if (help) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    }
    if (!only.empty() && out.empty())
        return cli::ReportBadArguments("tamble-assets", "--only needs --out DIR");
    if (out.empty() && !report && gallery.empty() && preview.empty())
        return cli::ReportBadArguments(
            "tamble-assets", "nothing to do: give --out, --report, --gallery or --preview");
    if (!out.empty()) {
        assets::GenerateOptions o;
        o.outDir = out;
        o.fontDir = fonts;
        std::vector<std::string> parts;
        std::string bad;
        // Without --only the options keep their defaults. With it all five flags are set, so
        // "sheets,maps" turns those two on and pictures, fonts and sounds off.
        if (!only.empty() && SplitParts(only, &parts, &bad)) {
            o.sheets = Has(parts, "sheets");
            o.pictures = Has(parts, "pictures");
            o.fonts = Has(parts, "fonts");
            o.sounds = Has(parts, "sounds");
            o.maps = Has(parts, "maps");
        }
        // A failure here ends the run before the report or any drawing.
        if (!assets::Generate(o)) return 1;
    }
    if (report) std::fputs(assets::StageReport().c_str(), stdout);
    if (!gallery.empty() || !preview.empty()) {
        // An explicit --res wins, then the folder just built with --out, and only then a temporary
        // one.
        if (res.empty()) res = out;
        if (res.empty()) {
            // mkdtemp writes the final name over the X characters, so this has to be a writable
            // array and not a pointer to a literal.
            char pattern[] = "/tmp/tamble-assets-XXXXXX";
            if (!mkdtemp(pattern)) {
                std::fprintf(stderr, "tamble-assets: cannot make a temporary folder\n");
                return 1;
            }
            res = pattern;
            assets::GenerateOptions o;
            o.outDir = res;
            o.fontDir = fonts;
            // The board previews take their stages from DesignStage rather than from map files, so
            // maps are left out here along with fonts and sounds.
            o.fonts = o.sounds = o.maps = false;
            if (!assets::Generate(o)) return 1;
        }
        // The previews draw some text themselves, so the faces are needed even when the sheets
        // were built by an earlier run.
        if (!assets::InitFonts(fonts)) return 1;
        if (!gallery.empty() && !assets::WriteGallery(res, gallery)) return 1;
        if (!preview.empty() && !assets::WritePreviews(res, preview)) return 1;
    }
    return 0;
}
