/*
 * Reads files of the resource folder one by one and turns the first problem into a sentence.
 * FindResourceFault and FindStageMapFault first make sure the folder exists, then drive a Walker,
 * which loads a file with ReadAll and hands its bytes to the check for that format. A check
 * returns an empty string for a pass, otherwise the words that follow the file's path in the
 * message. Once the Walker holds a fault it reads nothing more, so the order of the calls decides
 * which fault is reported. ReportResourceFault adds the advice that Remedy picks.
 */
#include "shell/resource_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "core/resource_list.h"
#include "game/game.h"
#include "game/game_map_format.h"
#include "platform/label_bmfont.h"
#include "platform/label_ttf.h"

namespace {

// Far above any asset the generator writes; a bigger file is not one of ours.
constexpr size_t kMaxFileBytes = 64u << 20;

using Bytes = std::vector<uint8_t>;

// The caller makes sure that at + 3 is inside the buffer. Each byte is widened before its shift,
// because a byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t Be32(const Bytes& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// The result is signed: FF FF gives -1, which lets CheckAni refuse negative counts and positions.
// CheckTtf masks the sign off again.
int Be16(const Bytes& b, size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(b[at] << 8 | b[at + 1]));
}

// Empty on success, else what is wrong with the file.
std::string ReadAll(const std::string& path, Bytes* out) {
    struct stat st;
    // The type and size are settled before anything is read, so a folder or a huge file is refused
    // without allocating memory for it.
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? "is missing" : "cannot be read";
    if (!S_ISREG(st.st_mode)) return "is not a file";
    if (st.st_size == 0) return "is empty";
    if (static_cast<uint64_t>(st.st_size) > kMaxFileBytes) return "is too big to be ours";
    std::ifstream in(path, std::ios::binary);
    out->resize(static_cast<size_t>(st.st_size));
    in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(out->size()));
    // A read that ends early sets the stream's fail state, so a file that shrank after stat is
    // reported too, not passed on half filled.
    if (!in) return "cannot be read";
    return {};
}

// Walks the chunks to IEND, so that a cut picture is caught without decoding it.
std::string CheckPng(const Bytes& b, int* width, int* height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 8 || memcmp(b.data(), kSignature, 8) != 0) return "is not a PNG picture";
    size_t at = 8;
    bool first = true;
    // Here `at` never passes the end, so the unsigned subtraction cannot wrap. The 12 bytes are a
    // chunk's length, type and checksum; the checksum is not compared.
    while (b.size() - at >= 12) {
        const uint32_t length = Be32(b, at);
        // Compared by subtraction, since adding 12 to a length near the 32-bit limit could wrap
        // and let a damaged chunk through.
        if (length > b.size() - at - 12) return "is cut short";
        const char* type = reinterpret_cast<const char*>(&b[at + 4]);
        if (first) {
            // The fixed length of 13 also guarantees that the width and height read next are
            // inside the buffer.
            if (memcmp(type, "IHDR", 4) != 0 || length != 13) return "is not a PNG picture";
            *width = static_cast<int>(Be32(b, at + 8));
            *height = static_cast<int>(Be32(b, at + 12));
            // A size with its top bit set turns negative in the int and is refused here as well.
            if (*width <= 0 || *height <= 0) return "is a picture of no pixels";
            first = false;
        }
        if (memcmp(type, "IEND", 4) == 0) return {};
        // For example, IHDR starts at 8 with length 13, so the next chunk starts at 8 + 12 + 13 =
        // 33.
        at += 12 + length;
    }
    return "is cut short";
}

// A big-endian int16 frame count, then per frame a flags byte, x, y, w, h, cx, cy (int16) and
// four more int16 for each of flags 0x01 and 0x10; the frames lie inside the picture.
std::string CheckAni(const Bytes& b, int width, int height) {
    if (b.size() < 2) return "is cut short";
    const int count = Be16(b, 0);
    if (count <= 0)
        return "is not a sprite-sheet description (frame count " + std::to_string(count) + ")";
    size_t at = 2;
    for (int i = 0; i < count; ++i) {
        if (b.size() - at < 13) {
            return "is cut short (frame " + std::to_string(i) + " of " + std::to_string(count) +
                   ")";
        }
        const uint8_t flags = b[at];
        const int x = Be16(b, at + 1), y = Be16(b, at + 3);
        const int w = Be16(b, at + 5), h = Be16(b, at + 7);
        // A frame takes 13, 21 or 29 bytes: flags 0x11 gives 13 + 8 + 8 = 29. The optional part
        // may run past the end, so `at` is tested again before the next round subtracts it from
        // the size.
        at += 13 + ((flags & 0x01) ? 8 : 0) + ((flags & 0x10) ? 8 : 0);
        if (at > b.size()) {
            return "is cut short (frame " + std::to_string(i) + " of " + std::to_string(count) +
                   ")";
        }
        // Frames may touch the right and bottom edges, and a frame of zero width or height passes.
        // In a 100-wide picture, x 90 with w 10 is accepted and w 11 is not.
        if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width || y + h > height) {
            return "is damaged: frame " + std::to_string(i) + " lies outside its " +
                   std::to_string(width) + " x " + std::to_string(height) + " picture";
        }
    }
    // Leftover bytes mean that the frame count and the data disagree, even though each frame read
    // well.
    if (at != b.size()) {
        return "is damaged: " + std::to_string(b.size() - at) + " bytes after its last frame";
    }
    return {};
}

