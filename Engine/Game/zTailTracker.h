#pragma once
// The snake boss's procedural tail: the path its body has travelled, kept as a ring of sampled
// frames, bends bones 9 to 21 after every animation pass so that the tail trails along the head's
// track; 14 keyframed spheres (the head and the tail) let players touch, stand on and be bitten by
// it; players and the head press the path down into the water.

#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class zBlackboard;
class zNPCBase;
class zNPCSnakeBTTailUpdateAction;
class zPlayer;
struct xAnimPlay;
struct xQuat;
namespace Math {
class Matrix43;
}
namespace PhysicsKit {
class PhysicsWorldObject;
}
namespace FX {
struct zFXSpawn;
}

/// One recorded point of the path.
struct MatrixSample {
    xMat4x3 mat;
    float distToNext; ///< to the next older sample
};

constexpr int kTailSampleCount = 118;
constexpr int kTailSphereCount = 14;
/// Bones whose matrices the tail rewrites; the skeleton must have at least kTailBoneEnd + 1 bones.
constexpr int kTailBoneFirst = 9;
constexpr int kTailBoneEnd = 21;

/// The one tail tracker of the program (`sSingleton`).
class zTailTracker {
public:
    static zTailTracker sSingleton;
    static bool procTailEnabled;
    /// The bone of each sphere, then -1.
    static const int bonesWithCollision[kTailSphereCount + 1];
    /// The radius of each sphere, then -1.
    static const float bonesWithCollisionSize[kTailSphereCount + 1];
    static float timeSinceDamagedPlayer;
    /// The running tail-update action, owner of the sample ring; null when none runs.
    static zNPCSnakeBTTailUpdateAction* tailUpdateAction;
    /// The death announcement has been sent and not re-armed by a bite of a living player.
    static bool eventSent;
    static FX::zFXSpawn* fxAssetSnakeRipple;

    /// Binds the snake and its ring, makes the 14 spheres and finds the ripple effect.
    void Begin(zNPCSnakeBTTailUpdateAction* action, zNPCBase* snake);
    /// Unbinds the snake and removes the spheres; again is harmless.
    void End();

    /// After the snake's animation pass: records the path, rewrites the tail bones, places the spheres.
    void ApplyBoneModificationAfterAnimatrices(xAnimPlay* play, Math::Matrix43* boneMatrices, xQuat* quats, xVec3* scales,
                                               xVec3* translations, int boneCount);
    /// The path's frame `offset` behind the newest sample (clamped to the recorded path).
    void GetMatForTailOffset(float offset, xMat4x3* out) const;
    /// Presses the path (all but the 20 newest samples) down under a sphere, at most 0.1 per call.
    void PushSamplesOutOfSphere(const xVec3& centre, float radius);
    /// The sphere whose body `object` is (0 the head), or -1.
    int GetSphereIndexFromHavokObject(const PhysicsKit::PhysicsWorldObject* object) const;
    /// Whether the point lies closer than `range` to any sphere's centre.
    bool IsInRangeOfSnake(const xVec3& position, float range) const;
    /// A player's proxy touched a body of the tracked snake with contact normal `normal`.
    void TouchedByPlayer(zPlayer* player, const PhysicsKit::PhysicsWorldObject* object, const xVec3& normal);
    /// Writes the bite attack mode when the head, with the tail off, reaches the eel.
    void MonitorForSnakeBitesEel(float damageDist, uint64_t eel, zBlackboard* blackboard);

    /// The ring of the running action, or null.
    MatrixSample* Samples() const;
    /// The sample `age` places older than the newest.
    MatrixSample& SampleAt(int age) const;

    zNPCBase* npc = nullptr;
    int32_t headSample = 0;
    bool samplesNeedReset = false;
    xHavokPhysicsObject tailCollisionSphere[kTailSphereCount];
    xVec3 snakeHeadPos{};
    float playerInvulnerabilityAfterHit = 0.0f;

private:
    void ResetSamples();
    void RecordPath(const xMat4x3& target, float& headOffset);
    void MoveSphere(int k, const xVec3& at);
};
