// The writable folder's files as the saves write them: whole or not at all, and set aside
// rather than removed when they cannot be read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace saveio {

// writable folder + name.
std::string WritableFile(const char* name);
// Writes the bytes to path + ".tmp", syncs them and renames the file over path; on any failure
// the old file stays and a log line says why.
bool ReplaceFile(const std::string& path, const uint8_t* bytes, size_t size);
// Moves path out of the way under the first free "<path>.bad-<n>" (n up to setAsideMax), with a
// log line that gives `why`; the bytes stay on disk whatever they are.
void SetAside(const std::string& path, const std::string& why, int setAsideMax);
void RemoveIfPresent(const std::string& path);

void PutInt32(uint8_t* out, int32_t value);
int32_t GetInt32(const uint8_t* in);

}  // namespace saveio
