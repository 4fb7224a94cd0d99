/*
 * Runs composite effects: a spawn point reads its widget records, gives them instances, and
 * starts, moves and stops them on its own clock. Parse resolves generators and sounds, SetupLocal
 * settles the attachment and builds the instances, ResetTimeline starts the clock, and Update
 * drives Advance, which moves widgets from not started through running and finishing to stopped.
 * Placed points own their instance arrays, while pooled ones copy a placed point's parsed widgets
 * and draw instance numbers from shared pools. The bits in mFlags tie the steps together, so
 * stopping must come before Cleanup, and Cleanup before the pools go.
 */
#include "Engine/Game/zFXSpawn.h"

#include "Engine/Core/x/xEffectAttachIntf.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zFXWidgetKinds.h"
#include "Engine/Game/zFXWidgetPools.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundBankSource.h"
#include "Engine/Game/zSoundModule.h"
#include "Engine/Schema/SceneEffects.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace FX {

namespace {

constexpr unsigned int kFXEventKill = 0x0A20012A;
constexpr unsigned int kFXEventSceneResetBroadcast = 0x2DE3146B;
constexpr unsigned int kFXEventOff = 0x0014D3DF;
constexpr unsigned int kFXEventOn = 0x000028BB;
constexpr unsigned int kFXEventPause = 0x85151A66;
constexpr unsigned int kFXEventUnpause = 0x26B1D67D;
constexpr unsigned int kFXEventAssetReload = 0x389E01C0;
// A velScale of 0.001 or less counts as inheriting no velocity, both when the source is chosen and
// when instances are linked to it.
constexpr float kFXVelScaleFloor = 0.001f;

xMat4x3 FXIdentity() {
    xMat4x3 m{};
    m.right = {1.0f, 0.0f, 0.0f};
    m.up = {0.0f, 1.0f, 0.0f};
    m.at = {0.0f, 0.0f, 1.0f};
    return m;
}

// No bounds check here: i must be below the record's widget count. FXSpawnRecordFault has tested
// that the whole widget array lies inside the blob before a record is adopted.
const Zozu::FXWidget& WidgetOf(const Zozu::FXSpawn* asset, uint32_t i) {
    return reinterpret_cast<const Zozu::FXWidget*>(asset->ScriptEvents.data.Get())[i];
}

// Per-widget arrays in one block: resources first (the widest alignment), then the 4-byte arrays.
uint32_t FXWidgetArrayBytes(uint32_t count) {
    return count * static_cast<uint32_t>(sizeof(ScriptResource) + sizeof(eFXState) + sizeof(VarianceValues) + sizeof(float) + sizeof(int32_t));
}

// How a damaged spawn point record is named in reports.
constexpr const char* kSpawnPointKind = "spawn point";

// Why the record cannot be a spawn point's; no fault when it can.
Util::RecordFault FXSpawnRecordFault(const World::EntityHandleBase* handle, const Zozu::FXSpawn* record) {
    // The size test has to come first, because the next test already reads fields of the record.
    if (!World::xOGEntityRecordFits(handle, record)) return {"record", "shorter than a spawn point's record"};
    if (!World::BlobSpan::Of(handle).Holds(record->ScriptEvents.data.Get(), record->ScriptEvents.count.Get(), sizeof(Zozu::FXWidget)))
        return {"ScriptEvents", "its widgets run past its blob"};
    return {};
}

// A variance offset truncated toward zero to whole seconds; a record's value beyond the integers
// saturates, and one that is no number gives no offset.
int32_t FXWholeSeconds(float seconds) {
    // Both bounds are exact as floats, so a value that passes casts without overflow; -2147483648
    // itself falls to the next line and gets the same result. Offsets under a second vanish: 0.9
    // gives 0 and -1.7 gives -1.
    if (seconds > -2147483648.0f && seconds < 2147483648.0f) return static_cast<int32_t>(seconds);
    return seconds > 0.0f ? INT32_MAX : seconds < 0.0f ? INT32_MIN : 0;
}

// Gives null for a type that has no widget kind, so callers test the table, and then the hook
// itself, before calling through it.
const WidgetKindOps* OpsOf(const ScriptResource& resource) {
    const WidgetKind kind = WidgetKindOfType(resource.mType);
    return kind == WidgetKind::None ? nullptr : WidgetKindOpsOf(kind);
}

void FXTraceSpawn(const zFXSpawn& spawn, const char* what) {
    Host::TracePrint(Host::Trace::Fx, "fx spawn 0x%016llX %s", static_cast<unsigned long long>(spawn.TraceId()), what);
}

void FXTraceWidget(const zFXSpawn& spawn, uint32_t i, const char* what) {
    Host::TracePrint(Host::Trace::Fx, "fx widget 0x%016llX %u %s", static_cast<unsigned long long>(spawn.TraceId()), i, what);
}

} // namespace

uint32_t zFXSpawn::PooledArrayBytes() { return FXWidgetArrayBytes(kPooledWidgets); }

uint64_t zFXSpawn::TraceId() const { return mAsset ? mAsset->base.id.Get() : id; }

