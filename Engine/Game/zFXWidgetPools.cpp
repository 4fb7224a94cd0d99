/*
 * Gives every widget kind an instance array and a number pool for the length of a scene.
 * WidgetPoolsSceneInit allocates both from one element count per kind, and WidgetPoolElement later
 * turns a number into an instance, with the kind's instanceBytes as the stride. Array and pool are
 * set up and dropped together, so they agree on which numbers exist.
 */
#include "Engine/Game/zFXWidgetPools.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zFXWidgetKinds.h"
#include "Platform/Console/OS/OS.h"

namespace FX {

namespace {

// Elements of each kind's instance array; numbers run from 1, so each pool serves one fewer.
constexpr uint32_t kWidgetPoolElements[kWidgetKindCount] = {1024, 128, 64, 64, 64, 128, 256};

NumberPool gWidgetPools[kWidgetKindCount];
unsigned char* gWidgetPoolArrays[kWidgetKindCount];

} // namespace

WidgetKind WidgetKindOfType(int32_t typeIndex) {
    switch (typeIndex) {
    case 241: return WidgetKind::Particles;
    case 242: return WidgetKind::Objects;
    case 208: return WidgetKind::Lights;
    case 54: return WidgetKind::Decals;
    case 235: return WidgetKind::Ribbons;
    case 207: return WidgetKind::Shrapnel;
    case 83: return WidgetKind::Models;
    default: return WidgetKind::None;
    }
}

// Indexes without a range check, so kind must be one of the seven real kinds; None is -1.
NumberPool& WidgetNumberPool(WidgetKind kind) { return gWidgetPools[static_cast<int>(kind)]; }

void* WidgetPoolElement(WidgetKind kind, uint32_t number) {
    const int k = static_cast<int>(kind);
    const WidgetKindOps* ops = WidgetKindOpsOf(kind);
    // An array of 128 elements serves numbers 1 to 127. With instances of 100 bytes, number 3
    // would lie 300 bytes in.
    if (!ops || !gWidgetPoolArrays[k] || number == 0 || number >= kWidgetPoolElements[k]) return nullptr;
    return gWidgetPoolArrays[k] + static_cast<size_t>(number) * ops->instanceBytes;
}

bool WidgetPoolsSceneInit() {
    for (int k = 0; k < kWidgetKindCount; ++k) {
        const uint32_t size = kWidgetPoolElements[k] - 1;
        auto* ring = static_cast<uint32_t*>(xMemAlloc(Memory::GlobalHeapMain, size * sizeof(uint32_t), 0, eMemMgrTag_Particle));
        const WidgetKindOps* ops = WidgetKindOpsOf(static_cast<WidgetKind>(k));
        if (ops && ops->instanceBytes != 0)
            gWidgetPoolArrays[k] = static_cast<unsigned char*>(
                xMemAlloc(Memory::GlobalHeapMain, kWidgetPoolElements[k] * ops->instanceBytes, 0, eMemMgrTag_FXScript));
        // A failure at one kind also drops what the earlier kinds got, so the pools are either all
        // set up or all empty.
        if (!ring || (ops && ops->instanceBytes != 0 && !gWidgetPoolArrays[k])) {
            OSReport("zFXSpawn: no memory for the widget instance pools; pooled widgets play their sounds alone\n");
            WidgetPoolsSceneExit();
            return false;
        }
        gWidgetPools[k].Setup(ring, size);
    }
    return true;
}

void WidgetPoolsSceneExit() {
    for (NumberPool& pool : gWidgetPools) pool.Clear();
    for (unsigned char*& array : gWidgetPoolArrays) array = nullptr;
}

} // namespace FX
