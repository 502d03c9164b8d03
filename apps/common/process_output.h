// What another of the project's programs prints: the difficulty report and the tests run the
// simulator and the asset generator as a player or CI would, and read their output.
#pragma once

#include <string>

#include <json/value.h>

// Everything COMMAND (a shell command line) writes to its standard output; empty when it could
// not be started.
std::string CaptureOutput(const std::string& command);

// The one JSON object a simulator run prints; a null value when TEXT is not one.
Json::Value ParseSimResult(const std::string& text);
