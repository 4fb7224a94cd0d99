/*
 * Drives character proxies and their phantoms through the current world and copies proxy state
 * back into game frames. The move, the teleport and the reorientations change the physics side
 * only, so an entity's frame shows a move only once one of the two copy functions has run after
 * it. The world is fetched anew on each call that needs it, and without one the move and the
 * tested reorientation do nothing.
 */
#include "Engine/Core/x/xHavokCharacterProxy.h"

#include "Engine/Game/zNPCEntity.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokCollectors.h"
#include "Engine/Core/x/xHavokVec.h"
#include "Engine/Core/x/xQuat.h"

#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsWorld.h"

namespace {

// How far beyond touching the closest points of a reoriented phantom are looked for.
constexpr float kReorientTolerance = 0.1f;

xVec3 ToGame(const Physics::Vec3& v) { return {v.x, v.y, v.z}; }

PhysicsKit::Quat RotationOf(const xMat3x3& rot) {
    xQuat q;
    xQuatFromMat(&q, &rot);
    return {q.v.x, q.v.y, q.v.z, q.s};
}

bool Supported(const PhysicsKit::PhysicsCharacterProxy* proxy, const Physics::Vec3& down) {
    return Physics::CountsAsSupported(proxy->checkSupport(down).state);
}

} // namespace

void xHavok_UpdateCharacterProxyMotion(PhysicsKit::PhysicsCharacterProxy* pCharacterProxy, const xVec4& vel, float dTime,
                                       PhysicsKit::AllCdPointCollector* castCollector,
                                       PhysicsKit::AllCdPointCollector* startPointCollector) {
    // The negated comparison also refuses a NaN time, and it keeps the division below away from
    // zero.
    if (pCharacterProxy == nullptr || !(dTime > 0.0f)) {
        return;
    }
    const PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (world == nullptr) {
        return;
    }
    // The step input carries only the time and its inverse (0.02 gives 50), so the velocity must
    // be on the proxy before it is integrated.
    pCharacterProxy->setLinearVelocity(xHavok_ToKit(vel));
    const PhysicsKit::ProxyStepInput step{dTime, 1.0f / dTime};
    if (castCollector != nullptr && startPointCollector != nullptr) {
        pCharacterProxy->integrateWithCollectors(step, world->gravity(), *castCollector, *startPointCollector);
        return;
    }
    TriggerIdentifyingPointCollector cast;
    TriggerIdentifyingPointCollector start;
    pCharacterProxy->integrateWithCollectors(step, world->gravity(), cast, start);
}

void xHavok_UpdateCharacterProxyMotionCheat(PhysicsKit::PhysicsCharacterProxy* pCharacterProxy, const xVec4& pos) {
    // When the proxy refuses the position, its contacts stay as they were.
    if (pCharacterProxy == nullptr || !pCharacterProxy->setPosition(xHavok_ToKit(pos))) {
        return;
    }
    TriggerIdentifyingPointCollector start;
    pCharacterProxy->refreshManifold(start);
}

const PhysicsKit::CdPoint* xHavok_ReorientPhantomWithHitList(const xMat3x3& rot, PhysicsKit::PhysicsPhantom* m_phantom,
                                                             PhysicsKit::ClosestCdPointCollector& collector) {
    const PhysicsKit::PhysicsWorld* world = xHavok_GetWorld();
    if (m_phantom == nullptr || world == nullptr) {
        return nullptr;
    }
    // Taken before the turn, because a penetrating result has to restore exactly this placement.
    const PhysicsKit::Transform old = m_phantom->transform();
    if (!m_phantom->setTransform(PhysicsKit::Transform{RotationOf(rot), old.translation})) {
        return nullptr;
    }
    world->getClosestPoints(m_phantom->collidable(), kReorientTolerance, collector);
    // The query also reports points up to the tolerance away, so a hit alone does not undo the
    // turn: distances 0.05 and 0 keep it, -0.02 restores the old placement. The returned address
    // is that of the collector's own hit, so the caller must not use it after the collector is
    // gone.
    if (collector.hasHit() && collector.hit().distance < -0.0f) {
        m_phantom->setTransform(old);
        return &collector.hit();
    }
    return nullptr;
}

bool xHavok_ForceReorientPhantom(const xMat3x3& rot, PhysicsKit::PhysicsPhantom* m_phantom) {
    if (m_phantom != nullptr) {
        m_phantom->setTransform(PhysicsKit::Transform{RotationOf(rot), m_phantom->transform().translation});
    }
    return true;
}

bool xHavok_SetNPCFromCharacterProxyMotion(zNPCEntity* NPC, PhysicsKit::PhysicsCharacterProxy* pCharacterProxy) {
    if (NPC == nullptr || NPC->frame == nullptr || pCharacterProxy == nullptr) {
        return false;
    }
    xEntFrame& frame = *NPC->frame;
    const xVec3& up = frame.mat.up;
    // The NPC's own up axis decides the support direction, so a tilted NPC is tested along its
    // tilted axis.
    const Physics::NpcFrame npc = Physics::NpcFrameFromProxy(pCharacterProxy->getPosition(),
                                                             pCharacterProxy->getLinearVelocity(), {up.x, up.y, up.z});
    frame.mat.pos = ToGame(npc.position);
    frame.vel = ToGame(npc.velocity);
    // The frame is already written here, so position and velocity are updated even when the answer
    // is false.
    return Supported(pCharacterProxy, npc.supportDirection);
}

// Unlike the NPC copy, this takes the position unshifted and leaves the frame's velocity alone.
void xHavok_SetFrameFromCharacterProxy(xEntFrame* frame, PhysicsKit::PhysicsCharacterProxy* pCharacterProxy) {
    if (frame == nullptr || pCharacterProxy == nullptr) {
        return;
    }
    const PhysicsKit::Vec3 position = pCharacterProxy->getPosition();
    frame->mat.pos = {position.x, position.y, position.z};
}

bool xHavok_CheckGroundSupportFromCharacterProxy(PhysicsKit::PhysicsCharacterProxy* pCharacterProxy) {
    return pCharacterProxy != nullptr && Supported(pCharacterProxy, Physics::Vec3{0.0f, -1.0f, 0.0f});
}
