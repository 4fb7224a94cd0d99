/*
 * Sizes and fills the bone spheres of a character from a table. Setup has to run first: it
 * attaches the node storage and records its capacity, which then limits how many entries init
 * takes over. Init leaves the centres at the origin, so only radii, bones and user values are
 * ready afterwards.
 */
#include "Engine/Core/x/xHierarchyBound.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Platform/Console/OS/OS.h"

#include <cstring>

namespace {

constexpr int kMaxHierarchyNodes = 255;

int HierarchyEntryCount(const xHierarchyBoundInitData* initData) {
    // A bone of -1 is a normal entry: bones 3, -1, 5, -2 count as 3. A null table counts as 0.
    int n = 0;
    while (initData && initData[n].bone >= -1) ++n;
    return n;
}

} // namespace

int xHierarchyBoundSetup(xHierarchyBound* bound, int count, void* memory) {
    if (count > kMaxHierarchyNodes) {
        OSReport("xHierarchyBoundSetup: %d nodes asked for, %d kept\n", count, kMaxHierarchyNodes);
        count = kMaxHierarchyNodes;
    }
    if (count < 0) count = 0;
    const int bytes = count * static_cast<int>(sizeof(xHierarchyNode));
    bound->nodes = memory ? static_cast<xHierarchyNode*>(memory)
                          : static_cast<xHierarchyNode*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(bytes), 0, eMemMgrTag_HierarchyBound));
    bound->maxCount = bound->nodes ? static_cast<uint8_t>(count) : 0;
    // Computed from the capped count, so 300 nodes give 255 * 20 = 5100 bytes. The size is
    // returned even when no storage was had; maxCount is 0 then.
    return bytes;
}

int xHierarchyBoundSetup(xHierarchyBound* bound, const xHierarchyBoundInitData* initData, int extra, void* memory) {
    return xHierarchyBoundSetup(bound, HierarchyEntryCount(initData) + extra, memory);
}

void xHierarchyBoundInit(xHierarchyBound* bound, const xHierarchyBoundInitData* initData, float masterRadius, int8_t masterBone, float scale) {
    int count = HierarchyEntryCount(initData);
    // A table longer than the storage set up for it fills what there is.
    if (count > bound->maxCount) count = bound->maxCount;
    bound->count = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i) {
        xHierarchyNode& node = bound->nodes[i];
        node.bone = initData[i].bone;
        node.sphere.center = {0.0f, 0.0f, 0.0f};
        node.sphere.r = scale * initData[i].radius;
        node.userData = initData[i].userData;
    }
    // Spare nodes read as bone 0, not as an end mark, so loops must stop at count.
    if (bound->maxCount > count) std::memset(&bound->nodes[count], 0, sizeof(xHierarchyNode) * static_cast<size_t>(bound->maxCount - count));
    bound->master.center = {0.0f, 0.0f, 0.0f};
    bound->master.r = masterRadius * scale;
    bound->masterBone = masterBone;
}