// On failure the current arrays and mCapacity stay as they were, which lets DebugReset go on with
// its old record. A count of 0 succeeds without allocating.
bool zFXSpawn::AllocateWidgetArrays(uint32_t count) {
    if (count == 0) {
        mCapacity = 0;
        return true;
    }
    auto* block = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, FXWidgetArrayBytes(count), 0, eMemMgrTag_FXScript));
    if (!block) return false;
    CarveWidgetArrays(block, count);
    return true;
}

void zFXSpawn::ConstructPooled(unsigned char* arrays) { CarveWidgetArrays(arrays, kPooledWidgets); }

// Each array begins where the one before it ends, so the order and element sizes must agree with
// FXWidgetArrayBytes. For 16 widgets the states follow the 16 resources, the variances start 64
// bytes later, the stop times 128 bytes after those, and the lookups another 64 bytes on.
void zFXSpawn::CarveWidgetArrays(unsigned char* arrays, uint32_t count) {
    mResourceList = reinterpret_cast<ScriptResource*>(arrays);
    for (uint32_t i = 0; i < count; ++i) new (&mResourceList[i]) ScriptResource();
    mFxState = reinterpret_cast<eFXState*>(arrays + count * sizeof(ScriptResource));
    mVarianceData = reinterpret_cast<VarianceValues*>(mFxState + count);
    mStopTimes = reinterpret_cast<float*>(mVarianceData + count);
    mLookupList = reinterpret_cast<int32_t*>(mStopTimes + count);
    for (uint32_t i = 0; i < count; ++i) {
        mFxState[i] = eNotStarted;
        mVarianceData[i] = {-1, -1};
        mStopTimes[i] = -1.0f;
        mLookupList[i] = -1;
    }
    mCapacity = count;
}

// Leaves the point not set up: generators and attachments are looked up later, by SetupLocal, on
// the first start.
bool zFXSpawn::ConstructPlaced(const Zozu::FXSpawn* record) {
    mAsset = record;
    xBaseInit(this, &record->base);
    eventFunc = FXSpawnEventWrapper;
    mBaseTransform = FXIdentity();
    mNumEvents = record->ScriptEvents.count.Get();
    if (!AllocateWidgetArrays(mNumEvents)) {
        OSReport("zFXSpawn: no memory for the %u widgets of spawn point 0x%016llX\n", mNumEvents, static_cast<unsigned long long>(id));
        // With no arrays behind it the point must count no widgets, or the loops over mNumEvents
        // would index null pointers.
        mNumEvents = 0;
        return false;
    }
    return true;
}

zFXSpawn* zFXSpawn::Of(xBase* object) { return object && object->typeID == kTypeIndex ? static_cast<zFXSpawn*>(object) : nullptr; }

zFXSpawn* zFXSpawn::Find(uint64_t findId) { return findId ? Of(zSceneFindObject(findId)) : nullptr; }

// Does its work once, until kSpawnParsed is cleared by DebugReset or ClearOnSceneExit. The
// counters number the widgets within their kind: for kinds A, B, A the lookups become 0, 0, 1, and
// the final counts of 2 and 1 size the instance arrays.
void zFXSpawn::Parse() {
    if (mFlags & kSpawnParsed) return;
    const World::EntityManager* manager = World::GetEntityManager();
    int32_t counters[kWidgetKindCount] = {};
    mNumEmittersThatStop = 0;
    for (uint32_t i = 0; i < mNumEvents; ++i) {
        const Zozu::FXWidget& w = WidgetOf(mAsset, i);
        ScriptResource& res = mResourceList[i];
        const uint64_t generator = w.Generator.Get();
        const World::EntityHandleBase* generatorHandle = manager && generator ? manager->FindHandle(generator) : nullptr;
        res.mVoidAsset = manager && generator ? manager->FindAsset(generator) : nullptr;
        res.mType = generator == 0 ? -1 : !res.mVoidAsset ? -2 : !generatorHandle ? -3 : static_cast<int32_t>(generatorHandle->typeID);
        res.mSoundAsset = zSoundAsset{};
        zSoundAssetInitFromSource(res.mSoundAsset, w.Sound, handle);
        const WidgetKind kind = WidgetKindOfType(res.mType);
        mLookupList[i] = kind == WidgetKind::None ? -1 : counters[static_cast<int>(kind)]++;
        // The parse hook runs before the stop time is tested because it may write one into the
        // record, as the shrapnel hook does. Tested earlier, such a widget would be missing from
        // mNumEmittersThatStop.
        if (const WidgetKindOps* ops = kind == WidgetKind::None ? nullptr : WidgetKindOpsOf(kind); ops && ops->parse) ops->parse(*this, i);
        if (w.Timing.Stop.Get() > 0.0f) ++mNumEmittersThatStop;
    }
    if (!SizeInstanceArrays(counters)) {
        OSReport("zFXSpawn: no memory for the widget instances of spawn point 0x%016llX; its widgets play their sounds alone\n",
                 static_cast<unsigned long long>(TraceId()));
    }
    // Set even when memory ran out, so the allocation is not tried again at the next start;
    // WidgetElement then returns null for the kinds that got no array.
    mFlags |= kSpawnParsed;
}

