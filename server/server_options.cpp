/*
 * Turns the server's arguments into a ServerCommandLine, or into one line that says why it cannot.
 * Options are read from left to right into a local copy. Checks that involve several options, such
 * as the certificate against its key, wait until all have been read, so they do not depend on the
 * order given. The copy reaches the caller on success alone; after an error the caller's object is
 * as it was. A request for help skips the combined checks.
 */
#include "server/server_options.h"

#include <cctype>
#include <climits>
#include <cstdint>

#include "server/protocol.h"

namespace tamble {

namespace {

// "http://host" or "https://host:port" as a browser sends it in Origin: no path, no wildcard.
bool IsWebOrigin(const std::string& text) {
    // Index of the first character after the scheme, where the host begins.
    size_t at = 0;
    // rfind with position 0 tries the start of the text and nowhere else, so this is a prefix test
    // without a search.
    if (text.rfind("https://", 0) == 0)
        at = 8;
    else if (text.rfind("http://", 0) == 0)
        at = 7;
    else
        return false;
    const size_t colon = text.find(':', at);
    const std::string host = text.substr(at, colon == std::string::npos ? colon : colon - at);
    if (host.empty()) return false;
    // A slash, a user name with @, a * or the brackets of an IPv6 address all fail here.
    for (const char c : host)
        if (!isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
    if (colon == std::string::npos) return true;
    int64_t port = 0;
    // Once there is a colon a port must follow, and 0 is refused because no page can be served
    // from it.
    return ParseDecimal(text.substr(colon + 1), false, 65535, &port) && port > 0;
}

}  // namespace

// The defaults named in this text are copies. Address and port are set in ParseServerCommandLine
// and the database path in ServerCommandLine; a change there needs the same change here.
std::string ServerUsage() {
    return "usage: tamble-server --sns-key-file FILE [--port N] [--listen ADDRESS] [--db "
           "FILE|URL]\n"
           "                     (--cert FILE --key FILE | --insecure-loopback)\n"
           "                     [--version TEXT]... [--manage-type 0-3] [--message TEXT]\n"
           "                     [--threads N] [--max-connections N] [--max-per-address N]\n"
           "                     [--idle-seconds N] [--request-seconds N]\n"
           "                     [--allow-origin ORIGIN]...\n"
           "  --sns-key-file FILE  the game service's key (hex, owner-only): logins must carry\n"
           "                       a token it signed\n"
           "  --port N             TCP port, 0 for any free one (default 8443)\n"
           "  --listen ADDRESS     address to listen on (default 0.0.0.0)\n"
           "  --db FILE            SQLite database, made when missing (default tamble-server.db)\n"
           "  --db postgresql://USER@HOST/DBNAME\n"
           "                       PostgreSQL database shared by several servers\n"
           "  --cert, --key FILE   PEM certificate chain and private key: HTTPS\n"
           "  --insecure-loopback  plain HTTP on 127.0.0.1 only, instead of HTTPS\n"
           "  --version TEXT       app version allowed to play, repeatable (default 1.0.5)\n"
           "  --manage-type N      0 play, 2 notice, 3 maintenance (1: every client updates)\n"
           "  --message TEXT       text of the notice or maintenance popup\n"
           "  --threads N          threads serving connections (default 32)\n"
           "  --max-connections N  open connections at most (default 4096)\n"
           "  --max-per-address N  open connections per client address, 0 for no limit\n"
           "                       (default 64; raise it behind a proxy)\n"
           "  --idle-seconds N     silence after which a connection is closed (default 10)\n"
           "  --request-seconds N  time a client has to send a whole request (default 10)\n"
           "  --allow-origin ORIGIN\n"
           "                       a web page (scheme://host[:port]) that may play through this\n"
           "                       server from a browser (CORS), repeatable; none by default\n";
}

bool ParseServerCommandLine(int argc, const char* const* argv, ServerCommandLine* out,
                            std::string* error) {
    // Filled step by step and moved to *out at the end, so no error path leaves the caller with
    // half a configuration.
    ServerCommandLine line;
    line.listen.address = "0.0.0.0";
    line.listen.port = 8443;
    // Tells an address the user asked for from the default one, which --insecure-loopback may
    // replace without complaint.
    bool addressGiven = false;
    bool versionGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument as the value of the current option. It moves the loop's own i
        // forward, so the loop does not read that value as an option. The value is taken as it
        // stands, even when it begins with dashes.
        const auto value = [&](std::string* target) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *target = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--port") {
            // Zero is allowed here, unlike for most of the numeric options below: it asks for any
            // free port.
            int64_t port = 0;
            if (!value(&text)) return false;
            if (!ParseDecimal(text, false, 65535, &port)) {
                *error = "--port needs a number from 0 to 65535";
                return false;
            }
            line.listen.port = static_cast<int>(port);
        } else if (arg == "--listen") {
            if (!value(&line.listen.address)) return false;
            addressGiven = true;
        } else if (arg == "--threads" || arg == "--max-connections" || arg == "--max-per-address" ||
                   arg == "--idle-seconds" || arg == "--request-seconds") {
            // For this option 0 means no limit. For the other four it would mean no threads, no
            // connections or no time, so they start at 1.
            const bool zeroAllowed = arg == "--max-per-address";
            int64_t number = 0;
            if (!value(&text)) return false;
            if (!ParseDecimal(text, false, 100000, &number) || (number == 0 && !zeroAllowed)) {
                *error = arg + (zeroAllowed ? " needs a number from 0" : " needs a number from 1") +
                         " to 100000";
                return false;
            }
            // The upper limit of 100000 checked above makes the cast to int lossless.
            const int n = static_cast<int>(number);
            if (arg == "--threads") line.listen.threads = n;
            if (arg == "--max-connections") line.listen.maxConnections = n;
            if (arg == "--max-per-address") line.listen.maxConnectionsPerAddress = n;
            if (arg == "--idle-seconds") line.listen.keepAliveSeconds = n;
            if (arg == "--request-seconds") line.listen.requestSeconds = n;
        } else if (arg == "--allow-origin") {
            if (!value(&text)) return false;
            if (!IsWebOrigin(text)) {
                *error =
                    "--allow-origin needs scheme://host[:port] (http or https, no path), not " +
                    text;
                return false;
            }
            // Repeats add up, in contrast to options such as --port, where the last one given
            // wins.
            line.listen.allowedOrigins.push_back(text);
        } else if (arg == "--sns-key-file") {
            if (!value(&line.snsKeyFile)) return false;
        } else if (arg == "--db") {
            if (!value(&line.dbPath)) return false;
        } else if (arg == "--cert") {
            if (!value(&line.listen.certFile)) return false;
        } else if (arg == "--key") {
            if (!value(&line.listen.keyFile)) return false;
        } else if (arg == "--insecure-loopback") {
            line.insecureLoopback = true;
        } else if (arg == "--version") {
            if (!value(&text)) return false;
            // The first --version drops the built-in list and later ones add to it: "--version
            // 1.0.6 --version 1.0.7" allows exactly those two. Without the flag, each would wipe
            // out the one before it.
            if (!versionGiven) line.game.versions.clear();
            versionGiven = true;
            line.game.versions.push_back(text);
        } else if (arg == "--manage-type") {
            int64_t type = 0;
            if (!value(&text)) return false;
            if (!ParseDecimal(text, false, 3, &type)) {
                *error = "--manage-type needs 0, 1, 2 or 3";
                return false;
            }
            line.game.manageType = static_cast<int>(type);
        } else if (arg == "--message") {
            if (!value(&line.game.message)) return false;
        } else {
            *error = "unknown option " + arg;
            return false;
        }
    }
    // Comes before the combined checks, so that --help works without a certificate or key file. An
    // unknown option or a bad value anywhere on the line is still an error, because the loop has
    // read all of it by now.
    if (line.help) {
        *out = std::move(line);
        return true;
    }
    // True when either file is named. The next check refuses one without the other, so after it
    // this means that both are there.
    const bool tls = !line.listen.certFile.empty() || !line.listen.keyFile.empty();
    if (line.listen.certFile.empty() != line.listen.keyFile.empty()) {
        *error = "--cert and --key go together";
        return false;
    }
    if (tls && line.insecureLoopback) {
        *error = "--insecure-loopback and --cert exclude each other";
        return false;
    }
    // Plain HTTP has to be asked for by name; leaving out the certificate is not enough.
    if (!tls && !line.insecureLoopback) {
        *error =
            "HTTPS needs --cert and --key (or --insecure-loopback for plain HTTP on 127.0.0.1)";
        return false;
    }
    if (line.insecureLoopback) {
        if (addressGiven && line.listen.address != "127.0.0.1") {
            *error = "--insecure-loopback listens on 127.0.0.1 only";
            return false;
        }
        line.listen.address = "127.0.0.1";
    }
    // An empty string means the configuration can be served; otherwise the text is the error to
    // show.
    if (const std::string bad = CheckGameConfig(line.game); !bad.empty()) {
        *error = bad;
        return false;
    }
    if (line.snsKeyFile.empty()) {
        *error = "--sns-key-file is required: logins are checked against the game service's key";
        return false;
    }
    *out = std::move(line);
    return true;
}

}  // namespace tamble
