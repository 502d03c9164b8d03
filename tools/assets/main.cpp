// tamble-assets: builds the game's resource folder from code, prints the stage report, and draws
// the gallery and screen previews of the art.
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "canvas.h"
#include "gallery.h"
#include "generator.h"
#include "stage_design.h"

#ifndef TAMBLE_NANUM_DIR
#define TAMBLE_NANUM_DIR "/usr/share/fonts/truetype/nanum"
#endif

// Fontconfig and Pango keep their caches for the life of the process; under AddressSanitizer
// those would be reported as leaks at exit and fail the build step.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

void Usage() {
    std::fprintf(
        stderr,
        "usage: tamble-assets [--out DIR] [--only LIST] [--report] [--gallery FILE.png]\n"
        "                     [--preview DIR] [--res DIR] [--fonts DIR]\n"
        "  --out DIR          write the resource folder (sheets, pictures, fonts, sounds,\n"
        "                     maps) into DIR\n"
        "  --only LIST        with --out: only these of sheets,pictures,fonts,sounds,maps\n"
        "  --report           print one line per stage: rows, blocks, balls, mode, items\n"
        "  --gallery FILE     draw every frame of every sheet with its index into FILE\n"
        "  --preview DIR      draw every screen in both languages into DIR\n"
        "  --res DIR          the resource folder the gallery and previews read\n"
        "                     (default: the --out folder, else a fresh temporary one)\n"
        "  --fonts DIR        the Nanum faces (default " TAMBLE_NANUM_DIR ")\n");
}

bool Has(const std::string& list, const char* word) {
    return ("," + list + ",").find(std::string(",") + word + ",") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, only, gallery, preview, res, fonts = TAMBLE_NANUM_DIR;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string* dst) {
            if (i + 1 >= argc) return false;
            *dst = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--out")
            ok = value(&out);
        else if (a == "--only")
            ok = value(&only);
        else if (a == "--gallery")
            ok = value(&gallery);
        else if (a == "--preview")
            ok = value(&preview);
        else if (a == "--res")
            ok = value(&res);
        else if (a == "--fonts")
            ok = value(&fonts);
        else if (a == "--report")
            report = true;
        else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else
            ok = false;
        if (!ok) {
            Usage();
            return 2;
        }
    }
    if (out.empty() && !report && gallery.empty() && preview.empty()) {
        Usage();
        return 2;
    }
    if (!out.empty()) {
        assets::GenerateOptions o;
        o.outDir = out;
        o.fontDir = fonts;
        if (!only.empty()) {
            o.sheets = Has(only, "sheets");
            o.pictures = Has(only, "pictures");
            o.fonts = Has(only, "fonts");
            o.sounds = Has(only, "sounds");
            o.maps = Has(only, "maps");
        }
        if (!assets::Generate(o)) return 1;
    }
    if (report) std::fputs(assets::StageReport().c_str(), stdout);
    if (!gallery.empty() || !preview.empty()) {
        if (res.empty()) res = out;
        if (res.empty()) {
            char pattern[] = "/tmp/tamble-assets-XXXXXX";
            if (!mkdtemp(pattern)) {
                std::fprintf(stderr, "tamble-assets: cannot make a temporary folder\n");
                return 1;
            }
            res = pattern;
            assets::GenerateOptions o;
            o.outDir = res;
            o.fontDir = fonts;
            o.fonts = o.sounds = o.maps = false;
            if (!assets::Generate(o)) return 1;
        }
        if (!assets::InitFonts(fonts)) return 1;
        if (!gallery.empty() && !assets::WriteGallery(res, gallery)) return 1;
        if (!preview.empty() && !assets::WritePreviews(res, preview)) return 1;
    }
    return 0;
}