// An array that is already large enough is kept: with room for 3, a count of 2 reuses it and a
// count of 5 allocates a new one. A failed kind does not end the loop, so the remaining kinds
// still get their arrays.
bool zFXSpawn::SizeInstanceArrays(const int32_t* counts) {
    bool complete = true;
    for (int k = 0; k < kWidgetKindCount; ++k) {
        const WidgetKindOps* ops = WidgetKindOpsOf(static_cast<WidgetKind>(k));
        const uint32_t count = static_cast<uint32_t>(counts[k]);
        if (!ops || ops->instanceBytes == 0 || count == 0) {
            mInstances[k] = nullptr;
            mInstanceCapacity[k] = 0;
            continue;
        }
        if (count > mInstanceCapacity[k] || !mInstances[k]) {
            mInstances[k] = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, count * ops->instanceBytes, 0, eMemMgrTag_FXScript));
            mInstanceCapacity[k] = mInstances[k] ? count : 0;
            complete = complete && mInstances[k] != nullptr;
        }
    }
    return complete;
}

// The lookup means two things: for a pooled point it is the number drawn from the kind's shared
// pool, for a placed one the index into its own array. The final range test covers kinds whose
// array could not be allocated.
void* zFXSpawn::WidgetElement(uint32_t i) const {
    if (i >= mNumEvents || mLookupList[i] < 0) return nullptr;
    const WidgetKind kind = WidgetKindOfType(mResourceList[i].mType);
    if (kind == WidgetKind::None) return nullptr;
    const uint32_t k = static_cast<uint32_t>(mLookupList[i]);
    if (mFlags & kSpawnPooled) return WidgetPoolElement(kind, k);
    const WidgetKindOps* ops = WidgetKindOpsOf(kind);
    const int slot = static_cast<int>(kind);
    if (!ops || !mInstances[slot] || k >= mInstanceCapacity[slot]) return nullptr;
    return mInstances[slot] + static_cast<size_t>(k) * ops->instanceBytes;
}

// Call it once SetupLocal has chosen mDriverDPos, as the make hooks do. The result points at the
// live velocity, not at a copy, so what it points to must outlive the instances that keep it.
const xVec3* zFXSpawn::VelocityLink(float& scale) const {
    const float velScale = mAsset ? mAsset->Entity.velScale.Get() : 0.0f;
    if (velScale > kFXVelScaleFloor && mDriverDPos) {
        scale = velScale;
        return mDriverDPos;
    }
    scale = 0.0f;
    return nullptr;
}

// Needs a record, and overwrites the whole transform, so Init's overrides have to be applied after
// it.
void zFXSpawn::BaseTransformFromAsset() {
    const xVec3 euler{mAsset->orientation[0].Get(), mAsset->orientation[1].Get(), mAsset->orientation[2].Get()};
    mBaseTransform = FXIdentity();
    xMat3x3Euler(&mBaseTransform, &euler);
    mBaseTransform.pos = {mAsset->position[0].Get(), mAsset->position[1].Get(), mAsset->position[2].Get()};
}

// Lends a pool slot to a new effect. The order matters: the previous borrower's instances go back
// first, the template is parsed before its resources are copied, and the transform with its
// overrides is final before SetupLocal measures the starting position from it.
void zFXSpawn::Init(zFXSpawn* copy, xEffectAttachIntf* inDriver, World::xOGModel* inModel, int inAttachBone, const xVec3* inDriverPos,
                    const xVec3* inDriverDPos, const xVec3* inPos, const xMat3x3* inRot, bool inAutoRelease) {
    // A borrowed point started again without its clean-up first gives back its widgets' instance
    // numbers: the new draws would otherwise lose them to the pools for the rest of the scene.
    if ((mFlags & (kSpawnPooled | kSpawnNotSetUp)) == kSpawnPooled) {
        // This must run while mNumEvents, the lookups and the resources still describe the old
        // effect. Stopping comes first because the stop hooks need the instances that Cleanup
        // hands back.
        StopAllFX(true);
        Cleanup();
    }
    xBaseInit(this);
    toFree = false;
    mDriver = inDriver;
    mDriverPos = inDriverPos;
    mDriverDPos = inDriverDPos;
    mModel = inModel;
    mAttachBone = inAttachBone;
    if (!copy || !copy->mAsset) {
        // No template: the point stands where it is told and plays nothing; a slot that releases
        // itself goes back at the next update.
        mAsset = nullptr;
        mNumEvents = 0;
        // kSpawnStarted without kSpawnPlaying is what makes Advance set toFree for an auto-release
        // slot, though no timeline runs here.
        mFlags = kSpawnPooled | kSpawnStarted | (inAutoRelease ? kSpawnAutoRelease : 0u);
        mBaseTransform = FXIdentity();
        ApplyOverrides(inPos, inRot);
        return;
    }
    mAsset = copy->mAsset;
    // A model without a chosen bone takes the bone named in the template's record; a bone passed
    // by the caller wins.
    if (inModel && inAttachBone < 0) mAttachBone = mAsset->Entity.bone;
    // kSpawnParsed is set up front so that SetupLocal's call to Parse returns at once. Parsing
    // here would replace the drawn pool numbers with plain per-kind indexes.
    mFlags = kSpawnParsed | kSpawnPooled | (inAutoRelease ? kSpawnAutoRelease : 0u);
    // A slot plays no more widgets than it has room for: of a template's 20 widgets, a slot with
    // room for 16 takes the first 16.
    mNumEvents = std::min(mAsset->ScriptEvents.count.Get(), mCapacity);
    copy->Parse();
    mNumEvents = std::min(mNumEvents, copy->mNumEvents);
    for (uint32_t i = 0; i < mNumEvents; ++i) {
        mResourceList[i] = copy->mResourceList[i];
        // The copied event belongs to the template's own playing sound. Kept here, it would let
        // this point's StopAllFX silence the template.
        mResourceList[i].mSoundAsset.event = nullptr;
        // A slot lent again must roll its widgets afresh, not replay the last effect's rolls.
        mVarianceData[i] = {-1, -1};
        const WidgetKind kind = WidgetKindOfType(mResourceList[i].mType);
        // A failed draw (0) leaves the widget without an instance; its sound still plays.
        mLookupList[i] = kind == WidgetKind::None ? -1 : static_cast<int32_t>(WidgetNumberPool(kind).Draw());
    }
    mNumEmittersThatStop = copy->mNumEmittersThatStop;
    BaseTransformFromAsset();
    ApplyOverrides(inPos, inRot);
    SetupLocal();
    ResetTimeline();
}

