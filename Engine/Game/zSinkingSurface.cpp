#include "Engine/Game/zSinkingSurface.h"

#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zPlayerTrigger.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Console/OS/OS.h"

namespace {

constexpr uint16_t kSinkingEnabled = 0x1;

} // namespace

zAnimPackage* zSinkingSurface::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_BOSK: return boskAnimSink;
    case PLAYER_OSRIC: return osricAnimSink;
    case PLAYER_JORY: return joryAnimSink;
    case PLAYER_QUIB: return quibAnimSink;
    default: return nullptr;
    }
}

bool zSinkingSurface::SetDeathDepth(uint8_t deathType, float depth) {
    if (deathType == kDeathByCharacterHeight) {
        deathUseCharHeight = true;
        return true;
    }
    deathUseCharHeight = false;
    if (depth > 0.0f) {
        deathDepth = depth;
        return true;
    }
    OSReport("sinking surface 0x%016llX: a death depth of %g is refused; the surface stays off\n", static_cast<unsigned long long>(id), depth);
    Alive = false;
    return false;
}

float zSinkingSurface::DepthScale(zCommonPlayer* player) const { return deathUseCharHeight ? player->GetCapsuleHeight() : deathDepth; }

bool zSinkingSurface::Enabled() const { return asset && (asset->base.baseFlags.Get() & kSinkingEnabled); }

bool zSinkingSurface::Contains(const xVec3& point) const {
    for (uint32_t i = 0; triggers && i < triggerCount; ++i)
        if (triggers[i] && zPlayerTriggerPointIntersects(triggers[i], point)) return true;
    return false;
}
