/*
 * Steers the companion away from nearby NPCs by keeping a unit heading and bending it a little on
 * each update. Begin seeds the heading from the character's facing and raises panic, which End
 * must lower again.
 */
#include "Engine/Game/zPlayerAIActionFleeFromNPCs.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <cmath>

void zPlayerAIActionFleeFromNPCs::Begin() {
    static_cast<zVYRNPlayer*>(static_cast<zPlayer*>(thePlayer))->panic = true;
    heading = ForwardOf(thePlayer);
}

void zPlayerAIActionFleeFromNPCs::End() { static_cast<zVYRNPlayer*>(static_cast<zPlayer*>(thePlayer))->panic = false; }

eTaskState zPlayerAIActionFleeFromNPCs::Update(float dt) {
    const xVec3 from = thePlayer->Position();
    xVec3 repulsion{0.0f, 0.0f, 0.0f};
    if (globals.sceneCur) {
        zSceneForEachDerived(globals.sceneCur, kNPCTypeIndex, [&](xBase* object) {
            xVec3 at{};
            static_cast<zNPCBase*>(object)->GetPosition(&at);
            const xVec3 d = xVec3Difference(at, from);
            // The range is measured horizontally, while the push below uses the full distance.
            if (d.x * d.x + d.z * d.z >= kRepelRange * kRepelRange) return;
            const float length = std::sqrt(d.length2());
            // An NPC standing exactly on the companion gives no direction to run.
            if (length <= 0.0f) return;
            // Dividing by the squared length gives a push of 1 / distance: 0.5 at 2 units, 0.25 at
            // 4.
            repulsion = xVec3Sum(repulsion, xVec3Scaled(d, -1.0f / (length * length)));
        });
    }
    xVec3 detour{0.0f, 0.0f, 0.0f};
    if (zPlayer* other = GetTheOtherActivePlayer(thePlayer)) {
        const xVec3 d = xVec3Difference(other->Position(), from);
        // A negative dot means the other player is behind.
        if (d.x * d.x + d.z * d.z > kDetourRange * kDetourRange && d.x * heading.x + d.z * heading.z < 0.0f) {
            const float c = std::cos(kDetourAngle), s = std::sin(kDetourAngle);
            // Turns the heading 60 degrees about the vertical: (0, 0, 1) gives roughly (2.6, 0,
            // 1.5).
            detour = {(heading.x * c + heading.z * s) * kDetourWeight, heading.y * kDetourWeight,
                      (heading.z * c - heading.x * s) * kDetourWeight};
        }
    }
    heading = xVec3Sum(heading, xVec3Scaled(xVec3Sum(repulsion, detour), dt));
    // Opposing pushes may cancel the heading, and a near-zero vector must not be normalized.
    if (heading.length2() >= 1e-10f) heading.normalize();
    SetStick(-heading.x, heading.z);
    return eTaskState_Running;
}
