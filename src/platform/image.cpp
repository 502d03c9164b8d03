#include "platform/image.h"

// A page has no libpng (its shots come from the browser) and no threads to decode ahead on.
#ifdef __EMSCRIPTEN__
#include <stb/stb_image_write.h>
#else
#include <png.h>
#include <zlib.h>
#endif
#include <stb/stb_image.h>

#include <algorithm>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/file_utils.h"

namespace pf {

namespace {

#ifndef __EMSCRIPTEN__
// libpng reports through longjmp; a warning is no failure.
void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

bool IsOpaque(const Image& image) {
    const uint8_t* p = image.rgba.data();
    const size_t n = static_cast<size_t>(image.width) * image.height;
    unsigned all = 255;
    for (size_t i = 0; i < n; ++i) all &= p[i * 4 + 3];
    return all == 255;
}
#endif

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, Image* out) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, STBI_rgb_alpha);
    if (!pixels) return false;
    out->width = w;
    out->height = h;
    out->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

namespace {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        out->resize(static_cast<size_t>(size));
        ok = std::fread(out->data(), 1, out->size(), file) == out->size();
    }
    std::fclose(file);
    return ok;
}

// Pictures decoded ahead, each taken once by LoadImageFile; the workers end when the queue is
// empty and are joined by the next prefetch or when the process ends.
class Prefetcher {
public:
    static Prefetcher& get() {
        static Prefetcher prefetcher;
        return prefetcher;
    }
    ~Prefetcher() { joinWorkers(); }

    void add(const std::vector<std::string>& paths, const std::string& folder) {
        {
            // Asked again for what is still on its way: the running workers go on.
            std::lock_guard<std::mutex> lock(mutex_);
            if (std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
                    return std::any_of(slots_.begin(), slots_.end(),
                                       [&](const Slot& s) { return !s.taken && s.key == path; });
                }))
                return;
        }
        joinWorkers();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const std::string& path : paths) {
                if (std::any_of(slots_.begin(), slots_.end(),
                                [&](const Slot& s) { return !s.taken && s.key == path; }))
                    continue;
                Slot slot;
                slot.key = path;
                slot.file = folder.empty() ? FileUtils::get().fullPathForFilename(path)
                                           : PathIn(folder, path);
                slots_.push_back(std::move(slot));
            }
        }
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t count = std::min<size_t>({paths.size(), cores, 4});
        for (size_t i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
    }

    // True when `path` was prefetched: `out` and `*ok` then hold its result.
    bool take(const std::string& path, Image* out, bool* ok) {
        std::unique_lock<std::mutex> lock(mutex_);
        auto it = std::find_if(slots_.begin(), slots_.end(),
                               [&](const Slot& s) { return !s.taken && s.key == path; });
        if (it == slots_.end()) return false;
        done_.wait(lock, [&] { return it->done; });
        *ok = it->ok;
        out->width = it->image.width;
        out->height = it->image.height;
        out->rgba.swap(it->image.rgba);
        it->image = Image();
        it->taken = true;
        // Slots stay where they are while workers hold them; all taken, they go.
        if (std::all_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.taken; })) {
            slots_.clear();
            next_ = 0;
        }
        return true;
    }

private:
    struct Slot {
        std::string key, file;
        bool done = false, ok = false, taken = false;
        Image image;
    };

    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (next_ < slots_.size()) {
            Slot& slot = slots_[next_++];  // a deque keeps its elements where they are
            const std::string file = slot.file;
            lock.unlock();
            Image image;
            std::vector<uint8_t> bytes;
            const bool ok =
                ReadWholeFile(file, &bytes) && DecodeImage(bytes.data(), bytes.size(), &image);
            if (ok) PremultiplyAlpha(&image);
            lock.lock();
            slot.ok = ok;
            slot.image = std::move(image);
            slot.done = true;
            done_.notify_all();
        }
    }

    void joinWorkers() {
        for (std::thread& t : workers_) t.join();
        workers_.clear();
    }

    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<Slot> slots_;
    size_t next_ = 0;  // the first slot no worker has taken
    std::vector<std::thread> workers_;
};

}  // namespace

bool LoadImageFile(const std::string& path, Image* out) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::get().readFile(path, &bytes)) return false;
    return DecodeImage(bytes.data(), bytes.size(), out);
}

bool LoadPremultipliedImageFile(const std::string& path, Image* out) {
    bool ok = false;
    // A decode ahead that failed is tried again: the file may have come since.
    if (Prefetcher::get().take(path, out, &ok) && ok) return true;
    if (!LoadImageFile(path, out)) return false;
    PremultiplyAlpha(out);
    return true;
}

void PrefetchImageFiles(const std::vector<std::string>& paths) {
    PrefetchImageFiles(paths, std::string());
}

void PrefetchImageFiles(const std::vector<std::string>& paths, const std::string& folder) {
#if defined(__EMSCRIPTEN__) || defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer, worker threads beside the GL driver's dynamically loaded
    // thread-local storage make LeakSanitizer's exit scan fault on the main thread's DTLS;
    // there the pictures decode on the spot, as they do in a page.
    (void)paths;
    (void)folder;
#else
    Prefetcher::get().add(paths, folder);
#endif
}

bool SavePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return false;
#ifdef __EMSCRIPTEN__
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                          image.width * 4) != 0;
#else
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::remove(path.c_str());
        return false;
    }
    png_init_io(png, file);
    // Screenshots are written while the game runs: the fastest deflate with the "up" filter
    // (flat game art compresses well under it) keeps a full-screen shot within a few frames.
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    // A picture with no transparency (every screenshot) goes without its alpha bytes: a quarter
    // less to deflate, and it decodes to the same RGBA.
    const bool opaque = IsOpaque(image);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
    auto* base = const_cast<uint8_t*>(image.rgba.data());
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] = base + static_cast<size_t>(y) * image.width * 4;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
#endif
}

void PremultiplyAlpha(Image* image) {
    uint8_t* p = image->rgba.data();
    const size_t n = image->rgba.size() / 4;
    for (size_t i = 0; i < n; ++i, p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;
        p[0] = static_cast<uint8_t>((p[0] * a + 127) / 255);
        p[1] = static_cast<uint8_t>((p[1] * a + 127) / 255);
        p[2] = static_cast<uint8_t>((p[2] * a + 127) / 255);
    }
}

}  // namespace pf
