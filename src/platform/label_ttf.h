// A text label drawn with a TrueType/OpenType face, rasterised once per change of its text or
// layout; colour and opacity tint the white glyphs through the vertex colour.
#pragma once

#include <string>

#include "platform/sprite.h"

namespace pf {

// Shared by both kinds of label.
enum class TextHAlign { kLeft, kCenter, kRight };
enum class TextVAlign { kTop, kCenter, kBottom };

class LabelTTF : public Sprite {
public:
    // The resource folder's own face, the default when no other is set.
    static constexpr const char* kBundledFontFile = "fonts/default.ttf";
    // The face used when no other is set and the resources hold no kBundledFontFile.
    static constexpr const char* kFallbackFontFile =
        "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

    // `fontName`: empty for the default face, a .ttf/.otf file (resource-relative or absolute),
    // or a name given to RegisterFont. Unknown names fall back to the default face. `fontSize`
    // in points (= pixels). A `dimensions` width > 0 wraps lines at that width; a height > 0
    // fixes the box height (text beyond it is cut). Autoreleased; never nullptr.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            Size dimensions = {0, 0}, TextHAlign hAlign = TextHAlign::kLeft,
                            TextVAlign vAlign = TextVAlign::kTop);

    // Font names map to files; a later call replaces the file of a name.
    static void RegisterFont(const std::string& name, const std::string& file);
    // Empty restores the built-in choice (resource "fonts/default.ttf", then kFallbackFontFile).
    static void SetDefaultFontFile(const std::string& path);
    // Closes every cached face and forgets registrations and failed-name notices (tests).
    static void ResetFonts();

    // Each setter re-rasterises only when the value changes.
    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& fontName() const { return fontName_; }
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    void setDimensions(Size dimensions);
    Size dimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlign align);
    TextHAlign horizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlign align);
    TextVAlign verticalAlignment() const { return vAlign_; }

protected:
    LabelTTF() = default;

private:
    void rebuild();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::kLeft;
    TextVAlign vAlign_ = TextVAlign::kTop;
};

}  // namespace pf