// Position and rotation are replaced independently; a null argument keeps what the transform
// already holds.
void zFXSpawn::ApplyOverrides(const xVec3* inPos, const xMat3x3* inRot) {
    if (inRot) {
        static_cast<xMat3x3&>(mBaseTransform) = *inRot;
        mFlags |= kSpawnOverridden;
    }
    if (inPos) {
        mBaseTransform.pos = *inPos;
        mFlags |= kSpawnOverridden;
    }
}

// A point without autoStart is not set up here. Its first On event does that through Restart.
void zFXSpawn::Setup() {
    if (!mAsset || !mAsset->autoStart) return;
    Restart();
}

// Needs a record. The driver is settled first, then the velocity source, because the make hooks
// ask VelocityLink for it; the position baseline comes last, once the attachment is known.
void zFXSpawn::SetupLocal() {
    mFlags &= ~kSpawnNotSetUp;
    Parse();
    // A driver handed to Init takes precedence over the entity named in the record.
    if (!mDriver && mAsset->Entity.entity.Get() != 0) {
        xBase* object = zSceneFindObject(mAsset->Entity.entity.Get());
        // Only entities can carry effects; anything else leaves the spawn point at its own place.
        if (object && (object->baseFlags & kBaseIsEntity)) {
            mDriver = static_cast<xEffectAttachIntf*>(static_cast<World::xOGEntity*>(object));
            mModel = mDriver->GetAttachModel();
            if (mModel) mAttachBone = mAsset->Entity.bone;
        }
    }
    if (!mDriverDPos && mAsset->Entity.velScale.Get() > kFXVelScaleFloor) {
        // The driver's own velocity is used only when the point does not ride a bone, since a bone
        // can move differently from its entity. In the other cases the point measures its own
        // movement in Advance.
        if (mDriver && (!mModel || mAttachBone < 0)) mDriverDPos = mDriver->GetAttachDPos();
        if (!mDriverDPos) {
            mDriverDPos = &mLocalDPos;
            mFlags |= kSpawnOwnVelocity;
        }
    }
    for (uint32_t i = 0; i < mNumEvents; ++i) {
        const WidgetKindOps* ops = OpsOf(mResourceList[i]);
        if (void* element = WidgetElement(i); ops && ops->make && element) ops->make(*this, i, element);
    }
    // Taking the current place as the baseline makes the first measured velocity the movement
    // since set-up, not a jump from an old or zero position.
    xMat4x3 at;
    MatrixUpdate(&at, FXIdentity(), false);
    mLocalLastPos = at.pos;
    mLocalDPos = {0.0f, 0.0f, 0.0f};
    mFlags |= kSpawnSetUp;
}

// The parent is the first one available of driver position, model bone and driver matrix; with
// none of them the local frame stands as it is. A bare driver position carries no rotation and
// takes the place of the local frame.
void zFXSpawn::MatrixUpdate(xMat4x3* outMat, const xMat4x3& inMatTrans, bool inWorldOrient) const {
    xMat4x3 out;
    if (mDriverPos) {
        out = FXIdentity();
        out.pos = *mDriverPos;
    } else if (mModel && mAttachBone >= 0) {
        xMat4x3 bone;
        xModelGetBoneMatNoScale(&bone, mModel, mAttachBone);
        xMat4x3Mul(&out, &inMatTrans, &bone);
    } else if (const xMat4x3* attach = mDriver ? mDriver->GetAttachMat() : nullptr) {
        xMat4x3Mul(&out, &inMatTrans, attach);
    } else {
        out = inMatTrans;
    }
    // The base position is added along world axes, after the parent's transform, and the base
    // rotation does not swing the offset. Unattached, a local offset of (0, 1, 0) with a base
    // position of (5, 0, 0) gives (5, 1, 0).
    out.pos = xVec3Sum(out.pos, mBaseTransform.pos);
    // World orientation keeps the local frame's own rotation and drops the turn of both the parent
    // and the spawn point.
    if (inWorldOrient) static_cast<xMat3x3&>(out) = static_cast<const xMat3x3&>(inMatTrans);
    else xMat3x3Mul(&out, &out, &mBaseTransform);
    *outMat = out;
}

