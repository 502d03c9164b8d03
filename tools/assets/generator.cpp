/*
 * Draws, packs and writes the chosen kinds of resource into one folder. Generate makes the folder,
 * sets up the fonts if a chosen kind needs them, and then runs the writers one after another. The
 * first failure stops the run, and files written before it stay on disk. Sheets go through
 * BuildSheet, which paints the frames one by one and hands them to the packer, while maps are
 * encoded to bytes and saved with WriteBytes.
 */
#include "generator.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "art.h"
#include "bitmap_font.h"
#include "map_file.h"
#include "sounds.h"
#include "stage_design.h"

namespace assets {

// Makes the parent folders as well: "a/b" makes "a" at the slash and "a/b" at the end. The empty
// prefix before a leading slash is skipped, and a name that exists already counts as made. An
// empty path makes nothing and returns true.
bool MakeDirs(const std::string& dir) {
    std::string path;
    for (size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || dir[i] == '/') {
            if (!path.empty() && mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
                std::fprintf(stderr, "tamble-assets: cannot make %s\n", path.c_str());
                return false;
            }
        }
        if (i < dir.size()) path += dir[i];
    }
    return true;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state in which the write does nothing, so this
    // one test covers both.
    if (!out) {
        std::fprintf(stderr, "tamble-assets: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

PackedSheet BuildSheet(const SheetInfo& sheet, Lang lang) {
    std::vector<std::unique_ptr<Surface>> pictures(sheet.frames.size());
    for (const FrameInfo& f : sheet.frames) {
        // A spare frame keeps its null entry, so the positions in pictures still match the frame
        // indexes. The index of a painted frame must be below the number of frames.
        if (f.kind == FrameKind::kSpare) continue;
        auto s = std::make_unique<Surface>(f.w, f.h);
        s->paint([&](cairo_t* cr) { PaintFrame(sheet, f, lang, cr); });
        pictures[f.index] = std::move(s);
    }
    return PackSheet(sheet, pictures);
}

std::unique_ptr<Surface> RenderPicture(const PictureInfo& picture) {
    auto s = std::make_unique<Surface>(picture.w, picture.h);
    s->paint([&](cairo_t* cr) { PaintPicture(picture, cr); });
    return s;
}

namespace {

bool WriteSheets(const std::string& out) {
    for (const SheetInfo& sheet : Sheets()) {
        const Lang langs[] = {Lang::kKorean, Lang::kEnglish};
        for (Lang lang : langs) {
            if (!sheet.localized && lang == Lang::kEnglish) continue;
            const PackedSheet packed = BuildSheet(sheet, lang);
            const std::string base = out + "/" + SheetFileName(sheet, lang);
            // The atlas and the .ani come from the same packing and share a base name; writing one
            // without the other would leave frame rectangles that do not fit the picture.
            if (!packed.atlas->writePng(base + ".png")) {
                std::fprintf(stderr, "tamble-assets: cannot write %s.png\n", base.c_str());
                return false;
            }
            if (!WriteBytes(base + ".ani", EncodeAni(packed.frames))) return false;
        }
    }
    return true;
}

bool WritePictures(const std::string& out) {
    for (const PictureInfo& p : Pictures()) {
        const std::string path = out + "/" + p.name + ".png";
        if (!RenderPicture(p)->writePng(path)) {
            std::fprintf(stderr, "tamble-assets: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

bool WriteMaps(const std::string& out) {
    if (!MakeDirs(out + "/map")) return false;
    for (const StageDesign& stage : DesignAllStages()) {
        const std::string path = out + "/map/" + std::to_string(stage.number) + ".map";
        if (!WriteBytes(path, EncodeMap(stage))) return false;
    }
    return true;
}

}  // namespace

bool Generate(const GenerateOptions& o) {
    if (!MakeDirs(o.outDir)) return false;
    // Sounds and maps alone run without a font folder.
    if ((o.sheets || o.pictures || o.fonts) && !InitFonts(o.fontDir)) return false;
    if (o.sheets && !WriteSheets(o.outDir)) return false;
    if (o.pictures && !WritePictures(o.outDir)) return false;
    if (o.fonts && !WriteFonts(o.outDir, o.fontDir)) return false;
    if (o.sounds && !WriteSounds(o.outDir)) return false;
    if (o.maps && !WriteMaps(o.outDir)) return false;
    return true;
}

}  // namespace assets
