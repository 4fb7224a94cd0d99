#pragma once
// The part of a projectile that its physics body and contact sounds read: its record, its physics
// sounds and its position. The projectile's flight, hits and lifetime are the projectile code's.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xVec3.h"

class zSoundSourcesPhysics;
namespace Zozu {
struct ProjectileAsset;
}

class zProjectile : public xBase {
public:
    xVec3* GetPos() { return &pos; }

    Zozu::ProjectileAsset* projectileAsset = nullptr;
    zSoundSourcesPhysics* soundSourcesPhysics = nullptr;
    xVec3 pos{};
};
