#pragma once
// Effect anchors that cinematics drive: each names a cinematic clip and, when that clip plays,
// follows a bone or the root of a model of the cinematic (or stays at its own fixed position, or
// follows an animation of its own) and switches its effect, on a pooled spawn point, on and off at
// the times of its visibility channel. Every living locator sits in one queue.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zFXSpawn.h"
#include "Source/Engine/Math/Matrix.h"

#include <cstdint>

namespace World {
class CinematicBlobEntity;
class ModelInstanceArticle;
struct ComboAnimBlobAssetV2;
} // namespace World

/// On and off times of an effect.
struct BoolChannel {
    float timeMin;
    float timeMax;
    int initialValue;
    int transitionsCount;
    const float* transitions;
};

class zLocator : public World::xOGEntity {
public:
    /// The create callback: reads the packed record; refuses a name, transition count or animation
    /// size that is negative or runs past the blob's end, and an animation whose tables do not hold
    /// what they count. The locator joins the queue.
    static World::Entity* Create(World::EntityHandleBase* handle, void* record);

    /// Starts the locator when `clipUID` is its clip: anchors it to its model of `cinematic`.
    void PlayVFX(uint64_t playedClip, World::CinematicBlobEntity* cinematic);
    void Update(float dt);
    void SetupVFX();
    void StopVFX();
    /// The anchor of a bone of the article's model: the bone's posed rotation turned by the model's
    /// root, at the bone's own position; the model's root for a bone its skeleton does not have.
    void GetBoneMat(World::ModelInstanceArticle* article, int boneIndex);
    /// Leaves the queue, then frees the locator.
    void Deactivate() override;

    const char* name = nullptr;
    uint64_t clipUID = 0;
    int32_t model = -1;
    int32_t bone = 0;
    int32_t useBoneRot = 0;
    xVec3 pos{0.0f, 0.0f, 0.0f};
    xVec3 offset{0.0f, 0.0f, 0.0f};
    xVec3 orientation{0.0f, 0.0f, 0.0f}; ///< yaw, pitch, roll
    int currentValue = 0;
    int currentTimeRange = 0;
    float currentTimer = 0.0f;
    BoolChannel visibility{};
    int assetDataSize = 0;
    const World::ComboAnimBlobAssetV2* assetData = nullptr;
    FX::zFXSpawn* spawnPt = nullptr;      ///< the pooled spawn point while the effect runs
    FX::zFXSpawn* spawnPtAsset = nullptr; ///< the composite effect to play
    World::ModelInstanceArticle* modelArticle = nullptr;
    xMat4x3 mat{};
    xVec3 oldPos{0.0f, 0.0f, 0.0f};
    xVec3 dPos{0.0f, 0.0f, 0.0f};
    const Math::Matrix43* mMat = nullptr;
    bool hasSkeleton = false;
    bool active = false;

private:
    void StopEffect();
    void ReleaseSpawnPoint();
    void FollowOrientation();
    /// Hands the spawn point the anchor and marks it moved.
    void MoveSpawnPoint(const xMat4x3& m);
    /// Places the spawn point by the first track of the locator's own animation.
    void FollowAnimation();

    /// Room for one evaluation of every channel of the animation: rotations, then scales and
    /// translations of 12 bytes each.
    float* evalRotations = nullptr;
    float* evalScales = nullptr;
    float* evalTranslations = nullptr;
};

/// Slots of the locator queue; the 1,025th locator takes the place of the oldest.
constexpr int kLocatorQueueSlots = 1024;

/// Updates every queued locator, oldest first.
void zLocators_Update(float dt);
/// Offers the clip to every queued locator.
void zLocators_PlayVFX(uint64_t clipUID, World::CinematicBlobEntity* cinematic);
/// The number of queued locators, and the one at `index` (0 the oldest).
int zLocators_Count();
zLocator* zLocators_At(int index);
