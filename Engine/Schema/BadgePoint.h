#pragma once
// A set of badges to hand out: how many of each kind and the chance that they are given at all.

#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

struct BadgePoint {
    BE<int32_t> Gold;
    BE<int32_t> Silver;
    BE<int32_t> Bronze;
    BE<int32_t> Health;
    BE<float> Probability; ///< a draw in [0, 1) above it gives nothing
};
static_assert(sizeof(BadgePoint) == 20 && offsetof(BadgePoint, Probability) == 16);

} // namespace Zozu
