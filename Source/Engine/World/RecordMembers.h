#pragma once
// Member shapes shared by the asset records: arrays and typed pointers as they lie in a blob.

#include "Source/Shared/ByteOrder.h"
#include "Source/Shared/Pointer32.h"

#include <cstddef>
#include <cstdint>

namespace World {

/// 64-bit asset id.
using uid = BE<uint64_t>;

/// An array member: `count` elements lying one after the other at `data`.
struct ArrayMember {
    BE<uint32_t> count;
    Pointer32<unsigned char> data; ///< the first element
};
static_assert(sizeof(ArrayMember) == 8 && offsetof(ArrayMember, data) == 4);

/// A pointer to a record whose type id travels with it.
struct TypedPointer {
    BE<int32_t> type;
    Pointer32<unsigned char> v;
};
static_assert(sizeof(TypedPointer) == 8 && offsetof(TypedPointer, v) == 4);

} // namespace World
