#pragma once
// Reference counts of shared objects, and the token a holder names itself with.

#include <cstdint>

namespace Util {

struct ReferenceCounter {
    int32_t count = 0;
};

/// Names whoever takes or gives back a reference; it carries nothing.
struct Referrer {};

} // namespace Util
