#pragma once
// Effect spawn points: one composite effect, a timeline of widgets (each a generator asset and an
// optional sound with start, stop, variance and chance) on the spawn point's own clock, kept glued to
// what the spawn point is attached to. Placed spawn points come from the scene's records and serve
// as templates; pooled ones (zFXScriptSpawnPtMgr) copy a template's parsed widgets and are lent to
// game code.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zFXWidgetPools.h"
#include "Engine/Game/zSoundAsset.h"

#include <cstdint>

class xEffectAttachIntf;

namespace Zozu {
struct FXSpawn;
struct EventAny;
} // namespace Zozu

namespace FX {

/// mFlags bits.
constexpr uint32_t kSpawnPlaying = 0x1;
constexpr uint32_t kSpawnSetUp = 0x2;
constexpr uint32_t kSpawnStarted = 0x4;      ///< the timeline started at least once
constexpr uint32_t kSpawnAutoRelease = 0x8;  ///< the slot goes back to the pool once nothing plays
constexpr uint32_t kSpawnOverridden = 0x10;  ///< Init replaced the asset's position or rotation
constexpr uint32_t kSpawnPooled = 0x20;      ///< widget instances come from the shared pools
constexpr uint32_t kSpawnParsed = 0x40;
constexpr uint32_t kSpawnPaused = 0x80;
constexpr uint32_t kSpawnHidden = 0x100;     ///< hidden by the world's visibility
constexpr uint32_t kSpawnNotSetUp = 0x200;
constexpr uint32_t kSpawnOwnVelocity = 0x400; ///< measures its own velocity into mLocalDPos
constexpr uint32_t kSpawnStopping = 0x800;   ///< soft stop: waiting for running widgets to finish

enum eFXState : int32_t { eNotStarted = 0, eRunning = 1, eFinishing = 2, eStopped = 3 };

/// A widget's parsed generator and sound.
struct ScriptResource {
    const void* mVoidAsset = nullptr; ///< the generator's record, or null
    /// The generator's type index; -1 no generator, -2 not loaded, -3 loaded without a handle.
    int32_t mType = -1;
    zSoundAsset mSoundAsset;
};

/// A widget's rolled variance in whole seconds; both -1: not rolled this cycle.
struct VarianceValues {
    int32_t mStart;
    int32_t mStop;
};

struct zFXSpawn : public World::xOGEntity {
    static constexpr uint32_t kTypeIndex = 243;
    /// Widgets a pooled spawn point has room for.
    static constexpr uint32_t kPooledWidgets = 16;
    /// Loop cycles one update catches up at most; a longer lag is dropped.
    static constexpr int kMaxCatchUpCycles = 8;

    /// Readies a placed spawn point for its record: not set up, unattached, per-widget arrays from
    /// the scene's memory. False (with a message) when the arrays cannot be had.
    bool ConstructPlaced(const Zozu::FXSpawn* record);
    /// Readies a pool slot: room for kPooledWidgets widgets over `arrays` (see PooledArrayBytes).
    void ConstructPooled(unsigned char* arrays);
    /// Bytes of per-widget arrays a pool slot needs.
    static uint32_t PooledArrayBytes();

