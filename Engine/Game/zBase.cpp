// Groups answer with their items. NPCs hold no children of their own in the NPC base, and the
// floating-object generator, whose ten pooled objects are its children, waits for its object: both
// answer 0 and none here until they do.
#include "Engine/Game/zBase.h"

#include "Engine/Core/x/xGroup.h"

namespace {
constexpr uint32_t kGroupTypeIndex = 68;
} // namespace

int zBase_GetChildrenBaseCount(const xBase* base) {
    if (base && base->baseType == kGroupTypeIndex) return xGroupGetCount(static_cast<const xGroup*>(base));
    return 0;
}

xBase* zBase_GetChildBase(const xBase* base, int index) {
    if (!base || index < 0 || base->baseType != kGroupTypeIndex) return nullptr;
    auto* group = static_cast<xGroup*>(const_cast<xBase*>(base));
    return index < xGroupGetCount(group) ? xGroupGetItemPtr(group, static_cast<unsigned int>(index)) : nullptr;
}
