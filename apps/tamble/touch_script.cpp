/*
 * Reads a touch script line by line into events and leaves them ordered by frame. Each line gets
 * its own stream and a fresh ScriptEvent, so fields that its kind does not use keep their
 * defaults. The first malformed line ends the parse; events read before it stay in the caller's
 * vector, unsorted, so use the vector only after a true result.
 */
#include "touch_script.h"

#include <algorithm>
#include <sstream>

bool ParseTouchScript(const std::string& text, std::vector<ScriptEvent>* events,
                      std::string* error) {
    events->clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the script as an editor shows it.
        ++number;
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream fields(line);
        ScriptEvent event;
        std::string word;
        auto fail = [&](const char* why) {
            *error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (!(fields >> event.frame) || event.frame < 0) return fail("expected a frame number");
        if (!(fields >> word)) return fail("expected an event");
        if (word == "down" || word == "move" || word == "up") {
            event.kind = word == "down"   ? ScriptEvent::kDown
                         : word == "move" ? ScriptEvent::kMove
                                          : ScriptEvent::kUp;
            if (!(fields >> event.x >> event.y)) return fail("expected X Y");
            // The ID is optional, and a failed read blocks the stream until clear(). For "5 down
            // 10 20 # tap" the id becomes 0, and the check for trailing text can then read the "#"
            // and accept it.
            if (!(fields >> event.id)) {
                event.id = 0;
                fields.clear();
            }
        } else if (word == "wheel") {
            event.kind = ScriptEvent::kWheel;
            if (!(fields >> event.steps) || event.steps == 0) return fail("expected STEPS, not 0");
        } else if (word == "back") {
            event.kind = ScriptEvent::kBack;
        } else if (word == "background") {
            event.kind = ScriptEvent::kBackground;
        } else if (word == "foreground") {
            event.kind = ScriptEvent::kForeground;
        } else if (word == "host") {
            std::string what;
            // A missing word leaves the string empty, which ends in the failure below.
            fields >> what;
            if (what == "menu") {
                event.kind = ScriptEvent::kHostMenu;
            } else if (what == "cloud-upload") {
                event.kind = ScriptEvent::kCloudUpload;
            } else if (what == "cloud-load") {
                event.kind = ScriptEvent::kCloudLoad;
            } else {
                return fail("expected host menu, cloud-upload or cloud-load");
            }
        } else if (word == "dialog") {
            std::string answer;
            fields >> answer;
            if (answer != "yes" && answer != "no") return fail("expected dialog yes or no");
            event.kind = ScriptEvent::kDialog;
            event.answer = answer == "yes" ? 1 : 0;
        } else {
            return fail("unknown event");
        }
        std::string rest;
        if (fields >> rest && rest[0] != '#') return fail("unexpected text after the event");
        events->push_back(event);
    }
    // Script lines may come in any order, but the page's replay loop walks the list with one
    // forward index: with frames 9, 2 left unsorted, the event for 2 would wait until 9.
    std::stable_sort(events->begin(), events->end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}
