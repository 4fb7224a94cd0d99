#pragma once
// A geyser: a water spout that rises out of a hole, stays high, falls back and stays low on a fixed
// cycle, lifting the push-pull object that covers its boost hole. A dual geyser has a second hole
// (the block hole) joined underground: while it is open the water leaves there and the boost hole
// stays low; once an object covers it the water is forced out of the boost hole.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zSoundAsset.h"

#include <cstdint>

class zPushPull;
namespace Zozu {
struct zGeyserAsset;
struct EventAny;
} // namespace Zozu
namespace FX {
struct zFXSpawn;
}
namespace World {
class xOGModel;
}

class zGeyser : public World::xOGEntity {
public:
    enum GeyserState : int {
        eGeyserState_Low = 0,
        eGeyserState_Rising = 1,
        eGeyserState_High = 2,
        eGeyserState_Falling = 3,
        eGeyserState_None = 4
    };

    /// The scene type of every geyser.
    static constexpr uint32_t kBaseType = 176;
    /// Sent to itself (its links carry them) once when an object arrives on a hole.
    static constexpr uint32_t kEventBoostPointCovered = 0x678B4A82;
    static constexpr uint32_t kEventBlockPointCovered = 0xD8887E18;
    static constexpr uint32_t kEventAnimPlayLoop = 0x8E0B3921;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;
    /// Owner kind of the hole models' bodies.
    static constexpr int kOwnerGeyser = static_cast<int>(0x80000011u);

    ~zGeyser() override;
    /// Base, record, links and event callback.
    void Init(Zozu::zGeyserAsset* record);
    /// Holes, models, effects, push-pull objects, the cycle and the sounds. A geyser whose push-pull
    /// objects do not resolve is disabled, with a message.
    void Setup();
    void Update(float dt);
    void SetVisible(bool visible);
    void SetCollision(bool on);
    void SetupSounds();
    void UpdateSounds(GeyserState state, bool blockOnHole);
    /// Releases models, effect spawn points and sounds.
    void CleanUp();
    void HandleEvent(xBase* from, uint32_t event, Zozu::EventAny* params);

    /// The phase of a cycle at `timer` and the water's height in it.
    GeyserState StateAt(float time, float& waterHeight) const;

    float timer = 0.0f;
    float timeToHighest = 0.0f, timeStayHigh = 0.0f, timeToLowest = 0.0f, timeStayLow = 0.0f;
    Zozu::zGeyserAsset* asset = nullptr;
    bool hasHoleModel = false, hasSpoutModel = false, isDualGeyser = false;
    bool lastFrameBoostOnHole = false, lastFrameBlockOnHole = false, playingAnimation = false;
    bool disabled = false; ///< its push-pull objects did not resolve at the last set-up
    GeyserState lastState = eGeyserState_None;
    xVec3 BlockPointSplash{}, BoostPointSplash{};
    xVec3 BlockPointDropletRing{}, BoostPointDropletRing{};
    xVec3 BlockPointOriginal{}, BoostPointOriginal{};
    xMat4x3 BlockOriginalMat{}, BoostOriginalMat{};
    float BlockYOffset = 0.0f, BoostYOffset = 0.0f;
    RenderedPhysicsModel BlockPointModel, BoostPointModel;
    zPushPull* BlockPushPull = nullptr;
    zPushPull* BoostPushPull = nullptr;
    xVec3 spoutScale{1.0f, 1.0f, 1.0f}; ///< the scale rows of the spout models' matrix
    float ModelHeight = 0.0f;
    World::xOGModel* BlockSpoutModel = nullptr;
    World::xOGModel* BoostSpoutModel = nullptr;
    FX::zFXSpawn* BlockSplashfxSpawn = nullptr;
    FX::zFXSpawn* BoostSplashfxSpawn = nullptr;
    FX::zFXSpawn* SplashfxAsset = nullptr;
    FX::zFXSpawn* BlockDropletRingfxSpawn = nullptr;
    FX::zFXSpawn* BoostDropletRingfxSpawn = nullptr;
    FX::zFXSpawn* DropletRingfxAsset = nullptr;
    zSoundAsset soundBlockIdle, soundBlockShooting, soundBoostIdle, soundBoostShooting;
    /// The lending of each borrowed spawn point (boost splash, block splash, boost ring, block ring).
    uint32_t fxGenerations[4] = {};

private:
    /// A pool spawn point playing `effect` at `at` (followed as it moves); null without the effect
    /// or a free slot.
    FX::zFXSpawn* BorrowEffect(FX::zFXSpawn* effect, const char* label, const xVec3* at, int slot);
    bool FindPushPulls();
    void SetupHoleModel(RenderedPhysicsModel& model, const xVec3& at);
    World::xOGModel* MakeSpout();
    void PlaceSpout(World::xOGModel* model, const xVec3& splash) const;
    /// Whether the hole lies under the object's bound, in the object's own x and z.
    static bool Covers(const zPushPull* object, const xVec3& hole);
    void LiftBoostObject(float dt, bool lift);
    void AnimateRider(GeyserState state, bool boostOnHole);
    void SendRiderAnim(uint32_t animation);
};

/// The spout's fit to the water's height: a model shorter than `height` is stretched to it (its y
/// scale written), one of no height or taller keeps its size. Returns the fitted model's height.
float zGeyserFitSpout(float modelHeight, float height, float& yScale);
/// The name of a geyser state, as its trace line writes it.
const char* zGeyserStateName(zGeyser::GeyserState state);
/// The geyser's event callback.
void zGeyserEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);
