/*
 * Turns a label's text and layout into a white premultiplied texture for its sprite. The setters
 * store a changed value and call rebuild, which resolves the font name to a file, has label_raster
 * produce coverage, places that in the label's box and uploads it. Registered names, the default
 * file and the names already reported sit in one process-wide state. Changing that state does not
 * redraw existing labels; they pick it up at their next rebuild.
 */
#include "platform/label_ttf.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/label_raster.h"
#include "platform/log.h"

namespace pf {

namespace {

// Larger boxes are cut: no texture of the devices we run on goes beyond this.
constexpr int kMaxSide = 4096;

struct FontState {
    std::map<std::string, std::string> registry;
    std::string defaultFile;
    std::set<std::string> reported;  // names and files already logged as unusable
};

// Lives until the process ends.
FontState& State() {
    static FontState* state = new FontState();
    return *state;
}

// An empty path, a missing file and a directory all give false, so callers can pass a failed
// lookup straight in.
bool IsRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Compares the last four characters without regard to case, so "Menu.TTF" counts as a file name.
bool HasFontExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".ttf" || ext == ".otf";
}

// The key is logged the first time it is inserted, which keeps a label that changes often from
// filling the log.
void ReportOnce(const std::string& key, const char* what) {
    if (State().reported.insert(key).second) Log("label: %s \"%s\" not found", what, key.c_str());
}

// Tries the configured file, then the bundled one, then the system fallback, which is used as
// written without a resource lookup. Returns an empty string when none exists, and rebuild then
// draws nothing.
std::string DefaultFontPath() {
    FontState& s = State();
    if (!s.defaultFile.empty()) {
        const std::string path = FileUtils::get().fullPathForFilename(s.defaultFile);
        if (IsRegularFile(path)) return path;
        ReportOnce(s.defaultFile, "default font file");
    }
    const std::string bundled = FileUtils::get().fullPathForFilename(LabelTTF::kBundledFontFile);
    if (IsRegularFile(bundled)) return bundled;
    if (IsRegularFile(LabelTTF::kFallbackFontFile)) return LabelTTF::kFallbackFontFile;
    ReportOnce(LabelTTF::kFallbackFontFile, "fallback font file");
    return {};
}

// A name with a font extension is taken as a file and is not looked up in the registry. An
// unregistered name leaves file empty and so ends in the default face, like a missing file.
std::string ResolveFontFile(const std::string& name) {
    if (name.empty()) return DefaultFontPath();
    std::string file;
    if (HasFontExtension(name)) {
        file = FileUtils::get().fullPathForFilename(name);
    } else {
        auto it = State().registry.find(name);
        if (it != State().registry.end()) file = FileUtils::get().fullPathForFilename(it->second);
    }
    if (IsRegularFile(file)) return file;
    ReportOnce(name, "font");
    return DefaultFontPath();
}

// Rounds up so that a fractional box is not cut short: 100.2 gives 101. Negative sizes become 0,
// which rebuild treats as no fixed side.
int BoxSide(float points) {
    return std::min(kMaxSide, static_cast<int>(std::ceil(std::max(0.0f, points))));
}

// Copies coverage into a white premultiplied picture of w x h at (ox, oy) from its top-left;
// what falls outside is cut.
void CopyCoverage(const label_raster::Coverage& text, int w, int h, int ox, int oy,
                  std::vector<uint8_t>* rgba) {
    // Starts fully transparent, so the parts of the box without text stay clear.
    rgba->assign(static_cast<size_t>(w) * h * 4, 0);
    for (int sy = 0; sy < text.height; ++sy) {
        const int y = sy + oy;
        // Offsets are negative when the text is larger than the box; an oy of -5 skips the first
        // five rows.
        if (y < 0 || y >= h) continue;
        const uint8_t* row = text.alpha.data() + static_cast<size_t>(sy) * text.width;
        for (int sx = 0; sx < text.width; ++sx) {
            const int x = sx + ox;
            if (x < 0 || x >= w) continue;
            uint8_t* p = rgba->data() + (static_cast<size_t>(y) * w + x) * 4;
            // White premultiplied by its alpha has four equal channels: coverage 128 becomes (128,
            // 128, 128, 128).
            p[0] = p[1] = p[2] = p[3] = row[sx];
        }
    }
}

}  // namespace

