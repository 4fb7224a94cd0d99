#pragma once
// Shrapnel: the scene's pool of 128 fragments that shrapnel definitions throw. Each fragment is a
// model with a debris body in the physics world, launched from a frame with a velocity and a spin,
// optionally trailing a borrowed spawn point; it may wait a delay before it goes live, and after its
// lifetime it fades out and goes back to the pool. Above 64 live fragments new ones are thrown only
// by chance, falling to none at 128.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xMat.h"

#include <cstdint>

struct zScene;
class zSoundSourcesPhysics;

namespace PhysicsKit {
class PhysicsBody;
}
namespace World {
class xOGModel;
struct ModelInstanceAsset;
} // namespace World
namespace Zozu {
struct ShrapnelAssetDef;
struct Projectile;
struct ProjectileLaunchPos;
} // namespace Zozu

namespace FX {
struct zFXSpawn;
}

namespace FX::Shrapnel {

constexpr uint32_t kFragBaseType = 207;
constexpr int kFragPoolSize = 128;
constexpr float cFragThrottleCeiling = 128.0f;
constexpr int cFragThrottleThreshold = 64;
/// Bodies held back from the physics world at most; a full batch goes in at once.
constexpr int kFragEntityBatch = 64;
/// Longest life of a fragment before it fades, in seconds.
constexpr float kFragMostLife = 5.0f;
/// Below this height a fragment fades whatever its life.
constexpr float kFragLowestHeight = -500.0f;
/// The collision layer a fragment's body is made with.
constexpr int eProjectilesNoProjectilesLayer = 19;

/// What a projectile fragment holds.
struct zFragProjectile {
    zFXSpawn* spawnPt;           ///< its own borrowed spawn point, or null
    uint32_t spawnPtGeneration;  ///< the lending it holds, so that a stale point is never given back
    const Zozu::Projectile* fasset;
    World::xOGModel* model;
    const World::ModelInstanceAsset* modelInstanceAsset;
    zSoundSourcesPhysics* soundSourcesPhysics; ///< never made for fragments
    float alpha;
    uint64_t shrapnelID;
};

struct zFragInfo {
    zFragProjectile projectile;
};

/// One pool entry; its base type tells the physics code's collectors that the body is debris.
struct zFrag : public xBase {
    zFragInfo info;
    float alpha;      ///< 1 while live, falling to 0 while it fades
    float alivetime;  ///< seconds since it went live; negative while delayed
    float lifetime;   ///< seconds before it starts to fade
    float intraFragCollisionDelay;
    PhysicsKit::PhysicsBody* havokSimObj;
    zFXSpawn* owner; ///< the spawn point that threw it
    zFrag* prev;
    zFrag* next;
};

/// Switches the dispatcher sets for the shrapnel effect.
extern bool shrapnelHackQuickFade;
extern float shrapnelHackQuickFadeTime;
extern bool shrapnelHackNoCollide;

/// The pool of the scene from its memory level, every fragment free, in index order; false (with a
/// message) when there is no room, which leaves the scene without shrapnel.
bool zShrapnel_SceneInit(zScene* scene);
/// Steps every active fragment, then adds the bodies that went live.
void zShrapnel_Update(float dt);
/// Frees every active fragment.
void zShrapnel_Reset();
/// The pool is forgotten with the scene's memory (after zShrapnel_Reset).
void zShrapnel_SceneExit();
/// A free fragment made active, or null: never with 128 live, only by chance above 64 when throttled.
zFrag* zFrag_Alloc(bool throttle);
/// Gives the fragment's spawn point back, destroys its model, drops its body and frees it.
void zFrag_Free(zFrag* frag);
/// Throws every fragment of the definition from the start frame.
void zShrapnel_DefaultInit(zFXSpawn* owner, const Zozu::ShrapnelAssetDef* shrap, const xMat4x3& inStartLoc,
                           const World::ModelInstanceAsset* unused);
/// The run time of a definition: the largest Lifetime + Delay of its fragments in whole seconds; 0
/// for an id that names no definition.
float zShrapnel_GetLifetime(unsigned long long inAssetID);
/// The definition of that id, whole in its blob, or null.
const Zozu::ShrapnelAssetDef* zShrapnel_FindAsset(uint64_t id);

/// Sets one fragment up from its record; false when it could not be made (and it is free again).
bool zFrag_DefaultInit(zFrag* frag, const Zozu::Projectile* fasset, uint64_t shrapnelID, const xMat4x3& inStartLoc);
/// Places the fragment's model and gives its body the launch velocity and spin.
void zFrag_ProjectileSetupPath(zFrag* frag, const Zozu::Projectile* passet, const xMat4x3& inStartLoc);
/// The launch frame: the start frame's rows normalised, moved by the launch offset and its random ball.
void zFragLoc_InitMat(const Zozu::ProjectileLaunchPos& launchPos, xMat4x3* mat, const xMat4x3& inStartLoc);
/// The vector rotated by the frame's rotation.
void zFragLoc_InitDir(const xVec3& bone, xVec3* out, const xMat4x3& mat);
/// Shows the model, batches the body for the world and wakes the fragment's spawn point.
void AddFragToWorld(zFrag* frag);
/// Ages one live fragment, fades and frees it at its end, and puts the model on its body.
void zFragUpdate(zFrag* frag, float dt);

/// What the pool holds now, for checks.
int zShrapnel_ActiveCount();
int zShrapnel_FreeCount();
/// Pool entry i, or null outside a scene.
zFrag* zShrapnel_FragAt(int i);
/// Bodies held back from the physics world until their batch goes in.
int zShrapnel_BatchedCount();

} // namespace FX::Shrapnel
