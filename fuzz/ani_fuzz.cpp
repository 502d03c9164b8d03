// Any bytes as a sprite-sheet description (".ani") over a small picture: the sheet loads or
// stays empty, every frame's queries answer, every frame draws, and the slot unloads.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "backends/record/record_device.h"
#include "core/globals.h"
#include "fuzz_folder.h"
#include "platform/director.h"
#include "platform/file_utils.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/ref.h"
#include "render/graphics.h"

namespace {

pf::RecordDevice device;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        pf::SetLogQuiet(true);
        pf::Director::get().setDevice(&device);
        pf::FileUtils::get().setResourceRoot(FuzzFolder());
        pf::Image picture;
        picture.width = 64;
        picture.height = 32;
        picture.rgba.assign(64 * 32 * 4, 0xff);
        pf::SavePng(FuzzFolder() + "sheet.png", picture);
        g_Grp = new Graphics();
        return true;
    }();
    (void)ready;

    FILE* f = fopen((FuzzFolder() + "sheet.ani").c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    Graphics& g = *g_Grp;
    for (int slot = 0; slot < 2; ++slot) {
        // Slot 0 clips the frames to the picture, slot 1 (two names) does not.
        const int loaded = slot == 0 ? g.LoadSprite(0, "sheet") : g.LoadSprite(1, "sheet", "sheet");
        const int count = loaded ? g.slots[slot].frameCount : 0;
        for (int i = -1; i <= count; ++i) {
            g.GetSpriteSizeX(slot, i);
            g.GetSpriteSizeY(slot, i);
            g.GetSpriteCenterX(slot, i);
            g.GetSpriteCenterY(slot, i);
            g.GetSpritePos(slot, i, 320, 569);
            g.SpriteBlt(slot, i, 320, 569, 0);
        }
        g.UnloadSprite(slot);
    }
    device.clearDraws();
    pf::AutoreleasePool::get().drain();  // as the end of a frame does
    return 0;
}
