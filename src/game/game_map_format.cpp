/*
 * Converts a stage map between memory, a little-endian binary file and a line-based text form. A
 * binary load runs from ReadStageMapFile through ParseStageMap to CheckStageMap, while a save goes
 * from WriteStageMapFile through SerializeStageMap. The text pair, ParseStageMapText and
 * StageMapToText, works on strings alone. Both parsers fill a local map and move it to the
 * caller's only on success, so a failed parse leaves the caller's map as it was. Failures return
 * false, with the reason in an optional error string that outer functions prefix with the path,
 * row or line.
 */
#include "game/game_map_format.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "util/parse_number.h"

namespace {

// Two bytes of kind, two of sub and four of hit points.
constexpr size_t kCellBytes = 8;

// Low byte first whatever the machine's own order: 258 goes out as 2, 1, 0, 0. The unsigned copy
// keeps the shifts plain for negative values.
void PutInt(std::vector<uint8_t>* out, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutShort(std::vector<uint8_t>* out, int16_t value) {
    const uint16_t v = static_cast<uint16_t>(value);
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 128 or more
// would be shifted into the sign bit.
int32_t GetInt(const uint8_t* p) {
    const uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(v);
}

// Bytes 255, 255 join to 65535, and the last cast turns that into -1.
int16_t GetShort(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
}

// The header, the cells, then one int per row and one for the move mode. With nine stored columns
// a row adds 9 * 8 + 4 = 76 bytes.
size_t FileSize(int rows) {
    return 4 * MAP_HEADER_VALUES + static_cast<size_t>(rows) * MAP_STORED_COLUMNS * kCellBytes +
           4 * (1 + static_cast<size_t>(rows));
}

// Returns false in every case, so a caller can fail with a single return; a null error drops the
// text.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Both bounds are inclusive, and 64 bits wide so that no value is narrowed before it is compared.
struct Range {
    const char* field;
    int64_t lo, hi;
};
constexpr Range kRows{"rows", 0, MAP_ROWS_MAX};
constexpr Range kStartBalls{"start balls", MAP_START_BALLS_MIN, MAP_START_BALLS_MAX};
constexpr Range kTargetScore{"target score", 0, INT32_MAX};
constexpr Range kMoveMode{"move mode", 0, MAP_MOVE_MODE_MAX};
constexpr Range kKind{"kind", 0, MAP_KIND_MAX};
constexpr Range kHitPoints{"hit points", 0, MAP_HP_MAX};

bool InRange(const Range& range, int64_t value, std::string* error) {
    if (value >= range.lo && value <= range.hi) return true;
    return Fail(error, std::string(range.field) + " " + std::to_string(value) + " out of " +
                           std::to_string(range.lo) + ".." + std::to_string(range.hi));
}

bool CheckCell(const StageMapCell& cell, std::string* error) {
    // Any sub plays: only 14 and 15 mean something.
    return InRange(kKind, cell.kind, error) && InRange(kHitPoints, cell.hp, error);
}

// A cell of the text form; `error` says what is wrong with it.
bool ParseCell(const std::string& token, StageMapCell* cell, std::string* error) {
    *cell = StageMapCell();
    if (token == ".") return true;
    std::string parts[3];
    int n = 0;
    size_t start = 0;
    // "3:50:14" gives three parts and leaves at the break, as no colon follows the last. A colon
    // after the third part reaches the failure below, so a fourth part is never stored.
    while (n < 3) {
        const size_t colon = token.find(':', start);
        parts[n++] = token.substr(start, colon == std::string::npos ? colon : colon - start);
        if (colon == std::string::npos) break;
        start = colon + 1;
        if (n == 3) return Fail(error, "more than three parts");
    }
    // Parts left out stay 0. The limits for kind and sub are those of int16_t, so the casts below
    // lose nothing; CheckCell then applies the narrower game ranges.
    long kind = 0, hp = 0, sub = 0;
    if (!ParseWholeNumber(parts[0], -32768, 32767, &kind)) return Fail(error, "no kind");
    if (n >= 2 && !ParseWholeNumber(parts[1], INT32_MIN, INT32_MAX, &hp))
        return Fail(error, "no hit points");
    if (n >= 3 && !ParseWholeNumber(parts[2], -32768, 32767, &sub)) return Fail(error, "no sub");
    cell->kind = static_cast<int16_t>(kind);
    cell->hp = static_cast<int32_t>(hp);
    cell->sub = static_cast<int16_t>(sub);
    return CheckCell(*cell, error);
}

}  // namespace

int StageMap::blockCount() const {
    int n = 0;
    for (const StageMapCell& c : cells) n += c.kind >= 1 && c.kind <= 5;
    return n;
}

// Lets a row count be tested before anything is sized by it, as ParseStageMap does.
bool CheckStageMapRows(int32_t rows, std::string* error) {
    return InRange(kRows, rows, error);
}

bool CheckStageMap(const StageMap& map, std::string* error) {
    if (!InRange(kRows, map.rows(), error) || !InRange(kStartBalls, map.startBalls, error) ||
        !InRange(kTargetScore, map.targetScore, error) || !InRange(kMoveMode, map.moveMode, error))
        return false;
    // The message names the first bad cell by its row and its board column, which counts from
    // MAP_FIRST_COLUMN.
    for (int r = 0; r < map.rows(); ++r) {
        for (int c = MAP_FIRST_COLUMN; c <= MAP_LAST_COLUMN; ++c) {
            std::string why;
            if (!CheckCell(map.at(r, c), &why))
                return Fail(error, "row " + std::to_string(r) + " column " + std::to_string(c) +
                                       ": " + why);
        }
    }
    return true;
}

std::vector<uint8_t> SerializeStageMap(const StageMap& map) {
    const int rows = map.rows();
    std::vector<uint8_t> out;
    out.reserve(FileSize(rows));
    // Only slots 0, 6, 7 and 8 carry a value; the other header slots are written as 0 and not read
    // back.
    for (int i = 0; i < MAP_HEADER_VALUES; ++i) {
        int32_t v = 0;
        if (i == 0) v = rows;
        if (i == 6) v = map.startBalls;
        if (i == 7) v = map.reserved7;
        if (i == 8) v = map.targetScore;
        PutInt(&out, v);
    }
    // Here sub comes before the hit points, unlike the text form's kind:hp:sub.
    for (const StageMapCell& c : map.cells) {
        PutShort(&out, c.kind);
        PutShort(&out, c.sub);
        PutInt(&out, c.hp);
    }
    // One zero per row, which FileSize counts and ParseStageMap steps over.
    for (int i = 0; i < rows; ++i) PutInt(&out, 0);
    PutInt(&out, map.moveMode);
    return out;
}

bool ParseStageMap(const uint8_t* bytes, size_t size, StageMap* map, std::string* error) {
    if (!bytes || size < 4 * MAP_HEADER_VALUES) return Fail(error, "shorter than the map header");
    const int32_t rows = GetInt(bytes);
    if (!CheckStageMapRows(rows, error)) return false;
    // The length must match exactly, neither shorter nor longer. The reads below rely on this and
    // make no bounds tests of their own.
    if (size != FileSize(rows))
        return Fail(error, std::to_string(size) + " bytes where " + std::to_string(rows) +
                               " rows take " + std::to_string(FileSize(rows)));
    StageMap result;
    result.startBalls = GetInt(bytes + 4 * 6);
    result.reserved7 = GetInt(bytes + 4 * 7);
    result.targetScore = GetInt(bytes + 4 * 8);
    result.resize(rows);
    const uint8_t* p = bytes + 4 * MAP_HEADER_VALUES;
    for (StageMapCell& c : result.cells) {
        c.kind = GetShort(p);
        c.sub = GetShort(p + 2);
        c.hp = GetInt(p + 4);
        p += kCellBytes;
    }
    // The move mode is the file's last int, so it is found from the end, past the per-row zeros.
    result.moveMode = GetInt(bytes + size - 4);
    if (!CheckStageMap(result, error)) return false;
    *map = std::move(result);
    return true;
}

bool WriteStageMapFile(const std::string& path, const StageMap& map, std::string* error) {
    if (map.rows() > MAP_ROWS_MAX) return Fail(error, "too many rows for a map");
    const std::vector<uint8_t> bytes = SerializeStageMap(map);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return Fail(error, "cannot write " + path + ": " + strerror(errno));
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write. It may
    // also fail itself, when buffered bytes cannot be written out.
    if (fclose(f) != 0 || !ok) return Fail(error, "cannot write " + path);
    return true;
}

bool ReadStageMapFile(const std::string& path, StageMap* map, std::string* error) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return Fail(error, "cannot read " + path + ": " + strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    // fread returns 0 at the end of the file and on a read error alike; a map cut short by an
    // error then fails the length test in ParseStageMap.
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    std::string why;
    if (!ParseStageMap(bytes.data(), bytes.size(), map, &why))
        return Fail(error, path + ": " + why);
    return true;
}

// Lines may come in any order: each "row" is appended below the last one, and a repeated setting
// replaces the earlier value. Values are range-checked as they are read, so no CheckStageMap pass
// follows.
bool ParseStageMapText(const std::string& text, StageMap* map, std::string* error) {
    StageMap result;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Captures lineNo by reference, so it reports the line being read, counted from 1.
    auto bad = [&](const std::string& why) {
        return Fail(error, "line " + std::to_string(lineNo) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Everything from a # on is dropped before the split into words, so a line holding only a
        // comment counts as blank and is skipped.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        if (key == "row") {
            if (args.size() != MAP_STORED_COLUMNS) return bad("a row has 9 cells");
            if (result.rows() >= MAP_ROWS_MAX) return bad("too many rows");
            const int row = result.rows();
            result.resize(row + 1);
            for (int i = 0; i < MAP_STORED_COLUMNS; ++i) {
                std::string why;
                if (!ParseCell(args[i], &result.at(row, MAP_FIRST_COLUMN + i), &why))
                    return bad("cell \"" + args[i] + "\": " + why);
            }
        } else if (key == "balls" || key == "target" || key == "move") {
            long v = 0;
            // The int32_t limits here make the later cast exact; the setting's own range is tested
            // next.
            if (args.size() != 1 || !ParseWholeNumber(args[0], INT32_MIN, INT32_MAX, &v))
                return bad(key + " takes one number");
            const bool balls = key == "balls", target = key == "target";
            std::string why;
            if (!InRange(balls ? kStartBalls : target ? kTargetScore : kMoveMode, v, &why))
                return bad(why);
            int32_t& field = balls    ? result.startBalls
                             : target ? result.targetScore
                                      : result.moveMode;
            field = static_cast<int32_t>(v);
        } else {
            return bad("unknown \"" + key + "\"");
        }
    }
    *map = std::move(result);
    return true;
}

std::string StageMapToText(const StageMap& map) {
    std::string out = "balls " + std::to_string(map.startBalls) + "\n" + "target " +
                      std::to_string(map.targetScore) + "\n" + "move " +
                      std::to_string(map.moveMode) + "\n";
    for (int r = 0; r < map.rows(); ++r) {
        out += "row";
        for (int c = MAP_FIRST_COLUMN; c <= MAP_LAST_COLUMN; ++c) {
            const StageMapCell& cell = map.at(r, c);
            out += ' ';
            // All three must be 0 for the dot; a cell of kind 0 with 50 hit points is written as
            // "0:50".
            if (cell.kind == 0 && cell.hp == 0 && cell.sub == 0) {
                out += '.';
                continue;
            }
            out += std::to_string(cell.kind);
            // Zero hit points are still written when a sub follows, to keep it in third place:
            // kind 3 with sub 14 becomes "3:0:14", while kind 3 alone is just "3".
            if (cell.hp != 0 || cell.sub != 0) out += ':' + std::to_string(cell.hp);
            if (cell.sub != 0) out += ':' + std::to_string(cell.sub);
        }
        out += '\n';
    }
    return out;
}
