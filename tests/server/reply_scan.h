// Reads a reply member the way the game does: a plain scan for the name, preceded by a double
// quote or the start of the text and followed by a double quote and a colon; the value starts
// one character after the colon and runs to the next double quote. Replies that this scan
// misreads would mislead the game even when they are valid JSON.
#pragma once

#include <cstdlib>
#include <string>

namespace server_test {

// `found` false (and "") when the game would not find the member.
inline std::string ScanMember(const std::string& reply, const std::string& name,
                              bool* found = nullptr) {
    for (size_t at = reply.find(name); at != std::string::npos; at = reply.find(name, at + 1)) {
        const bool opens = at == 0 || reply[at - 1] == '"';
        const size_t end = at + name.size();
        if (!opens || reply.compare(end, 2, "\":") != 0) continue;
        const size_t start = end + 3;  // the colon, then the value's opening quote, unchecked
        if (start > reply.size()) break;
        const size_t close = reply.find('"', start);
        if (found) *found = true;
        return reply.substr(start, close == std::string::npos ? std::string::npos : close - start);
    }
    if (found) *found = false;
    return {};
}

inline int ScanInt(const std::string& reply, const std::string& name) {
    return atoi(ScanMember(reply, name).c_str());
}

}  // namespace server_test
