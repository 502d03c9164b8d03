/*
 * Rasterises label text into an 8-bit coverage map through SDL_ttf. Render starts the library on
 * first use, fetches a cached face, lets SDL_ttf lay out and wrap the lines, then copies the alpha
 * channel of the resulting surface. The cache and the start-up result live in one shared state
 * with no lock, so calls must not overlap.
 */
#include <SDL_ttf.h>

#include <map>
#include <utility>

#include "platform/label_raster.h"
#include "platform/log.h"

namespace pf::label_raster {

namespace {

struct Faces {
    bool tried = false;
    bool ready = false;
    std::map<std::pair<std::string, int>, TTF_Font*> open;  // (file, pixel size); null = failed
};

// Never destroyed, so no face is closed behind a label that is still drawing.
Faces& State() {
    static Faces* faces = new Faces();
    return *faces;
}

// Start-up is attempted once; a failure is remembered, so later calls return false without another
// attempt or log line.
bool EnsureTtf() {
    Faces& s = State();
    if (!s.tried) {
        s.tried = true;
        s.ready = TTF_Init() == 0;
        if (!s.ready) Log("label: TTF_Init failed: %s", TTF_GetError());
    }
    return s.ready;
}

// A TTF_Font is opened at one size, so the same file at 12 and 24 pixels takes two entries.
TTF_Font* OpenFace(const std::string& file, int pixels) {
    auto& open = State().open;
    const auto key = std::make_pair(file, pixels);
    auto it = open.find(key);
    if (it != open.end()) return it->second;
    TTF_Font* face = TTF_OpenFont(file.c_str(), pixels);
    if (!face) Log("label: cannot open %s: %s", file.c_str(), TTF_GetError());
    open[key] = face;  // failures too, so that a bad file is not retried every change
    return face;
}

int WrappedAlign(TextHAlign align) {
    switch (align) {
        case TextHAlign::kCenter:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextHAlign::kRight:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextHAlign::kLeft:
            break;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

bool Render(const std::string& file, int pixels, const std::string& text, TextHAlign align,
            int wrapWidth, Coverage* out) {
    if (!EnsureTtf()) return false;
    TTF_Font* face = OpenFace(file, pixels);
    if (!face) return false;
    // Alignment is stored in the face, which labels share through the cache, so it is set before
    // each render.
    TTF_SetFontWrappedAlign(face, WrappedAlign(align));
    // A wrap length of 0 breaks at newlines only.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(
        face, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
    // The copy loop below reads whole 32-bit pixels. If the conversion fails, surface becomes null
    // and the next check reports it.
    if (surface && surface->format->BytesPerPixel != 4) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    if (!surface) {
        Log("label: cannot render \"%s\": %s", text.c_str(), TTF_GetError());
        return false;
    }
    out->width = surface->w;
    out->height = surface->h;
    out->alpha.assign(static_cast<size_t>(surface->w) * surface->h, 0);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const SDL_PixelFormat* format = surface->format;
    for (int y = 0; y < surface->h; ++y) {
        // Rows are pitch bytes apart, which can exceed width * 4, while the output rows are packed
        // without padding.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch);
        uint8_t* dst = out->alpha.data() + static_cast<size_t>(y) * surface->w;
        for (int x = 0; x < surface->w; ++x)
            dst[x] = static_cast<uint8_t>((row[x] & format->Amask) >> format->Ashift);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return true;
}

// The library stays initialised, so a later Render simply reopens what it needs. Failed entries go
// too, which gives those files another try.
void CloseAll() {
    Faces& s = State();
    for (auto& entry : s.open)
        if (entry.second) TTF_CloseFont(entry.second);
    s.open.clear();
}

}  // namespace pf::label_raster
