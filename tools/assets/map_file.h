// The stage map format, little-endian: 21 int32 of header (0 rows R, 6 start balls, 8 target
// score), R rows of columns 1 to 9 as (int16 kind, int16 sub, int32 hp), then 1 + R int32 of
// trailer whose last value is the move mode.
#pragma once

#include <cstdint>
#include <vector>

#include "stage_design.h"

namespace assets {

std::vector<uint8_t> EncodeMap(const StageDesign& stage);
// False when the bytes are shorter than their own row count says.
bool DecodeMap(const std::vector<uint8_t>& bytes, StageDesign* stage);

}  // namespace assets
