#pragma once
// The collision k-d tree of a geometry asset: one big-endian blob of a 16-byte header, the branch
// records and the triangle records. Its list pointers are set from the counts once after loading;
// each triangle's first-vertex word is toggled between an offset into the geometry's vertex array
// and an address while the geometry's entity exists.

#include "Source/Engine/Math/Vector.h"
#include "Source/Shared/ByteOrder.h"
#include "Source/Shared/Pointer32.h"

#include <cstddef>
#include <cstdint>

namespace Math {

/// The tree's header, at the start of its blob.
struct CollKDTree {
    /// An inner node; bits 2-3 of leftInfo hold the split axis as a byte offset (0, 4, 8) into a
    /// vector, and an info word shifted right by 4 is a child's byte offset from branchList.
    struct Branch {
        BE<uint32_t> leftInfo;
        BE<uint32_t> rightInfo;
        BE<float> leftValue;
        BE<float> rightValue;
    };
    /// A triangle: its first vertex (offset or address) and the other two in the flag words.
    struct Triangle {
        Pointer32<float> v0;
        BE<int32_t> v1flags;
        BE<int32_t> v2flags;
        BE<uint32_t> userdata;
    };

    BE<uint32_t> branchCount;
    Pointer32<Branch> branchList;
    BE<uint32_t> triangleCount;
    Pointer32<Triangle> triangleList;

    /// Turns every triangle's vertex offset into an address inside verts.
    void FixVerts(const Vector3* verts);
    /// The inverse of FixVerts, restoring the offsets bit for bit.
    void UnfixVerts(const Vector3* verts);
};

static_assert(sizeof(CollKDTree) == 16 && sizeof(CollKDTree::Branch) == 16 && sizeof(CollKDTree::Triangle) == 16);
static_assert(offsetof(CollKDTree, branchList) == 4 && offsetof(CollKDTree, triangleCount) == 8 &&
              offsetof(CollKDTree, triangleList) == 12);

} // namespace Math

/// Sets the header's list pointers from its counts: branches right after the header, triangles
/// after the branches. A blob of `size` bytes too small for its counts is refused (false) and left
/// untouched.
bool CollKDTree_FixHeader(void* blob, uint32_t size);