// The value of `key=` on the first line starting with `tag `; -1 when there is none.
long CountOnLine(const std::string& text, const char* tag, const char* key) {
    // The space after the tag makes it match as a whole word, so `char id=` lines are not taken
    // for `chars`.
    const std::string start = std::string(tag) + " ";
    for (size_t line = 0; line < text.size();) {
        // A last line without a newline ends at the end of the text; `line` then becomes size + 1
        // and the loop stops.
        const size_t end = std::min(text.find('\n', line), text.size());
        if (text.compare(line, start.size(), start) == 0) {
            const std::string body = text.substr(line, end - line);
            const size_t k = body.find(std::string(" ") + key + "=");
            if (k == std::string::npos) return -1;
            // The 2 skips the space and the equals sign. In `chars count=95`, k is 5 and the
            // number starts at 5 + 5 + 2 = 12.
            return strtol(body.c_str() + k + strlen(key) + 2, nullptr, 10);
        }
        line = end + 1;
    }
    return -1;
}

// Checks the table directory only: a 12-byte header, then 16 bytes per table with its offset at 8
// and length at 12. Ten tables need at least 172 bytes.
std::string CheckTtf(const Bytes& b) {
    if (b.size() < 12) return "is cut short";
    const uint32_t tag = Be32(b, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4f54544fu /* OTTO */)
        return "is not a TrueType font";
    const size_t tables = static_cast<size_t>(Be16(b, 4) & 0xffff);
    if (tables == 0) return "is not a TrueType font";
    if (b.size() < 12 + 16 * tables) return "is cut short";
    for (size_t i = 0; i < tables; ++i) {
        const size_t entry = 12 + 16 * i;
        // Added in 64 bits, because offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 in 32
        // bits and look as if it fitted.
        const uint64_t end = static_cast<uint64_t>(Be32(b, entry + 8)) + Be32(b, entry + 12);
        if (end > b.size()) return "is cut short";
    }
    return {};
}

// Skips a leading ID3 tag and looks for the eleven set bits that open an MPEG audio frame; the
// sound after that header is not examined. Size bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the
// frame is expected at 267.
std::string CheckMp3(const Bytes& b) {
    size_t at = 0;
    if (b.size() >= 10 && memcmp(b.data(), "ID3", 3) == 0) {
        // The tag's size is four 7-bit bytes.
        at = 10 + (static_cast<size_t>(b[6] & 0x7f) << 21 | static_cast<size_t>(b[7] & 0x7f) << 14 |
                   static_cast<size_t>(b[8] & 0x7f) << 7 | static_cast<size_t>(b[9] & 0x7f));
    }
    if (at + 4 > b.size()) return "is cut short";
    if (b[at] != 0xff || (b[at + 1] & 0xe0) != 0xe0) return "is not an MP3 sound";
    return {};
}

// Collects at most one fault for a folder. Its methods can be called in a row without testing
// results, since after a fault they do nothing.
class Walker {
public:
    explicit Walker(const std::string& folder)
        : folder_(folder.empty() || folder.back() == '/' ? folder : folder + "/") {}

    const std::string& fault() const { return fault_; }

    // The sizes are written only when the file could be read; otherwise the caller's own values
    // stay.
    void Picture(const std::string& relative, int* width = nullptr, int* height = nullptr) {
        int w = 0, h = 0;
        Bytes b;
        if (!Read(relative, &b)) return;
        Fail(relative, CheckPng(b, &w, &h));
        if (width) *width = w;
        if (height) *height = h;
    }

    void Sheet(const char* name) {
        int w = 0, h = 0;
        Picture(std::string(name) + ".png", &w, &h);
        Bytes b;
        const std::string ani = std::string(name) + ".ani";
        // If the picture failed, Read returns false here, so the frames are never measured against
        // a 0 x 0 picture.
        if (Read(ani, &b)) Fail(ani, CheckAni(b, w, h));
    }

    void BitmapFont(const std::string& relative) {
        Bytes b;
        if (!Read(relative, &b)) return;
        const std::string text(b.begin(), b.end());
        pf::BMFontInfo info;
        if (!pf::ParseBMFont(text, &info)) return Fail(relative, "is not a bitmap font");
        const long chars = CountOnLine(text, "chars", "count");
        if (chars < 0) return Fail(relative, "is cut short (no glyph count)");
        // Parsing alone accepts a font file cut at a line end, so the parsed glyphs are compared
        // with the number the file announces.
        if (static_cast<long>(info.glyphs.size()) < chars) {
            return Fail(relative, "is cut short (" + std::to_string(info.glyphs.size()) + " of " +
                                      std::to_string(chars) + " glyphs)");
        }
        const long kernings = CountOnLine(text, "kernings", "count");
        // A font without a kernings line gives -1 here and passes, unlike one without a glyph
        // count.
        if (kernings > static_cast<long>(info.kernings.size())) {
            return Fail(relative, "is cut short (" + std::to_string(info.kernings.size()) + " of " +
                                      std::to_string(kernings) + " kernings)");
        }
        const long pages = CountOnLine(text, "common", "pages");
        if (info.pages.empty() || pages != static_cast<long>(info.pages.size()))
            return Fail(relative, "is damaged: its pages are not all named");
        // Page names are relative to the font file. Without a slash, rfind gives npos, and npos +
        // 1 is 0, so the folder part is empty.
        const std::string dir = relative.substr(0, relative.rfind('/') + 1);
        for (const std::string& page : info.pages) Picture(dir + page);
    }