// Fields are set directly rather than through the setters, so the text is rasterised once instead
// of once per property.
LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           Size dimensions, TextHAlign hAlign, TextVAlign vAlign) {
    auto* label = new LabelTTF();
    label->text_ = text;
    label->fontName_ = fontName;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->setAnchorPoint(0.5f, 0.5f);
    label->rebuild();
    label->autorelease();
    return label;
}

void LabelTTF::RegisterFont(const std::string& name, const std::string& file) {
    State().registry[name] = file;
    // Lets the name be reported again if its new file turns out to be missing.
    State().reported.erase(name);
}

void LabelTTF::SetDefaultFontFile(const std::string& path) {
    State().defaultFile = path;
}

void LabelTTF::ResetFonts() {
    FontState& s = State();
    label_raster::CloseAll();
    s.registry.clear();
    s.defaultFile.clear();
    s.reported.clear();
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    rebuild();
}

// Compares the unrounded size, so going from 12.1 to 12.2 rebuilds although both rasterise at 12
// pixels.
void LabelTTF::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    rebuild();
}

void LabelTTF::setDimensions(Size dimensions) {
    if (dimensions.width == dimensions_.width && dimensions.height == dimensions_.height) return;
    dimensions_ = dimensions;
    rebuild();
}

void LabelTTF::setHorizontalAlignment(TextHAlign align) {
    if (align == hAlign_) return;
    hAlign_ = align;
    rebuild();
}

void LabelTTF::setVerticalAlignment(TextVAlign align) {
    if (align == vAlign_) return;
    vAlign_ = align;
    rebuild();
}

// Every path ends by setting both texture and rect, so an empty text, a missing device or font, or
// a failed render leaves a null texture instead of the former picture.
void LabelTTF::rebuild() {
    const int boxW = BoxSide(dimensions_.width);
    const int boxH = BoxSide(dimensions_.height);
    Texture* texture = nullptr;
    RenderDevice* device = Director::get().device();
    std::string file;
    if (!text_.empty() && device) file = ResolveFontFile(fontName_);
    // Rounds to the nearest whole pixel (12.5 gives 13) and keeps tiny or negative sizes at 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(fontSize_)));
    label_raster::Coverage text;
    // A boxW of 0 means lines break at newlines only. The box height is not passed on; lines
    // beyond it are cut while copying.
    if (!file.empty() && label_raster::Render(file, pixels, text_, hAlign_, boxW, &text)) {
        // A fixed side wins over the text's own size, which is otherwise capped at kMaxSide.
        const int w = boxW > 0 ? boxW : std::min(kMaxSide, text.width);
        const int h = boxH > 0 ? boxH : std::min(kMaxSide, text.height);
        const float hf = hAlign_ == TextHAlign::kLeft     ? 0.0f
                         : hAlign_ == TextHAlign::kCenter ? 0.5f
                                                          : 1.0f;
        const float vf = vAlign_ == TextVAlign::kTop      ? 0.0f
                         : vAlign_ == TextVAlign::kCenter ? 0.5f
                                                          : 1.0f;
        // This places the text block within the box; the lines within the block were already
        // aligned by Render. Text 30 high centred in a box of 20 gets oy = -5 and loses five rows
        // at the top and five at the bottom.
        const int ox = static_cast<int>(std::floor((w - text.width) * hf));
        const int oy = static_cast<int>(std::floor((h - text.height) * vf));
        std::vector<uint8_t> rgba;
        CopyCoverage(text, w, h, ox, oy, &rgba);
        if (w > 0 && h > 0) {
            const TextureId id = device->createTexture(w, h, rgba.data());
            if (id) texture = Texture::createWithDeviceTexture(id, w, h, true);
        }
    }
    setTexture(texture);
    if (texture) {
        setTextureRect({0, 0, static_cast<float>(texture->pixelsWide()),
                        static_cast<float>(texture->pixelsHigh())});
    } else {
        setTextureRect({0, 0, 0, 0});
        // Keeps the requested box when there is no picture: an empty label of 200 x 40 still
        // measures that, and one without dimensions measures 0 x 0.
        setContentSize({static_cast<float>(boxW), static_cast<float>(boxH)});
    }
}

}  // namespace pf
