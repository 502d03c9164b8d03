/*
 * Wraps CLI11 so that a program gets a bool, a help flag and an error text instead of exceptions.
 * Configure comes first, then the program adds its own options, then Parse runs them. When Parse
 * returns false, the text goes to ReportBadArguments, whose result serves as the exit code.
 */
#include "command_line.h"

#include <cstdio>

#include "util/parse_number.h"

namespace cli {

void Configure(CLI::App& app) {
    // CLI11 copies these defaults into an option as it is added, so an option added before this
    // call would not get the take-last rule.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.set_help_flag("-h,--help", "print this help and exit");
}

bool Parse(CLI::App& app, const std::vector<std::string>& args, bool* help, std::string* error) {
    *help = false;
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // CLI11 derives the specific errors from ParseError and handlers are tried in order, so the
    // general handler has to stay last.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        *help = true;
    } catch (const CLI::ExtrasError&) {
        const std::vector<std::string> extra = app.remaining();
        const std::string first = extra.empty() ? std::string() : extra.front();
        *error = (first.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + first;
        return false;
    } catch (const CLI::ArgumentMismatch& e) {
        // "--data: 1 required DIR missing" reads better as what the option lacks.
        const std::string what = e.what();
        const std::string required = " required ", missing = " missing";
        const size_t colon = what.find(": ");
        // In the example above " required " starts at 9, so type is 19, end is 22 and the text
        // becomes "--data needs a value (DIR)". When a part is absent these unsigned sums wrap, so
        // the test below must pass before they are used.
        const size_t type = what.find(required) + required.size();
        const size_t end = what.size() - missing.size();
        if (colon != std::string::npos && what.find(required) != std::string::npos &&
            what.size() > missing.size() && type <= end &&
            what.compare(end, missing.size(), missing) == 0) {
            *error =
                what.substr(0, colon) + " needs a value (" + what.substr(type, end - type) + ")";
        } else {
            *error = what;
        }
        return false;
    } catch (const CLI::ParseError& e) {
        *error = e.what();
        return false;
    }
    return true;
}

CLI::Validator WholeNumber(long long lo, long long hi) {
    const std::string range = std::to_string(lo) + " to " + std::to_string(hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) {
            // An empty result tells CLI11 that the value is accepted; other text is the error. The
            // bounds are captured by copy because the validator outlives this call.
            long long value = 0;
            if (ParseWholeNumber(text, lo, hi, &value)) return std::string();
            return "\"" + text + "\" is not a whole number from " + range;
        },
        "", "whole number");
}

int ReportBadArguments(const char* program, const std::string& error) {
    fprintf(stderr, "%s: %s\nRun '%s --help' for the options.\n", program, error.c_str(), program);
    return kBadArguments;
}

}  // namespace cli
