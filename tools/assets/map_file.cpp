#include "map_file.h"

namespace assets {

namespace {

constexpr int kHeaderInts = 21;

void Put32(std::vector<uint8_t>* out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int k = 0; k < 4; ++k) out->push_back(static_cast<uint8_t>(u >> (8 * k)));
}
void Put16(std::vector<uint8_t>* out, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out->push_back(static_cast<uint8_t>(u & 0xFF));
    out->push_back(static_cast<uint8_t>(u >> 8));
}

}  // namespace

std::vector<uint8_t> EncodeMap(const StageDesign& stage) {
    std::vector<uint8_t> out;
    const int rows = static_cast<int>(stage.rows.size());
    int32_t header[kHeaderInts] = {};
    header[0] = rows;
    header[6] = stage.startBalls;
    header[8] = stage.targetScore;
    for (int32_t v : header) Put32(&out, v);
    for (const auto& row : stage.rows)
        for (const StageCell& c : row) {
            Put16(&out, c.kind);
            Put16(&out, c.sub);
            Put32(&out, c.hp);
        }
    for (int i = 0; i < rows; ++i) Put32(&out, 0);
    Put32(&out, stage.moveMode);
    return out;
}

bool DecodeMap(const std::vector<uint8_t>& bytes, StageDesign* stage) {
    size_t pos = 0;
    auto get32 = [&](int32_t* v) {
        if (pos + 4 > bytes.size()) return false;
        uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= uint32_t(bytes[pos + k]) << (8 * k);
        *v = static_cast<int32_t>(u);
        pos += 4;
        return true;
    };
    auto get16 = [&](int16_t* v) {
        if (pos + 2 > bytes.size()) return false;
        *v = static_cast<int16_t>(bytes[pos] | (bytes[pos + 1] << 8));
        pos += 2;
        return true;
    };
    int32_t header[kHeaderInts];
    for (int32_t& v : header)
        if (!get32(&v)) return false;
    if (header[0] < 0) return false;
    *stage = StageDesign{};
    stage->startBalls = header[6];
    stage->targetScore = header[8];
    stage->rows.resize(header[0]);
    for (auto& row : stage->rows)
        for (StageCell& c : row)
            if (!get16(&c.kind) || !get16(&c.sub) || !get32(&c.hp)) return false;
    int32_t v = 0;
    for (int i = 0; i <= header[0]; ++i)
        if (!get32(&v)) return false;
    stage->moveMode = v;
    return true;
}

}  // namespace assets
