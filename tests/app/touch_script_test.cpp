// The headless runner's touch script and options.
#include <gtest/gtest.h>

#include "options.h"
#include "touch_script.h"

namespace {

// The script has lines out of frame order, a comment line, a blank line, a trailing comment and
// one carriage return, so the nine lines must yield seven events. Frame 12 appears twice, and its
// down must stay ahead of its up after sorting; an unstable sort could swap them.
TEST(TouchScript, ParsesEventsAndSortsThemByFrameKeepingOrderWithinAFrame) {
    const std::string text =
        "# aim and fire\n"
        "12 down 320 900 1\n"
        "\n"
        "10 move 100 200\n"
        "12 up 330 880 1   # release\n"
        "40 back\n"
        "41 background\n"
        "45 foreground\r\n"
        "46 wheel -2\n";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseTouchScript(text, &events, &error)) << error;
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].frame, 10);
    EXPECT_EQ(events[0].kind, ScriptEvent::kMove);
    // The move line names no id, so this checks the default of 0, while the down line gives 1.
    EXPECT_EQ(events[0].id, 0);
    EXPECT_EQ(events[1].kind, ScriptEvent::kDown);
    EXPECT_EQ(events[1].x, 320);
    EXPECT_EQ(events[1].y, 900);
    EXPECT_EQ(events[1].id, 1);
    EXPECT_EQ(events[2].kind, ScriptEvent::kUp);
    EXPECT_EQ(events[3].kind, ScriptEvent::kBack);
    EXPECT_EQ(events[4].kind, ScriptEvent::kBackground);
    EXPECT_EQ(events[5].kind, ScriptEvent::kForeground);
    EXPECT_EQ(events[6].kind, ScriptEvent::kWheel);
    // The sign must survive parsing, since it is the only thing that tells the two wheel
    // directions apart.
    EXPECT_EQ(events[6].steps, -2);
}

TEST(TouchScript, HostControlsAndDialogAnswers) {
    const std::string text =
        "200 host cloud-upload\n"
        "100 host menu\n"
        "210 dialog yes  # accept\n"
        "300 host cloud-load\n"
        "420 dialog no\n";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseTouchScript(text, &events, &error)) << error;
    // Listed in frame order, not script order: the menu line is second in the text, but its frame
    // 100 comes before 200. Host commands each map to a kind of their own, while both dialog lines
    // share one kind and differ in answer.
    const ScriptEvent::Kind kinds[] = {ScriptEvent::kHostMenu, ScriptEvent::kCloudUpload,
                                       ScriptEvent::kDialog, ScriptEvent::kCloudLoad,
                                       ScriptEvent::kDialog};
    ASSERT_EQ(events.size(), 5u);
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].kind, kinds[i]) << i;
    EXPECT_EQ(events[2].answer, 1);
    EXPECT_EQ(events[4].answer, 0);
}

TEST(TouchScript, RejectsMalformedLinesWithTheirNumber) {
    // Covers a frame that is no number or is negative, an unknown verb, too few and too many
    // arguments, a wheel of 0 steps, and host or dialog words outside the accepted set.
    const char* bad[] = {"x down 1 2",      "3 tap 1 2",       "3 down 1",  "-1 back",
                         "3 down 1 2 3 4",  "3 wheel",         "3 wheel 0", "3 wheel 1 2",
                         "3 host",          "3 host cloud",    "3 dialog",  "3 dialog ok",
                         "3 dialog yes no", "3 host menu menu"};
    for (const char* line : bad) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ParseTouchScript(std::string("1 back\n") + line, &events, &error)) << line;
        // rfind with position 0 can match only at the start, which makes this a prefix check.
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

TEST(Options, HeadlessRunWithShotsScreenAndSeed) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--headless", "--frames", "3", "--screen", "1080x2340", "--shot",
                              "2:out.png", "--shot", "0:a/b.png", "--lang", "ko", "--seed", "7"},
                             &o, &error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 3);
    EXPECT_EQ(o.screenWidth, 1080);
    EXPECT_EQ(o.screenHeight, 2340);
    // Shots keep the order of the arguments: frame 2 stays ahead of frame 0 and is not sorted
    // behind it.
    ASSERT_EQ(o.shots.size(), 2u);
    EXPECT_EQ(o.shots[0].frame, 2);
    EXPECT_EQ(o.shots[0].path, "out.png");
    EXPECT_EQ(o.shots[1].path, "a/b.png");
    EXPECT_EQ(o.lang, "ko");
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 7u);
}

TEST(Options, ValuesAtTheEdgesOfTheirRanges) {
    // Both ends of the accepted range, 240 and 8192, are tried for width and height at once. The
    // empty argument list checks the default size.
    struct Case {
        std::vector<std::string> args;
        int width, height;
    };
    // Wide screens are shown with bars at the sides, so they are taken as tall ones are.
    const Case cases[] = {
        {{}, 1080, 1920},
        {{"--screen", "240x240"}, 240, 240},
        {{"--screen", "8192x8192"}, 8192, 8192},
        {{"--screen", "1920x1080"}, 1920, 1080},
        {{"--screen", "640x1138", "--screen", "1536x2048"}, 1536, 2048},  // the last one counts
    };
    for (const Case& c : cases) {
        AppOptions o;
        std::string error;
        ASSERT_TRUE(ParseOptions(c.args, &o, &error)) << error;
        EXPECT_EQ(o.screenWidth, c.width);
        EXPECT_EQ(o.screenHeight, c.height);
    }
    AppOptions o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--headless", "--frames", "1", "--seed", "4294967295", "--verbose",
                              "--unlock-stages", "300", "--dump-state", "s.json"},
                             &o, &error))
        << error;
    // The largest value 32 unsigned bits hold; the next one up, 4294967296, is among the rejected
    // arguments in WrongArgumentsSayWhy.
    EXPECT_EQ(o.seed, 4294967295u);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.unlockStages, 300);
    EXPECT_EQ(o.dumpStatePath, "s.json");
    EXPECT_FALSE(o.help);
    ASSERT_TRUE(ParseOptions({"--headless", "--help"}, &o, &error)) << "help needs no --frames";
    EXPECT_TRUE(o.help);
}

TEST(Options, WrongArgumentsSayWhy) {
    // Several entries sit one step outside a limit accepted in the test above: 239 against 240,
    // 8193 against 8192. Others lack a value or a partner option: --dump-state passes above
    // together with --headless and --frames, but must fail alone.
    const std::vector<std::vector<std::string>> bad = {
        {"--headless"},
        {"--frames", "0"},
        {"--screen", "1080"},
        {"--screen", "0x100"},
        {"--lang", "fr"},
        {"--shot", "2"},
        {"--shot", "x:out.png"},
        {"--bogus"},
        {"--data"},
        {"--screen", "239x1920"},
        {"--screen", "1080x8193"},
        {"--seed", "4294967296"},
        {"--unlock-stages", "0"},
        {"--dump-state", "s.json"},
        {"stray"},
    };
    for (const auto& args : bad) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(ParseOptions(args, &o, &error)) << args[0];
        // A refusal must also carry a message; its wording is left free, so rewording an error
        // does not break the test.
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
