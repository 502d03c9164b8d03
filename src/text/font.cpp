// The font registry, single lines of text and the string table.
#include "text/font.h"

#include <cstring>
#include <new>

#include "core/contract.h"
#include "core/globals.h"
#include "core/resource_list.h"
#include "render/graphics.h"
#include "save/data_file.h"
#include "text/text_copy.h"

namespace {

// "궁서체" in the CP949 code page, as the registry has always held it.
constexpr const char kBrushFontName[] = "\xB1\xC3\xBC\xAD\xC3\xBC";
constexpr const char* kBitmapFontFile = resources::kBitmapFontFile;

int OffsetX() {
    return g_Grp ? g_Grp->screenOffsetX : 0;
}

int OffsetY() {
    return g_Grp ? g_Grp->screenOffsetY : 0;
}

uint8_t Byte(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

template <typename T>
T* Retained(T* node) {
    if (node) node->retain();
    return node;
}

}  // namespace

void SetLabelText(pf::LabelTTF* label, const char* text, const char* fontName, float size) {
    // Every setter re-rasterises on a change: drop the old text first so that a new face or
    // size costs nothing, and only the final text is drawn.
    if (label->fontSize() != size || label->fontName() != fontName) {
        label->setString("");
        label->setFontSize(size);
        label->setFontName(fontName);
    }
    label->setString(text);
}

Font::Font()
    : bitmapLabel(nullptr),
      systemLabel(nullptr),
      fontSize(16),
      currentFont(0),
      textColors{{0, 0, 0}, {193, 119, 41}},
      lastTextX(0),
      lastTextY(0),
      stringTable(nullptr),
      stringCount(0),
      convertFlag(false),
      savedConvertFlag(false),
      fieldBitmapGlyphs{},
      fieldGlyphs{},
      fieldPositions{},
      fieldCount(0),
      fieldFont(0),
      shownCount(0),
      streamDelay(0),
      streamCounter(0),
      listBitmapGlyphs{},
      listGlyphs{},
      listPositions{},
      listCount{},
      listFont{},
      fieldBitmapFile{},
      listBitmapFile{},
      bitmapLabelFile{} {
    memset(fontNames, 0, sizeof fontNames);
    RegistFont(0, "", FONT_SYSTEM);
    RegistFont(1, kBrushFontName, FONT_SYSTEM);
    RegistFont(2, kBitmapFontFile, FONT_BITMAP);
    RegistFont(3, "", FONT_SYSTEM);

    systemLabel = Retained(pf::LabelTTF::create("", "", static_cast<float>(fontSize)));
    // The system-font glyph pools are made once here; the bitmap font, its glyphs and its page
    // (a large texture) only when a bitmap font is set or laid out, since no text of the game
    // uses one.
    for (pf::LabelTTF*& label : fieldGlyphs)
        label = Retained(pf::LabelTTF::create("", "", static_cast<float>(fontSize)));
    for (auto& list : listGlyphs)
        for (pf::LabelTTF*& label : list)
            label = Retained(pf::LabelTTF::create("", "", static_cast<float>(fontSize)));
}

Font::~Font() {
    pf::SafeRelease(bitmapLabel);
    pf::SafeRelease(systemLabel);
    for (pf::LabelTTF*& label : fieldGlyphs) pf::SafeRelease(label);
    for (pf::LabelBMFont*& label : fieldBitmapGlyphs) pf::SafeRelease(label);
    for (auto& list : listGlyphs)
        for (pf::LabelTTF*& label : list) pf::SafeRelease(label);
    for (auto& list : listBitmapGlyphs)
        for (pf::LabelBMFont*& label : list) pf::SafeRelease(label);
    delete[] stringTable;
}

void Font::RegistFont(int index, const char* name, int type) {
    TAMBLE_ASSERT(index >= 0 && index < FONT_MAX);
    if (index < 0 || index >= FONT_MAX) return;
    CopyText(fontNames[index], FONT_NAME_LEN, name);
    fontTypes[index] = type;
}

bool Font::IsBitmap(int font) const {
    return font >= 0 && font < FONT_MAX && fontTypes[font] == FONT_BITMAP;
}

void Font::SetFont(int index) {
    TAMBLE_ASSERT(index >= 0 && index < FONT_MAX);
    if (index < 0 || index >= FONT_MAX) return;
    currentFont = index;
    // A bitmap label keeps the font it was made with: another font needs another label. A font
    // that failed to load is not tried again until another name is asked for.
    if (!IsBitmap(index) || strcmp(bitmapLabelFile, fontNames[index]) == 0) return;
    pf::SafeRelease(bitmapLabel);
    bitmapLabel = Retained(pf::LabelBMFont::create("", fontNames[index]));
    CopyText(bitmapLabelFile, sizeof bitmapLabelFile, fontNames[index]);
}

void Font::SetSize(int size) {
    fontSize = size;
}

void Font::SetSize(pf::LabelBMFont* label, int size) {
    if (label) label->setScale(static_cast<float>(size) / 32.0f);
}

void Font::RegistColor(int index, int r, int g, int b) {
    if (index < 0 || index > 1) return;
    textColors[index][0] = r;
    textColors[index][1] = g;
    textColors[index][2] = b;
}

void Font::DrawText(const char* text, int x, int y, int align, int r, int g, int b, int alpha) {
    const float ex = static_cast<float>(x + OffsetX());
    const float ey = static_cast<float>(LOGICAL_HEIGHT - (y + OffsetY() - 2));
    if (ey < -50 || ey > 1188) return;
    char line[TEXT_LEN] = {};
    CopyText(line, sizeof line, text);

    const pf::Color3B color{Byte(r), Byte(g), Byte(b)};
    pf::Node* label = nullptr;
    float width = 0;
    const int type = fontTypes[currentFont];
    if (type == FONT_SYSTEM) {
        systemLabel->removeAllChildren();
        SetLabelText(systemLabel, line, fontNames[currentFont], static_cast<float>(fontSize));
        systemLabel->setColor(color);
        systemLabel->setOpacity(Byte(alpha));
        width = systemLabel->textureRect().w;
        label = systemLabel;
    } else if (type == FONT_BITMAP) {
        SetFont(currentFont);  // the font's name may have been registered since
        if (!bitmapLabel) return;
        bitmapLabel->removeAllChildren();
        bitmapLabel->setString(line);
        bitmapLabel->setColor(color);
        bitmapLabel->setScale(static_cast<float>(fontSize) / 32.0f);
        bitmapLabel->setOpacity(Byte(alpha));
        width = bitmapLabel->contentSize().width;
        label = bitmapLabel;
    } else {
        return;
    }
    label->setAnchorPoint(align == 2 ? 1.0f : align == 1 ? 0.5f : 0.0f, 0.0f);
    label->setPosition(ex, ey);
    label->visit();
    lastTextX = ex + width;
    lastTextY = static_cast<float>(LOGICAL_HEIGHT) - ey;
}

void Font::DrawText(int id, int x, int y, int align, int r, int g, int b, int alpha) {
    DrawText(GetString(id), x, y, align, r, g, b, alpha);
}

const char* Font::GetString(int id) const {
    if (id < 1 || id > stringCount) return "";
    return stringTable[id - 1].text;
}

void Font::SetConvertUTF8(bool) {
    convertFlag = false;
}

void Font::Store() {
    savedConvertFlag = convertFlag;
    convertFlag = false;
}

void Font::Restore() {
    convertFlag = savedConvertFlag;
}

int Font::LoadTextFiled(const char* file) {
    DataFileCtrl reader;
    reader.Open(file);
    int count = reader.ReadInt();
    // Each record takes 8 bytes at least: a count beyond that is a damaged file.
    const int64_t room = reader.size > 4 ? static_cast<int64_t>(reader.size - 4) / 8 : 0;
    if (count < 0) count = 0;
    if (count > room) count = static_cast<int>(room);

    auto* table = count ? new (std::nothrow) StringRecord[count] : nullptr;
    if (!table) count = 0;
    for (int i = 0; i < count; ++i) {
        StringRecord& record = table[i];
        memset(&record, 0, sizeof record);
        record.id = reader.ReadInt();
        record.length = reader.ReadInt();
        const int64_t left = static_cast<int64_t>(reader.size - reader.pos);
        int64_t n = record.length < 0 ? 0 : record.length;
        if (n > left) n = left;
        const int kept = static_cast<int>(n < TEXT_LEN - 1 ? n : TEXT_LEN - 1);
        reader.Read(record.text, kept);
        reader.pos += static_cast<uint64_t>(n - kept);  // the cut tail of a text too long
    }
    reader.Close();
    delete[] stringTable;
    stringTable = table;
    stringCount = count;
    return count;
}
