#include "Engine/Schema/xEntAsset.h"

namespace Zozu {

bool xEntAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at + offsetof(xEntAsset, base)) &&
           World::ModelInstanceAsset::Fix(fixup, at + offsetof(xEntAsset, modelInstance)) &&
           PhysicsDataStruct::Fix(fixup, at + offsetof(xEntAsset, physicsData));
}

} // namespace Zozu
