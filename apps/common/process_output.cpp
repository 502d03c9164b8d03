/*
 * Runs a command through the shell and collects its output, and turns such output into a JSON
 * object.
 */
#include "process_output.h"

#include <cstdio>
#include <memory>

#include <json/reader.h>

std::string CaptureOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    // pclose waits for the command to end. Its exit status is dropped, so a failed run shows only
    // in what it printed.
    pclose(pipe);
    return out;
}

Json::Value ParseSimResult(const std::string& text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // Valid JSON that is not an object, such as an array, is refused too. On the null value
    // isMember answers false, which callers can test.
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject())
        return Json::Value();
    return root;
}