// The chance is rolled here, once per start and not per loop cycle. With a chance of 0.25 a roll
// of 0.2 plays. On a freshly lent slot a roll of 0.3 leaves kSpawnPlaying unset, so an
// auto-release slot is given up at the next update.
void zFXSpawn::ResetTimeline() {
    mIterations = 0;
    mTime = 0.0f;
    for (uint32_t i = 0; i < mNumEvents; ++i) mFxState[i] = eNotStarted;
    mFlags |= kSpawnStarted;
    mFlags &= ~kSpawnStopping;
    if (xrand_GenRandFloat() <= mAsset->Timing.chance.Get()) mFlags |= kSpawnPlaying;
    if (mFlags & kSpawnPlaying) FXTraceSpawn(*this, "start");
}

// Set-up is skipped while kSpawnSetUp holds. After a Cleanup, which clears it, the attachment is
// looked up and the instances are made again.
void zFXSpawn::Restart() {
    if (!(mFlags & kSpawnSetUp)) {
        BaseTransformFromAsset();
        SetupLocal();
    }
    ResetTimeline();
}

bool zFXSpawn::IsFinished(uint32_t i) const {
    // A widget without an instance plays its sound alone and is finished at once.
    const WidgetKindOps* ops = OpsOf(mResourceList[i]);
    const void* element = WidgetElement(i);
    return !ops || !ops->isFinished || !element || ops->isFinished(*this, i, element);
}

// Compares the stopped widgets with the number that have a stop time, so an effect in which no
// widget has one does not end this way.
bool zFXSpawn::AllStopped() const {
    if (mNumEmittersThatStop == 0) return false;
    uint32_t stopped = 0;
    for (uint32_t i = 0; i < mNumEvents; ++i) stopped += mFxState[i] == eStopped ? 1 : 0;
    return stopped > 0 && stopped == mNumEmittersThatStop;
}

void zFXSpawn::Update(float dt) {
    // A loop that ended late starts its next cycle with the overrun already run; a very long frame
    // catches up a bounded number of cycles and drops the rest.
    float step = dt;
    // With a looping cycle of 2 seconds and a step of 5 from time 0, the passes get 5, 3 and 1
    // seconds: the first two return overruns of 3 and 1, and the third leaves the clock at 1.
    for (int round = 0; round < kMaxCatchUpCycles; ++round) {
        step = Advance(step);
        if (step <= 0.0f) return;
    }
}