    /// Makes this pooled spawn point play the placed spawn point `copy`'s effect; every pointer may be null.
    void Init(zFXSpawn* copy, xEffectAttachIntf* inDriver, World::xOGModel* inModel, int inAttachBone, const xVec3* inDriverPos,
              const xVec3* inDriverDPos, const xVec3* inPos, const xMat3x3* inRot, bool inAutoRelease);
    /// Scene set-up of a placed spawn point: an autoStart one sets itself up and starts.
    void Setup();
    void SetupLocal();
    void Parse();
    void Update(float dt);
    void StartFX(uint32_t i);
    void StopFX(uint32_t i, bool inImmediate);
    bool IsFinished(uint32_t i) const;
    void StopAllFX(bool inImmediate);
    /// A soft StopAllFX.
    void Stop() { StopAllFX(false); }
    void UpdateAttachedFX(uint32_t i, bool force);
    /// World transform of the local frame `inMatTrans` on this spawn point.
    void MatrixUpdate(xMat4x3* outMat, const xMat4x3& inMatTrans, bool inWorldOrient) const;
    void SetVisible(bool visible);
    void SetBSPVisible(bool visible);
    void SetPaused(bool paused);
    /// The pace object-system widgets age at.
    void SetForcedAgeRate(float rate);
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);
    void Cleanup();
    void ClearOnSceneExit();
    void DebugReset();
    bool IsRunning() const { return (mFlags & kSpawnPlaying) != 0; }
    /// The id traces name the effect by: the template record's.
    uint64_t TraceId() const;
    /// Widget i's instance: an element of this spawn point's own array of its kind, or of the kind's
    /// shared pool for a pooled spawn point; null when the widget has none.
    void* WidgetElement(uint32_t i) const;
    /// The driver velocity widget instances follow, with its scale in `scale`; null (scale 0) when
    /// the spawn point inherits no velocity.
    const xVec3* VelocityLink(float& scale) const;

    /// The placed spawn point of that id in the scene, or null.
    static zFXSpawn* Find(uint64_t id);
    /// The object as a spawn point: one made for a spawn point's record (whatever type its record
    /// claims), else null.
    static zFXSpawn* Of(xBase* object);
    /// The widget instance pools come up with the scene and go with it.
    static void SceneInit();
    static void SceneExit();

    bool toFree = false;
    bool isFree = false;
    uint32_t mFlags = kSpawnNotSetUp;
    uint32_t mNumEvents = 0;
    uint32_t mCapacity = 0; ///< widgets the per-widget arrays hold
    eFXState* mFxState = nullptr;
    VarianceValues* mVarianceData = nullptr;
    float* mStopTimes = nullptr;
    int32_t* mLookupList = nullptr;
    ScriptResource* mResourceList = nullptr;
    uint32_t mNumEmittersThatStop = 0;
    const Zozu::FXSpawn* mAsset = nullptr;
    xMat4x3 mBaseTransform{};
    xVec3 mLocalDPos{};
    xVec3 mLocalLastPos{};
    const xVec3* mDriverPos = nullptr;
    const xVec3* mDriverDPos = nullptr;
    xEffectAttachIntf* mDriver = nullptr;
    World::xOGModel* mModel = nullptr;
    int32_t mAttachBone = -1;
    float mTime = 0.0f;
    uint32_t mIterations = 0;
    /// A pool slot's lending count: a borrower's generation no longer matches once the slot is lent again.
    uint32_t mGeneration = 0;
    /// A placed spawn point's own instance arrays, one per kind, and how many instances each holds.
    unsigned char* mInstances[kWidgetKindCount] = {};
    uint32_t mInstanceCapacity[kWidgetKindCount] = {};

private:
    /// Per-widget arrays for `count` widgets from the scene's memory; false when there is none.
    bool AllocateWidgetArrays(uint32_t count);
    /// Lays the per-widget arrays for `count` widgets over `arrays`, each widget fresh.
    void CarveWidgetArrays(unsigned char* arrays, uint32_t count);
    void ResetTimeline();
    void Restart();
    void BaseTransformFromAsset();
    /// Init's replacements of the local position and rotation.
    void ApplyOverrides(const xVec3* inPos, const xMat3x3* inRot);
    /// One pass of the timeline; returns how far a loop cycle overran (0 when none ended late).
    float Advance(float dt);
    bool AllStopped() const;
    /// Sizes the own instance arrays for `counts` instances of each kind; false when memory ran out.
    bool SizeInstanceArrays(const int32_t* counts);
};

/// Forwards an event to the spawn point's HandleEvent.
void FXSpawnEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

} // namespace FX

#include "Engine/Game/zFXScriptSpawnPtMgr.h"
