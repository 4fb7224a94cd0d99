#pragma once
// What the players and NPCs do with their character proxies each frame: move them, teleport them,
// turn their phantoms, check that they stand on something, and copy the proxy back into the
// entity's frame. The owners create and configure their proxies (shape, strength, slope limit).

#include "Engine/Core/x/xMat.h"

namespace PhysicsKit {
class AllCdPointCollector;
class ClosestCdPointCollector;
class PhysicsCharacterProxy;
class PhysicsPhantom;
struct CdPoint;
} // namespace PhysicsKit

class zNPCEntity;
struct xEntFrame;

/// Moves the proxy with `vel` over `dTime` seconds in its world, under the world's gravity. The two
/// collectors go together: with both given they receive the sweep's and the start points; otherwise
/// two fresh trigger-identifying collectors are used and dropped (a single given one stays
/// untouched). A null proxy or a time of 0 or less changes nothing, not even the velocity.
void xHavok_UpdateCharacterProxyMotion(PhysicsKit::PhysicsCharacterProxy* pCharacterProxy, const xVec4& vel, float dTime,
                                       PhysicsKit::AllCdPointCollector* castCollector,
                                       PhysicsKit::AllCdPointCollector* startPointCollector);
/// Teleports the proxy (no sweep) and refreshes its contacts with a fresh trigger-identifying
/// collector. A null proxy does nothing.
void xHavok_UpdateCharacterProxyMotionCheat(PhysicsKit::PhysicsCharacterProxy* pCharacterProxy, const xVec4& pos);
/// Tries the rotation `rot` (rows: the phantom's turned x, y and z axes) at the phantom's position.
/// When the phantom then penetrates something, it gets its old placement back and the collector's
/// hit is returned; otherwise it keeps the new rotation and null is returned.
const PhysicsKit::CdPoint* xHavok_ReorientPhantomWithHitList(const xMat3x3& rot, PhysicsKit::PhysicsPhantom* m_phantom,
                                                             PhysicsKit::ClosestCdPointCollector& collector);
/// Gives the phantom the rotation `rot` at its position, without any test.
bool xHavok_ForceReorientPhantom(const xMat3x3& rot, PhysicsKit::PhysicsPhantom* m_phantom);
/// Copies the proxy into the NPC's frame (position 0.1 lower, velocity) and tells whether something
/// holds the NPC up along its own down axis; sliding counts.
bool xHavok_SetNPCFromCharacterProxyMotion(zNPCEntity* NPC, PhysicsKit::PhysicsCharacterProxy* pCharacterProxy);
/// The frame's position becomes the proxy's.
void xHavok_SetFrameFromCharacterProxy(xEntFrame* frame, PhysicsKit::PhysicsCharacterProxy* pCharacterProxy);
/// Whether something holds the proxy up along (0, -1, 0); sliding counts.
bool xHavok_CheckGroundSupportFromCharacterProxy(PhysicsKit::PhysicsCharacterProxy* pCharacterProxy);
