/*
 * Packs a run's summary and body into one checksummed block of bytes, unpacks it again, and keeps
 * the block as a single file in the writable folder. Write encodes and hands the block to saveio,
 * which swaps it in whole; Read loads the file, passes it to Decode and moves it aside if that
 * fails. The functions hold no state between calls, so each one works out the path afresh.
 */
#include "save/run_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/log.h"
#include "save/save_io.h"

namespace {

constexpr uint8_t kMagic[4] = {'V', 'T', 'R', 'N'};

uint32_t Crc32(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is folded in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string RunPath() {
    return saveio::WritableFile(CRunFile::FILE_NAME);
}

}  // namespace

std::vector<uint8_t> CRunFile::Encode(const RunSummary& summary, const std::vector<uint8_t>& body) {
    // Header, body and 4 checksum bytes: a 10-byte body gives 38 bytes, with the checksum at
    // offset 34.
    std::vector<uint8_t> out(HEADER_BYTES + body.size() + 4);
    memcpy(out.data(), kMagic, 4);
    saveio::PutInt32(&out[4], static_cast<int32_t>(RUN_VERSION));
    saveio::PutInt32(&out[8], summary.stage);
    saveio::PutInt32(&out[12], summary.turn);
    saveio::PutInt32(&out[16], summary.score);
    saveio::PutInt32(&out[20], static_cast<int32_t>(body.size()));
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!body.empty()) memcpy(&out[HEADER_BYTES], body.data(), body.size());
    const size_t end = HEADER_BYTES + body.size();
    saveio::PutInt32(&out[end], static_cast<int32_t>(Crc32(out.data(), end)));
    return out;
}

bool CRunFile::Decode(const uint8_t* bytes, size_t size, RunSummary* summary,
                      std::vector<uint8_t>* body, std::string* why) {
    // The size test comes first so that memcmp and the fixed-offset reads below stay inside the
    // buffer; the least accepted is 28 bytes, a header and checksum around an empty body.
    if (size < HEADER_BYTES + 4 || memcmp(bytes, kMagic, 4) != 0) {
        *why = "is not a saved stage";
        return false;
    }
    const uint32_t version = static_cast<uint32_t>(saveio::GetInt32(bytes + 4));
    if (version != RUN_VERSION) {
        *why = "is a saved stage of format " + std::to_string(version) + ", not " +
               std::to_string(RUN_VERSION);
        return false;
    }
    const uint32_t length = static_cast<uint32_t>(saveio::GetInt32(bytes + 20));
    // A stored length of -1 reads as 4294967295 and fails the cap. The cap has to be tested first,
    // because the sum is 32-bit and would wrap to 27 for that value.
    if (length > RUN_BODY_MAX || size != HEADER_BYTES + length + 4) {
        *why = "has a length that does not match its bytes";
        return false;
    }
    const size_t end = HEADER_BYTES + length;
    if (static_cast<uint32_t>(saveio::GetInt32(bytes + end)) != Crc32(bytes, end)) {
        *why = "fails its checksum";
        return false;
    }
    // The outputs are filled only after the last check, so a refused block leaves the caller's
    // summary and body as they were.
    summary->stage = saveio::GetInt32(bytes + 8);
    summary->turn = saveio::GetInt32(bytes + 12);
    summary->score = saveio::GetInt32(bytes + 16);
    body->assign(bytes + HEADER_BYTES, bytes + end);
    return true;
}

bool CRunFile::Write(const RunSummary& summary, const std::vector<uint8_t>& body) {
    const std::vector<uint8_t> bytes = Encode(summary, body);
    return saveio::ReplaceFile(RunPath(), bytes.data(), bytes.size());
}

CRunFile::Status CRunFile::Read(RunSummary* summary, std::vector<uint8_t>* body, std::string* why) {
    const std::string path = RunPath();
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        // A missing file is the ordinary case of no saved run; any other reason for a failed open
        // counts as a bad file.
        if (errno == ENOENT || errno == ENOTDIR) return NONE;
        *why = std::string("cannot be read (") + strerror(errno) + ")";
        saveio::SetAside(path, *why, SET_ASIDE_MAX);
        return BAD;
    }
    // One byte more than the largest file tells a longer one.
    std::vector<uint8_t> bytes(HEADER_BYTES + RUN_BODY_MAX + 4 + 1);
    const size_t got = fread(bytes.data(), 1, bytes.size(), f);
    // Asked before fclose ends the stream. A short count alone is no error, since most files are
    // smaller than the buffer.
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) {
        *why = "cannot be read";
    } else if (Decode(bytes.data(), got, summary, body, why)) {
        return GOOD;
    }
    saveio::SetAside(path, *why, SET_ASIDE_MAX);
    return BAD;
}

void CRunFile::SetAside(const std::string& why) {
    saveio::SetAside(RunPath(), why, SET_ASIDE_MAX);
}

void CRunFile::Remove() {
    saveio::RemoveIfPresent(RunPath());
}

bool CRunFile::Exists() {
    FILE* f = fopen(RunPath().c_str(), "rb");
    if (!f) return false;
    fclose(f);
    return true;
}
