// What the UI costs: a popup's body laid out when it opens, the text of a frame drawn from a
// finished layout, a full control table's frame step, and making the font object at start-up.
#include <benchmark/benchmark.h>

#include <memory>

#include "backends/record/record_device.h"
#include "platform/director.h"
#include "platform/ref.h"
#include "text/font.h"
#include "ui/ui_ctrl.h"

namespace {

// "서버에 연결할 수 없습니다. 네트워크 상태를 확인한 뒤 다시 시도해 주세요." twice.
const char* const kBody =
    "\xEC\x84\x9C\xEB\xB2\x84\xEC\x97\x90 \xEC\x97\xB0\xEA\xB2\xB0\xED\x95\xA0 \xEC\x88\x98 "
    "\xEC\x97\x86\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4. \xEB\x84\xA4\xED\x8A\xB8\xEC\x9B\x8C"
    "\xED\x81\xAC \xEC\x83\x81\xED\x83\x9C\xEB\xA5\xBC \xED\x99\x95\xEC\x9D\xB8\xED\x95\x9C "
    "\xEB\x92\xA4 \xEB\x8B\xA4\xEC\x8B\x9C \xEC\x8B\x9C\xEB\x8F\x84\xED\x95\xB4 \xEC\xA3\xBC"
    "\xEC\x84\xB8\xEC\x9A\x94.<R>Cannot reach the server. Check your network and try again.";

struct RecordWorld {
    RecordWorld() {
        pf::Director::get().reset();
        pf::Director::get().setDevice(&device);
    }
    ~RecordWorld() {
        pf::AutoreleasePool::get().drain();
        pf::Director::get().setDevice(nullptr);
    }
    pf::RecordDevice device;
};

// Two bodies alternate so that every glyph label is rasterised again, as a new popup does.
void BM_PopupBodyLayout(benchmark::State& state) {
    RecordWorld world;
    auto font = std::make_unique<Font>();
    const char* other = "Sign-in failed. The game will close now.<R>Try again later.";
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            font->CreateTextFiledList(0, flip ? kBody : other, 394, 0, 0, 0, 24, 255));
        flip = !flip;
    }
}
BENCHMARK(BM_PopupBodyLayout)->Unit(benchmark::kMicrosecond);

void BM_PopupBodyDraw(benchmark::State& state) {
    RecordWorld world;
    auto font = std::make_unique<Font>();
    font->CreateTextFiledList(0, kBody, 394, 0, 0, 0, 24, 255);
    for (auto _ : state) {
        world.device.clearDraws();
        font->DrawTextFiledList(0, 110, 549, 6);
    }
    state.counters["glyphs"] = font->listCount[0];
}
BENCHMARK(BM_PopupBodyDraw)->Unit(benchmark::kMicrosecond);

// 199 idle buttons and a sling: a frame is a scan of the table.
void BM_ControlTableProcess(benchmark::State& state) {
    auto ui = std::make_unique<CUICtrl>();
    for (int id = 0; id < 199; ++id) ui->Create(UI_BUTTON, id, 100, 100, -1, -1);
    ui->Create(UI_SLING, 500, 0, 0, 640, 1138);
    ui->SetSlingDir(500, 1);
    for (auto _ : state) ui->Process();
}
BENCHMARK(BM_ControlTableProcess);

void BM_FontConstruction(benchmark::State& state) {
    RecordWorld world;
    for (auto _ : state) {
        auto font = std::make_unique<Font>();
        benchmark::DoNotOptimize(font.get());
        state.PauseTiming();
        font.reset();
        pf::AutoreleasePool::get().drain();  // as the end of a frame does
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FontConstruction)->Unit(benchmark::kMillisecond);

}  // namespace
