/*
 * Relocates a model instance record's two table pointers, stopping at the first failure; other
 * members need no relocation.
 */
#include "Source/Engine/World/ModelInstanceAsset.h"

namespace World {

bool ModelInstanceAsset::Fix(World::Fixup& fixup, uint32_t at) {
    return fixup.Always(at + offsetof(ModelInstanceAsset, instanceParams), "instanceParams") &&
           fixup.Always(at + offsetof(ModelInstanceAsset, renderCustomizers), "renderCustomizers");
}

} // namespace World
