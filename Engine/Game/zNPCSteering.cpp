/*
 * Sums outside pushes into accumulators and finds the wall net an NPC steers on. Impulses and
 * forces are divided by one fixed mass, so NPCs of different sizes react alike. A net id comes
 * from the asset record or a switch event, and both pass the same live-object check.
 */
#include "Engine/Game/zNPCSteering.h"

#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zWallNet.h"
#include "Engine/Schema/NPCAsset.h"

namespace {
constexpr float kNPCMass = 1000.0f;

void AddScaled(xVec3& to, const xVec3& v, float scale) {
    to.x += v.x * scale;
    to.y += v.y * scale;
    to.z += v.z * scale;
}

// Only a live scene object of the wall-net type: an asset record found by the id is no wall net.
zWallNet* LiveWallNet(uint64_t id) {
    if (id == 0) return nullptr;
    xBase* object = zSceneFindObject(id);
    if (!xBaseIsA(object, kWallNetTypeIndex)) return nullptr;
    return static_cast<zWallNet*>(object);
}
} // namespace

void zNPCSteering::ApplyExternalVelocity(const xVec3* v) { AddScaled(externalVelocityAccum, *v, 1.0f); }
// With the mass of 1000, an impulse of 5000 adds 5 to the velocity.
void zNPCSteering::ApplyExternalImpulse(const xVec3* impulse) { AddScaled(externalVelocityAccum, *impulse, 1.0f / kNPCMass); }
void zNPCSteering::ApplyExternalForce(const xVec3* force) { AddScaled(externalAccAccum, *force, 1.0f / kNPCMass); }

int zNPCSteering::SystemEvent(xBase*, xBase*, unsigned int event, Zozu::EventAny* params) {
    if (event != kNPCEventSwitchWallNet || !params) return 0;
    // The params hold one big-endian 64-bit id; without a live net behind it the current net
    // stays.
    const uint64_t id = reinterpret_cast<const BE<uint64_t>*>(params)->Get();
    if (zWallNet* net = LiveWallNet(id)) SwitchWallNet(net);
    return 0;
}

const zWallNet* zNPCSteeringWallNetOf(const xBase* npc) {
    const zNPCBase* made = zNPCBaseOf(npc);
    const zNPCSteering* steering = made ? made->npcSteering : nullptr;
    return steering ? steering->wallNet : nullptr;
}

zWallNet* zNPCSteering::AssetWallNet(bool& named) const {
    const Zozu::NPCAsset* asset = owner ? owner->npcAsset : nullptr;
    const uint64_t id = asset ? asset->WallNet.Get() : 0;
    // Lets the caller tell a record without a net from a named net that is not live, since both
    // return null.
    named = id != 0;
    return LiveWallNet(id);
}