// Handles the states that end a pass early, then advances the clock, steps the widgets, and last
// decides whether the effect ends or loops. A return of 0 tells Update that no time is left to
// catch up.
float zFXSpawn::Advance(float dt) {
    const bool releasable = (mFlags & kSpawnAutoRelease) && (mFlags & (kSpawnSetUp | kSpawnStarted));
    if ((mFlags & (kSpawnPlaying | kSpawnSetUp)) != (kSpawnPlaying | kSpawnSetUp)) {
        if (releasable) toFree = true;
        return 0.0f;
    }
    // A soft stop just waits here, without clock or follow updates, until the widgets report
    // finished. Being tested before the pause and hidden flags, it completes even while the point
    // is paused or hidden.
    if (mFlags & kSpawnStopping) {
        for (uint32_t i = 0; i < mNumEvents; ++i)
            if (!IsFinished(i)) return 0.0f;
        mFlags &= ~(kSpawnStopping | kSpawnPlaying);
        FXTraceSpawn(*this, "end");
        if (releasable) toFree = true;
        return 0.0f;
    }
    if (mFlags & (kSpawnPaused | kSpawnHidden)) return 0.0f;
    mTime += dt;
    // Measured before the widgets are stepped, so instances linked to mLocalDPos see this pass's
    // movement. It is a displacement per pass, not divided by dt.
    if (mFlags & kSpawnOwnVelocity) {
        xMat4x3 at;
        MatrixUpdate(&at, FXIdentity(), false);
        mLocalDPos = xVec3Difference(at.pos, mLocalLastPos);
        mLocalLastPos = at.pos;
    }
    const Zozu::FXSpawnTiming& timing = mAsset->Timing;
    const float playTime = timing.playTime.Get();
    const float cycleTime = timing.cycleTime.Get();
    for (uint32_t i = 0; i < mNumEvents; ++i) {
        const Zozu::FXWidgetTiming& w = WidgetOf(mAsset, i).Timing;
        switch (mFxState[i]) {
        case eNotStarted: {
            VarianceValues& v = mVarianceData[i];
            if (v.mStart == -1) {
                // A roll above the chance drops the widget for this cycle; the loop restart below
                // makes it eligible again.
                if (xrand_GenRandFloat() > w.VarianceChance.Get()) {
                    mFxState[i] = eStopped;
                    continue;
                }
                // Doubling the roll and subtracting 1 turns the range 0 to 1 into -1 to 1. With a
                // VarianceStart of 3, a roll of 0.75 gives 1.5, cut to a delay of 1 second.
                v.mStart = FXWholeSeconds(w.VarianceStart.Get() * (2.0f * xrand_GenRandFloat() - 1.0f));
                v.mStop = FXWholeSeconds(w.VarianceStop.Get() * (2.0f * xrand_GenRandFloat() - 1.0f));
            }
            const float start = w.Start.Get() + static_cast<float>(v.mStart);
            if (mTime >= start) {
                // The stop is counted from the varied start: Start 1 with offset 1 starts at 2,
                // and Stop 4 with offset -1 then stops at 5. The value -1 marks a widget without a
                // stop time.
                mStopTimes[i] = w.Stop.Get() > 0.0f ? start + w.Stop.Get() + static_cast<float>(v.mStop) : -1.0f;
                // The frame must reach the instance before StartFX, since a start hook may launch
                // from it. It is forced because an unattached point would otherwise skip the
                // follow.
                UpdateAttachedFX(i, true);
                StartFX(i);
            }
            break;
        }
        case eRunning: {
            UpdateAttachedFX(i, false);
            const float stopAt = mStopTimes[i];
            const bool timedOut = stopAt > 0.0f && stopAt < mTime;
            // A widget without a stop time is stopped at the end of the cycle. A negative playTime
            // turns this off, so the widget runs on across cycles.
            const bool cycleOver = stopAt == -1.0f && playTime >= 0.0f && cycleTime > 0.0f && cycleTime < mTime;
            if (timedOut || cycleOver) StopFX(i, false);
            break;
        }
        case eFinishing:
            UpdateAttachedFX(i, false);
            if (IsFinished(i)) {
                mFxState[i] = eStopped;
                FXTraceWidget(*this, i, "finished");
            }
            break;
        case eStopped: break;
        default:
            // StopFX ignores a state other than running or finishing, so an unknown value is set
            // to running first to have it stopped.
            mFxState[i] = eRunning;
            StopFX(i, true);
            break;
        }
    }
    // The flag was clear when the widget loop began, so something called from the loop has since
    // asked for a stop. The stopping branch above takes over at the next update.
    if (mFlags & kSpawnStopping) return 0.0f;
    const bool allStopped = AllStopped();
    bool ended = false;
    // Total play time counts the finished cycles: with playTime 10, cycleTime 4 and 2 iterations
    // done, the effect ends once mTime passes 2. A playTime of 0 without looping ends after one
    // cycle or, with no cycle time, when AllStopped says so. A negative playTime does not end the
    // effect here.
    if (playTime > 0.0f) ended = static_cast<float>(mIterations) * cycleTime + mTime > playTime;
    else if (playTime == 0.0f && !timing.loop) ended = cycleTime > 0.0f ? cycleTime < mTime : allStopped;
    if (ended) {
        StopAllFX(false);
        return 0.0f;
    }
    if (!timing.loop) return 0.0f;
    float excess = 0.0f;
    // Without a cycle time the loop restarts as soon as AllStopped holds, and there is no overrun
    // to carry over.
    if (cycleTime <= 0.0f && allStopped) excess = 0.0f;
    else if (cycleTime > 0.0f && cycleTime < mTime) excess = mTime - cycleTime;
    else return 0.0f;
    // The clock restarts at 0 because Update passes the returned overrun back in as the next step;
    // adding it here would count it twice.
    mTime = 0.0f;
    ++mIterations;
    for (uint32_t i = 0; i < mNumEvents; ++i) {
        const eFXState s = mFxState[i];
        // Widgets still at work keep their state and carry on into the new cycle, so they are not
        // started a second time on top of themselves.
        if (((s == eRunning || s == eFinishing) && IsFinished(i)) || s == eStopped) mFxState[i] = eNotStarted;
        mVarianceData[i] = {-1, -1};
    }
    return excess;
}

// The sound is started before the hook so that its event exists when the hook reports a position.
// A widget without an instance still becomes running, and IsFinished later reports it done.
void zFXSpawn::StartFX(uint32_t i) {
    zSoundAsset& sound = mResourceList[i].mSoundAsset;
    if (sound.soundSourceName && sound.soundSourceName[0])
        if (zSoundModule* module = GlobalGetSoundModule()) sound.event = module->Play(&sound, 0, -1, nullptr, -1);
    mFxState[i] = eRunning;
    const WidgetKindOps* ops = OpsOf(mResourceList[i]);
    void* element = WidgetElement(i);
    xVec3 soundPos{};
    // The start hook runs whether or not a sound plays; the position is applied only if the hook
    // returns true and there is an event to place.
    if (ops && ops->start && element && ops->start(*this, i, element, &soundPos) && sound.event) sound.SetPosition(&soundPos);
    FXTraceWidget(*this, i, "start");
}

// Leaves the widget's sound alone; StopAllFX deals with looping ones. Clearing the variance makes
// the next start roll again.
void zFXSpawn::StopFX(uint32_t i, bool inImmediate) {
    if (mFxState[i] != eRunning && mFxState[i] != eFinishing) return;
    mVarianceData[i] = {-1, -1};
    const WidgetKindOps* ops = OpsOf(mResourceList[i]);
    if (void* element = WidgetElement(i); ops && ops->stop && element) ops->stop(*this, i, element, inImmediate);
    // Asked after the stop hook, because an instance may need time to die away. It then stays in
    // eFinishing and keeps following until Advance finds it finished.
    mFxState[i] = IsFinished(i) ? eStopped : eFinishing;
    FXTraceWidget(*this, i, "stop");
}

