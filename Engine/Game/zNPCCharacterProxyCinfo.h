#pragma once
// The construction settings of an NPC body's character proxy, as one table, and the kit's proxy
// info made from them.

#include "Engine/Core/x/xVec3.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"

/// Every setting an NPC body's proxy is made with.
struct zNPCCharacterProxyCinfo {
    xVec3 m_position{0.0f, 0.0f, 0.0f};
    xVec3 m_velocity{0.0f, 0.0f, 0.0f};
    float m_dynamicFriction = 1.0f;
    float m_staticFriction = 0.0f;
    float m_keepContactTolerance = 0.1f;
    xVec3 m_up{0.0f, 1.0f, 0.0f};
    float m_extraUpStaticFriction = 0.0f;
    float m_extraDownStaticFriction = 0.0f;
    PhysicsKit::PhysicsPhantom* m_shapePhantom = nullptr;
    float m_keepDistance = 0.05f;
    float m_contactAngleSensitivity = 10.0f;
    int m_userPlanes = 4;
    float m_maxCharacterSpeedForSolver = 10.0f;
    float m_characterStrength = 3.40282e38f;
    float m_characterMass = 1000.0f;
    float m_maxSlope = 1.047198f; ///< radians (pi / 3)
    float m_penetrationRecoverySpeed = 1.0f;
    int m_maxCastIterations = 10;
    bool m_refreshManifoldInCheckSupport = false;

    /// The settings of an NPC body standing at `position` with `phantom` as its shape.
    static zNPCCharacterProxyCinfo ForNPC(const xVec3& position, PhysicsKit::PhysicsPhantom* phantom);
    /// The kit's info: the kit's proxy has no friction, up axis, angle sensitivity, plane budget,
    /// solver speed limit or manifold refresh choice of its own, so those settings stop here.
    PhysicsKit::CharacterProxyInfo KitInfo() const;
};
