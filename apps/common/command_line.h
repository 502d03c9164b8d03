// What every program's command line shares: CLI11 underneath, one way to ask for help, one
// shape of error ("PROGRAM: what is wrong" and a hint), one exit code for bad arguments.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace cli {

constexpr int kBadArguments = 2;

// Sets the conventions on a fresh app: a repeated single-valued option keeps its last value.
void Configure(CLI::App& app);

// Parses `args` (without the program's name). False with one line in `error` when they are
// wrong; `help` is set instead when they ask for it.
bool Parse(CLI::App& app, const std::vector<std::string>& args, bool* help, std::string* error);

// Checks that a value is a whole decimal number from lo to hi.
CLI::Validator WholeNumber(long long lo, long long hi);

// Prints "PROGRAM: error" and the hint to standard error; returns kBadArguments.
int ReportBadArguments(const char* program, const std::string& error);

}  // namespace cli