// An immediate stop ends playback here, while a soft one keeps kSpawnPlaying set and leaves the
// ending to Advance. Widgets not yet started are marked stopped too, so none of them starts late.
void zFXSpawn::StopAllFX(bool inImmediate) {
    if (mFlags & kSpawnNotSetUp) return;
    const bool wasPlaying = (mFlags & kSpawnPlaying) != 0;
    zSoundModule* module = GlobalGetSoundModule();
    for (uint32_t i = 0; i < mNumEvents; ++i) {
        switch (mFxState[i]) {
        case eRunning:
        case eFinishing: StopFX(i, inImmediate); break;
        default: mFxState[i] = eStopped; break;
        }
        zSoundAsset& sound = mResourceList[i].mSoundAsset;
        // A looping sound would not end by itself, so it is stopped by hand; other sounds are left
        // to play out.
        if (module && sound.event && sound.soundSourceName && sound.soundSourceName[0] && sound.IsLoopingEvent()) {
            module->Stop(sound.event);
            sound.event = nullptr;
        }
    }
    if (inImmediate) mFlags &= ~kSpawnPlaying;
    else mFlags |= kSpawnStopping;
    if (wasPlaying) FXTraceSpawn(*this, "stop");
}

void zFXSpawn::UpdateAttachedFX(uint32_t i, bool force) {
    // An unattached point stays where it is, so placing its widgets once, at the forced call on
    // start, is enough.
    if (!mDriver && !mModel && !mDriverPos && !force) return;
    if (!mAsset || i >= mNumEvents) return;
    const WidgetKindOps* ops = OpsOf(mResourceList[i]);
    void* element = WidgetElement(i);
    if (!ops || !ops->follow || !element) return;
    const Zozu::FXWidget& w = WidgetOf(mAsset, i);
    const xVec3 euler{w.Orientation[0].Get(), w.Orientation[1].Get(), w.Orientation[2].Get()};
    xMat4x3 local = FXIdentity();
    xMat3x3Euler(&local, &euler);
    local.pos = {w.Offset[0].Get(), w.Offset[1].Get(), w.Offset[2].Get()};
    xMat4x3 world;
    MatrixUpdate(&world, local, w.WorldSpaceOrientation != 0);
    const bool parentCulled = mDriver && (mDriver->baseFlags & kBaseCulled);
    ops->follow(*this, i, element, world, parentCulled);
}

void zFXSpawn::SetVisible(bool visible) {
    for (uint32_t i = 0; i < mNumEvents; ++i) {
        const WidgetKindOps* ops = OpsOf(mResourceList[i]);
        if (void* element = WidgetElement(i); ops && ops->setVisible && element) ops->setVisible(*this, i, element, visible);
    }
}

void zFXSpawn::SetBSPVisible(bool visible) {
    if (((mFlags & kSpawnHidden) == 0) == visible) return;
    if (visible) mFlags &= ~kSpawnHidden;
    else mFlags |= kSpawnHidden;
    // Pausing and world visibility hide the widgets independently, and they show only when both
    // flags are clear. A point unhidden while paused changes its flag here and stays dark until
    // SetPaused(false).
    if (!(mFlags & kSpawnPaused)) SetVisible(visible);
}

void zFXSpawn::SetPaused(bool paused) {
    if (((mFlags & kSpawnPaused) != 0) == paused) return;
    if (paused) mFlags |= kSpawnPaused;
    else mFlags &= ~kSpawnPaused;
    if (!(mFlags & kSpawnHidden)) SetVisible(!paused);
}

void zFXSpawn::SetForcedAgeRate(float rate) {
    for (uint32_t i = 0; i < mNumEvents; ++i) {
        const WidgetKindOps* ops = OpsOf(mResourceList[i]);
        if (void* element = WidgetElement(i); ops && ops->setForcedAgeRate && element) ops->setForcedAgeRate(element, rate);
    }
}

// Kill and scene reset stop at once, Off stops softly, and a point without a record ignores events
// altogether.
void zFXSpawn::HandleEvent(xBase*, unsigned int event, Zozu::EventAny*) {
    if (!mAsset) return;
    const bool playing = (mFlags & kSpawnPlaying) != 0;
    switch (event) {
    case kFXEventKill:
    case kFXEventSceneResetBroadcast:
        if (playing) StopAllFX(true);
        return;
    case kFXEventOff:
        if (playing) StopAllFX(false);
        return;
    case kFXEventOn:
        // On during a soft stop starts the effect over without waiting for it to finish; on a
        // point playing normally it does nothing.
        if (!playing || (mFlags & kSpawnStopping)) Restart();
        return;
    case kEventReset: {
        xMat4x3 at;
        MatrixUpdate(&at, FXIdentity(), false);
        // The baseline moves to the present position so that a jump made by the reset is not
        // measured as velocity in the next pass.
        mLocalLastPos = at.pos;
        mLocalDPos = {0.0f, 0.0f, 0.0f};
        if (playing || mAsset->autoStart) {
            StopAllFX(true);
            Restart();
        }
        return;
    }
    case kFXEventPause:
        if (mFlags & kSpawnPaused) return;
        mFlags |= kSpawnPaused;
        if (!(mFlags & kSpawnHidden)) SetVisible(false);
        return;
    case kFXEventUnpause:
        if (!(mFlags & kSpawnPaused)) return;
        mFlags &= ~kSpawnPaused;
        if (!(mFlags & kSpawnHidden)) SetVisible(true);
        return;
    case kFXEventAssetReload: DebugReset(); return;
    default: return;
    }
}

