/*
 * Makes a loaded tree blob usable in place by turning counts and offsets into 32-bit addresses.
 * CollKDTree_FixHeader has to come first, because FixVerts and UnfixVerts reach the triangles
 * through the list pointer it sets.
 */
#include "Source/Engine/Math/CollKDTree.h"

#include "Platform/Console/Memory/EngineAddress.h"

namespace Math {

void CollKDTree::FixVerts(const Vector3* verts) {
    const uint32_t n = triangleCount;
    if (n == 0) return;
    const uint32_t base = Console::EngineAddressOf(verts);
    Triangle* triangles = triangleList.Get();
    for (uint32_t i = 0; i < n; ++i) triangles[i].v0.Relocate(base);
}

void CollKDTree::UnfixVerts(const Vector3* verts) {
    const uint32_t n = triangleCount;
    if (n == 0) return;
    const uint32_t base = Console::EngineAddressOf(verts);
    Triangle* triangles = triangleList.Get();
    // Needs the same verts as the matching FixVerts; unsigned wrap-around makes the subtraction
    // exact.
    for (uint32_t i = 0; i < n; ++i) triangles[i].v0.SetWord(triangles[i].v0.Word() - base);
}

} // namespace Math

bool CollKDTree_FixHeader(void* blob, uint32_t size) {
    if (size < sizeof(Math::CollKDTree)) return false;
    auto* tree = static_cast<Math::CollKDTree*>(blob);
    // Summed in 64 bits so that two huge counts cannot wrap to a small total.
    const uint64_t records = static_cast<uint64_t>(tree->branchCount.Get()) + tree->triangleCount.Get();
    // Both record types take 16 bytes: a 64-byte blob leaves 48 after the header, room for 3
    // records.
    if (records > (size - sizeof(Math::CollKDTree)) / 16) return false;
    auto* branches = reinterpret_cast<Math::CollKDTree::Branch*>(tree + 1);
    tree->branchList.Set(branches);
    tree->triangleList.Set(reinterpret_cast<Math::CollKDTree::Triangle*>(branches + tree->branchCount.Get()));
    return true;
}
