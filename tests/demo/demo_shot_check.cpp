// demo_shot_check DIR: the five screenshots of scripts/play.sh's headless demo show the boot
// logo, the lobby, a help page, the coin panel and the advertisement. Structure with tolerance
// (colours in regions, enough drawn), not golden images: drivers round differently.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/image.h"

namespace {

struct Rgb {
    int r, g, b;
};

// The mean colour of a region given in fractions of the picture.
Rgb Mean(const pf::Image& im, double x0, double y0, double x1, double y1) {
    long sum[3] = {0, 0, 0}, n = 0;
    for (int y = static_cast<int>(y0 * im.height); y < static_cast<int>(y1 * im.height); ++y) {
        for (int x = static_cast<int>(x0 * im.width); x < static_cast<int>(x1 * im.width); ++x) {
            const size_t at = (static_cast<size_t>(y) * im.width + x) * 4;
            for (int c = 0; c < 3; ++c) sum[c] += im.rgba[at + c];
            ++n;
        }
    }
    if (n == 0) return {0, 0, 0};
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
            static_cast<int>(sum[2] / n)};
}

// Share of pixels that are not near black, and how many distinct colours a sparse grid meets.
void Drawn(const pf::Image& im, double* lit, size_t* colours) {
    long on = 0, all = 0;
    std::set<uint32_t> seen;
    for (int y = 0; y < im.height; y += 4) {
        for (int x = 0; x < im.width; x += 4) {
            const uint8_t* p = &im.rgba[(static_cast<size_t>(y) * im.width + x) * 4];
            if (p[0] + p[1] + p[2] > 60) ++on;
            seen.insert(static_cast<uint32_t>(p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
            ++all;
        }
    }
    *lit = all ? static_cast<double>(on) / all : 0;
    *colours = seen.size();
}

int failures = 0;

void Expect(bool ok, const std::string& shot, const std::string& what, Rgb c = {-1, -1, -1}) {
    if (ok) return;
    ++failures;
    if (c.r >= 0) {
        fprintf(stderr, "demo_shot_check: %s: %s (mean colour %d,%d,%d)\n", shot.c_str(),
                what.c_str(), c.r, c.g, c.b);
    } else {
        fprintf(stderr, "demo_shot_check: %s: %s\n", shot.c_str(), what.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: demo_shot_check DIR (the folder of demo-*.png)\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const char* names[] = {"demo-boot.png", "demo-lobby.png", "demo-help.png", "demo-panel.png",
                           "demo-end.png"};
    pf::Image shots[5];
    for (int i = 0; i < 5; ++i) {
        const std::string path = dir + names[i];
        if (!pf::LoadImageFile(path, &shots[i])) {
            fprintf(stderr, "demo_shot_check: cannot read %s\n", path.c_str());
            return 1;
        }
        Expect(shots[i].width == 1080 && shots[i].height == 1920, names[i], "not 1080 x 1920");
        if (shots[i].width < 16 || shots[i].height < 16) return 1;
        double lit = 0;
        size_t colours = 0;
        Drawn(shots[i], &lit, &colours);
        // The boot logo is a small picture on black, the advertisement a card on a dark
        // ground; the other screens fill most of it.
        const double least = i == 0 ? 0.03 : i == 4 ? 0.2 : 0.5;
        Expect(lit > least, names[i], "mostly black: nothing was drawn");
        Expect(colours >= 24, names[i], "nearly one colour: nothing was drawn");
    }
    const pf::Image& boot = shots[0];
    Expect(Mean(boot, 0, 0, 0.1, 0.1).r < 20, "demo-boot.png", "the corner is not black");
    const Rgb logo = Mean(boot, 0.3, 0.45, 0.7, 0.55);
    Expect(logo.r + logo.g + logo.b > 90, "demo-boot.png", "no logo in the middle", logo);

    const pf::Image& lobby = shots[1];
    const Rgb sky = Mean(lobby, 0.0, 0.3, 0.08, 0.4);
    Expect(sky.b > 180 && sky.b > sky.r + 20, "demo-lobby.png", "no blue sky at the left", sky);
    const Rgb title = Mean(lobby, 0.2, 0.24, 0.8, 0.3);
    Expect(title.r + title.g + title.b > 3 * 120, "demo-lobby.png", "no title lettering", title);
    const Rgb play = Mean(lobby, 0.4, 0.5, 0.45, 0.52);
    Expect(play.g > play.r + 60 && play.g > 150, "demo-lobby.png", "no green play button", play);
    const Rgb dock = Mean(lobby, 0.1, 0.95, 0.9, 0.99);
    Expect(dock.r > 200 && dock.g > 200 && dock.b > 200, "demo-lobby.png", "no pale dock", dock);

    const Rgb card = Mean(shots[4], 0.3, 0.35, 0.7, 0.38);
    Expect(card.r > 180 && card.g < 150 && card.b < 100, "demo-end.png",
           "no orange advertisement card", card);

    const Rgb page = Mean(shots[2], 0.6, 0.12, 0.9, 0.7);
    Expect(page.r > 200 && page.g > 200 && page.b > 200, "demo-help.png", "no white help page",
           page);
    const Rgb header = Mean(shots[3], 0.3, 0.17, 0.4, 0.2);
    Expect(header.r > 200 && header.g > 140 && header.b < 120, "demo-panel.png",
           "no gold header of the coin panel", header);

    // The help page and the coin panel are other pictures than the lobby under them.
    for (int i : {2, 3}) {
        const Rgb a = Mean(shots[i], 0.2, 0.3, 0.8, 0.7), b = Mean(lobby, 0.2, 0.3, 0.8, 0.7);
        Expect(abs(a.r - b.r) + abs(a.g - b.g) + abs(a.b - b.b) > 30, names[i],
               "looks like the bare lobby", a);
    }
    if (failures == 0) printf("demo_shot_check: the five demo screenshots look right\n");
    return failures ? 1 : 0;
}
