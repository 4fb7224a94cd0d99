/*
 * Keeps the proxy settings in the engine's own types and converts them to the physics kit's info
 * when a proxy is to be made.
 */
#include "Engine/Game/zNPCCharacterProxyCinfo.h"

#include <cmath>

zNPCCharacterProxyCinfo zNPCCharacterProxyCinfo::ForNPC(const xVec3& position, PhysicsKit::PhysicsPhantom* phantom) {
    // Everything but the position and phantom keeps its default from the struct.
    zNPCCharacterProxyCinfo info;
    info.m_position = position;
    info.m_shapePhantom = phantom;
    return info;
}

PhysicsKit::CharacterProxyInfo zNPCCharacterProxyCinfo::KitInfo() const {
    PhysicsKit::CharacterProxyInfo kit;
    kit.shapePhantom = m_shapePhantom;
    kit.position = PhysicsKit::Vec3{m_position.x, m_position.y, m_position.z};
    kit.velocity = PhysicsKit::Vec3{m_velocity.x, m_velocity.y, m_velocity.z};
    kit.keepDistance = m_keepDistance;
    kit.contactTolerance = m_keepContactTolerance;
    // The kit takes the cosine of the slope limit, not the angle: the default of pi / 3 becomes
    // 0.5, and a steeper limit gives a smaller number.
    kit.maxSlopeCosine = std::cos(m_maxSlope);
    kit.mass = m_characterMass;
    kit.strength = m_characterStrength;
    kit.maxCastIterations = m_maxCastIterations;
    kit.penetrationRecoverySpeed = m_penetrationRecoverySpeed;
    return kit;
}
