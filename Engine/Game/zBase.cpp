// Groups answer with their items and the floating-object generator with its ten pooled objects. NPCs
// hold no children of their own in the NPC base: they answer 0 and none.
#include "Engine/Game/zBase.h"

#include "Engine/Core/x/xGroup.h"
#include "Engine/Game/zVyrnFloatingObjectGenerator.h"

namespace {
constexpr uint32_t kGroupTypeIndex = 68;
} // namespace

int zBase_GetChildrenBaseCount(const xBase* base) {
    if (xBaseIsA(base, kGroupTypeIndex)) return xGroupGetCount(static_cast<const xGroup*>(base));
    if (xBaseIsA(base, zVyrnFloatingObjectGenerator::kBaseType)) return zVyrnFloatingObjectGenerator::kPoolSize;
    return 0;
}

xBase* zBase_GetChildBase(const xBase* base, int index) {
    if (!base || index < 0) return nullptr;
    if (xBaseIsA(base, zVyrnFloatingObjectGenerator::kBaseType)) {
        auto* generator = static_cast<zVyrnFloatingObjectGenerator*>(const_cast<xBase*>(base));
        return index < zVyrnFloatingObjectGenerator::kPoolSize ? &generator->pool[index] : nullptr;
    }
    if (!xBaseIsA(base, kGroupTypeIndex)) return nullptr;
    auto* group = static_cast<xGroup*>(const_cast<xBase*>(base));
    return index < xGroupGetCount(group) ? xGroupGetItemPtr(group, static_cast<unsigned int>(index)) : nullptr;
}