// Expects the widgets to be stopped already. The guard makes a repeated call do nothing, so pool
// numbers are not handed back twice. Parsed data stays, and since the driver is forgotten the next
// SetupLocal looks it up again.
void zFXSpawn::Cleanup() {
    if (mFlags & kSpawnNotSetUp) return;
    mDriver = nullptr;
    mDriverPos = nullptr;
    mDriverDPos = nullptr;
    mModel = nullptr;
    for (uint32_t i = 0; i < mNumEvents; ++i) {
        const WidgetKindOps* ops = OpsOf(mResourceList[i]);
        if (void* element = WidgetElement(i); ops && ops->cleanup && element) ops->cleanup(*this, i, element);
    }
    // The numbers go back only after the cleanup hooks have run, because WidgetElement finds a
    // pooled instance through them. A placed point keeps its lookups, which index its own arrays.
    if (mFlags & kSpawnPooled) {
        for (uint32_t i = 0; i < mNumEvents; ++i) {
            const WidgetKind kind = WidgetKindOfType(mResourceList[i].mType);
            if (kind == WidgetKind::None || mLookupList[i] < 0) continue;
            WidgetNumberPool(kind).GiveBack(static_cast<uint32_t>(mLookupList[i]));
            mLookupList[i] = -1;
        }
    }
    mFlags &= ~kSpawnSetUp;
    mFlags |= kSpawnNotSetUp;
}

// Sounds are stopped before they are unregistered. Forgetting the parse and the instance arrays
// together makes a later set-up look up the generators and allocate again, instead of using the
// old scene's memory.
void zFXSpawn::ClearOnSceneExit() {
    StopAllFX(true);
    for (uint32_t i = 0; i < mNumEvents; ++i)
        if (mResourceList[i].mSoundAsset.indicesCount != 0) zSoundAsset_Unregister(&mResourceList[i].mSoundAsset);
    Cleanup();
    mFlags &= ~(kSpawnSetUp | kSpawnParsed);
    for (int k = 0; k < kWidgetKindCount; ++k) {
        mInstances[k] = nullptr;
        mInstanceCapacity[k] = 0;
    }
}

// Takes the point down, swaps in the reloaded record if it passes the checks, and builds the point
// again. With no record, a faulty one or too little memory, it is rebuilt from the record it
// already has.
void zFXSpawn::DebugReset() {
    const bool wasPlaying = (mFlags & kSpawnPlaying) != 0;
    StopAllFX(false);
    Cleanup();
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* own = manager ? manager->FindHandle(id) : nullptr;
    const auto* record = own && own->typeID == kTypeIndex ? static_cast<const Zozu::FXSpawn*>(manager->FindAsset(id)) : nullptr;
    const Util::RecordFault fault = record ? FXSpawnRecordFault(own, record) : Util::RecordFault{};
    if (fault) Util::ReportRecordFault(kSpawnPointKind, id, fault, "it keeps its record");
    if (record && !fault) {
        const uint32_t count = record->ScriptEvents.count.Get();
        if (count != mNumEvents && !AllocateWidgetArrays(count)) {
            OSReport("zFXSpawn: no memory for the %u widgets of reloaded spawn point 0x%016llX; it keeps its record\n", count,
                     static_cast<unsigned long long>(id));
        } else {
            // The record and the widget count change together, and only once the arrays are large
            // enough, so loops over mNumEvents stay inside them.
            mAsset = record;
            mNumEvents = count;
        }
    }
    mFlags &= ~kSpawnParsed;
    BaseTransformFromAsset();
    SetupLocal();
    // SetupLocal does not touch the clock, and the soft stop above may have left kSpawnStopping
    // set, so an effect that was playing needs a full restart.
    if (wasPlaying && (!(mFlags & kSpawnPlaying) || (mFlags & kSpawnStopping))) Restart();
}

void zFXSpawn::SceneInit() { WidgetPoolsSceneInit(); }

// The spawn points stop and clean up their widgets first, while the instance pools still exist;
// the pools are taken down last.
void zFXSpawn::SceneExit() {
    if (zScene* scene = globals.sceneCur)
        zSceneForEachOfType(scene, kTypeIndex, [](xBase* object) {
            if (zFXSpawn* spawn = Of(object)) spawn->ClearOnSceneExit();
        });
    WidgetPoolsSceneExit();
}

void FXSpawnEventWrapper(xBase*, xBase* to, unsigned int event, Zozu::EventAny* params) {
    // The sender is not passed on: HandleEvent gets null for it and does not use it. The target
    // must be a spawn point, as the cast is unchecked.
    static_cast<zFXSpawn*>(to)->HandleEvent(nullptr, event, params);
}

} // namespace FX

// The record is checked before an entity is made for it, as ConstructPlaced reads it without
// further tests. A point whose arrays could not be allocated is deactivated, and the caller gets
// null as it does for a faulty record.
World::Entity* Zozu::FXSpawn::Create(World::EntityHandleBase* handle, FXSpawn* record) {
    if (const Util::RecordFault fault = FX::FXSpawnRecordFault(handle, record)) {
        Util::ReportRecordFault(FX::kSpawnPointKind, handle->blobUID, fault, "not made");
        return nullptr;
    }
    FX::zFXSpawn* spawn = World::xOGEntityNew<FX::zFXSpawn>(handle);
    if (spawn && !spawn->ConstructPlaced(record)) {
        spawn->Deactivate();
        return nullptr;
    }
    return spawn;
}