    void Font(const std::string& relative) {
        Bytes b;
        if (Read(relative, &b)) Fail(relative, CheckTtf(b));
    }

    void Sound(const char* name) {
        const std::string relative = std::string("sound/") + name + ".mp3";
        Bytes b;
        if (Read(relative, &b)) Fail(relative, CheckMp3(b));
    }

    void Map(int stage) {
        if (!fault_.empty()) return;
        char relative[32];
        snprintf(relative, sizeof relative, resources::kMapFormat, stage);
        Bytes b;
        if (!Read(relative, &b)) return;
        StageMap map;
        std::string why;
        if (!ParseStageMap(b.data(), b.size(), &map, &why))
            Fail(relative, "does not read as a stage map (" + why + ")");
    }

private:
    // True only when the bytes were read now; false also when an earlier file already failed.
    bool Read(const std::string& relative, Bytes* out) {
        if (!fault_.empty()) return false;
        const std::string why = ReadAll(folder_ + relative, out);
        Fail(relative, why);
        return why.empty();
    }

    void Fail(const std::string& relative, const std::string& why) {
        if (fault_.empty() && !why.empty()) fault_ = folder_ + relative + " " + why;
    }

    std::string folder_;
    std::string fault_;
};

bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A folder inside a CMake build tree is rebuilt there; anywhere else it came with an install.
std::string Remedy(const std::string& folder) {
    // Trailing slashes go first, or the parent of `build/res/` would come out as `build/res`
    // instead of `build`.
    std::string dir = folder;
    while (!dir.empty() && dir.back() == '/') dir.pop_back();
    const size_t slash = dir.rfind('/');
    const std::string parent = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : dir.substr(0, slash);
    if (IsFile(parent + "/CMakeCache.txt"))
        return "rebuild the assets with cmake --build " + parent;
    return "reinstall the game, or pass --res with a folder written by tamble-assets --out";
}

std::string NoFolder(const std::string& folder) {
    struct stat st;
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return "there is no resource folder at " + folder;
}

}  // namespace

std::string FindResourceFault(const std::string& folder) {
    if (const std::string none = NoFolder(folder); !none.empty()) return none;
    Walker walk(folder);
    {
        walk.Picture(std::string(resources::kLogoPicture) + ".png");
        walk.Picture(std::string(resources::kCameraEyePicture) + ".png");
        walk.Sheet(resources::kLoadingSheet.name);
        walk.Sheet(resources::kImageSheet.name);
        walk.Sheet(resources::kTextSheetKorean);
        walk.Sheet(resources::kTextSheetEnglish);
        for (const resources::SheetLoad& s : resources::kSheets) walk.Sheet(s.name);
        walk.Sheet(resources::kStageSelectSheet.name);
        for (const resources::SheetLoad& s : resources::kGameSheets) walk.Sheet(s.name);
        walk.Picture(std::string(resources::kGamePicture) + ".png");
        // Both languages are checked, whichever one the player uses.
        for (bool korean : {true, false}) {
            for (int page = 0; page < resources::kHelpPages; ++page) {
                char name[32];
                resources::HelpPageName(page, korean, name, sizeof name);
                walk.Picture(std::string(name) + ".png");
            }
        }
        walk.BitmapFont(resources::kBitmapFontFile);
        walk.Font(pf::LabelTTF::kBundledFontFile);
        walk.Sound(resources::kMusic.name);
        for (const resources::SoundLoad& s : resources::kSounds) walk.Sound(s.name);
    }
    for (int stage = 1; stage <= CGame::LAST_STAGE; ++stage) walk.Map(stage);
    return walk.fault();
}

// Looks at no other file, so a folder holding just the maps is enough. A stage without a map file
// is reported as missing.
std::string FindStageMapFault(const std::string& folder, int stage) {
    if (const std::string none = NoFolder(folder); !none.empty()) return none;
    Walker walk(folder);
    walk.Map(stage);
    return walk.fault();
}

int CheckResourceFolder(const char* program, const std::string& folder) {
    return ReportResourceFault(program, folder, FindResourceFault(folder));
}

// Only prints and returns the code; ending the program is left to the caller.
int ReportResourceFault(const char* program, const std::string& folder, const std::string& fault) {
    if (fault.empty()) return 0;
    fprintf(stderr, "%s: %s; %s\n", program, fault.c_str(), Remedy(folder).c_str());
    return kBrokenResourcesExit;
}
