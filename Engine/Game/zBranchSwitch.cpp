/*
 * Turns the weight of the players standing on a branch into a bend, one frame at a time. Init ties
 * the object to its record and sounds, and Setup, which reads that record, then builds the body
 * and puts the spring at rest. Update weighs the riders, lets the weight choose the state, takes
 * the spring's goal from the state and writes the spring's angles to the body. Whether the spring
 * has settled is kept for the next frame, where it decides if the time in the state counts. Both
 * reset events end in ResetState.
 */
#include "Engine/Game/zBranchSwitch.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zSoundBankSource.h"
#include "Engine/Game/zDeviceStateTrace.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/Math/Quaternion.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

constexpr float kBranchMass = 10.0f;
// Squared distance of the spring to its goal at which the branch counts as settled.
constexpr float kBranchSettled = 0.00001f;
// Seconds a lighter weight must hold before the branch takes it; and a snapped branch rests.
constexpr float kBranchLighterDelay = 1.0f;
constexpr float kBranchSnapRest = 1.0f;

// The order yaw, pitch, roll is kept in x, y, z through the spring and up to MakeEuler in
// ApplyAngles, so a change of order here must be made there too.
xVec3 BranchAngles(const Zozu::Rotation3& r) { return {r.yaw.Get(), r.pitch.Get(), r.roll.Get()}; }

// Returns the first fault found, or an empty one when the record can be used. The size test comes
// first because the later tests read fields that a short record would not have.
Util::RecordFault BranchRecordFault(const World::EntityHandleBase* handle, const Zozu::zBranchSwitchAsset* r) {
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a branch switch's record"};
    for (const Util::RecordFault fault :
         {zRecordNotFinite("OriginalOrientation", r->OriginalOrientation), zRecordNotFinite("LightBendOrientation", r->LightBendOrientation),
          zRecordNotFinite("HeavyBendOrientation", r->HeavyBendOrientation), zRecordNotFinite("MaxBendOrientation", r->MaxBendOrientation),
          zRecordNotFinite("SnapOrientation", r->SnapOrientation), zRecordNotFinite("Pos", r->Pos), Util::NotFinite("MaxBendTimer", {r->MaxBendTimer}),
          Util::NotFinite("BendSpeed", {r->BendSpeed}), Util::NotFinite("RestoreSpeed", {r->RestoreSpeed})})
        if (fault) return fault;
    return {};
}

// The cast holds because Init sets this callback only on a zBranchSwitch. The sender is dropped,
// as HandleEvent does not use it.
void BranchSwitchEventCB(xBase*, xBase* to, unsigned int event, Zozu::EventAny* parameters) {
    static_cast<zBranchSwitch*>(to)->HandleEvent(nullptr, event, parameters);
}

} // namespace

World::Entity* Zozu::zBranchSwitchAsset::Create(World::EntityHandleBase* handle, zBranchSwitchAsset* asset) {
    return World::xOGEntityCreate<zBranchSwitch>(handle, asset, "branch switch", BranchRecordFault(handle, asset));
}

zBranchSwitch::~zBranchSwitch() {
    BranchSwitchModel.Destroy();
    StopSounds();
}

// No body exists after this call. It sets `asset`, which Setup reads and which Update and
// HandleEvent test before doing anything.
void zBranchSwitch::Init(Zozu::zBranchSwitchAsset* record) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = BranchSwitchEventCB;
    linkArray = &record->EventLinksNew;
    zSoundAssetInitFromSource(soundBend, record->SoundBend, handle);
    zSoundAssetInitFromSource(soundRestore, record->SoundRestore, handle);
    zSoundAssetInitFromSource(soundSnap, record->SoundSnap, handle);
    mPlaying = kPlayingNone;
}

void zBranchSwitch::Setup() {
    mOriginalR = BranchAngles(asset->OriginalOrientation);
    mLightR = BranchAngles(asset->LightBendOrientation);
    mHeavyR = BranchAngles(asset->HeavyBendOrientation);
    mMaxR = BranchAngles(asset->MaxBendOrientation);
    mSnapR = BranchAngles(asset->SnapOrientation);
    mCurrentR.Snap(mOriginalR);
    mCurrentR.mResponse = asset->BendSpeed.Get();
    mStateRemainTime = 0.0f;
    // The state is written directly, not through EnterState, so setting up leaves no trace of a
    // state change.
    mCurState = mNewState = kStateRest;
    mNewStateTime = 0.0f;
    mStartTiming = false;
    PhysicsKit::BodyInfo info;
    const xVec3 pos{asset->Pos.x.Get(), asset->Pos.y.Get(), asset->Pos.z.Get()};
    RenderedPhysicsModel::SetupDefaultHavokInfo(info, &asset->ModelInstance, pos, mOriginalR);
    info.mass = kBranchMass;
    info.motionType = PhysicsKit::MotionType::Keyframed;
    info.quality = PhysicsKit::MotionQuality::Keyframed;
    // The pointer is cast to xBase before it becomes a number, so it is the same address that
    // Weigh compares with a player's floor object.
    BranchSwitchModel.Setup(&asset->ModelInstance, info, 0, reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)), true,
                            World::ModelInstanceArticle::eCastShadow, handle);
    // This must follow the model's Setup, since SetLayer does nothing without a body.
    SetLayer(eFixedNoCamLayer);
}

void zBranchSwitch::SetVisible(bool visible) {
    if (visible) BranchSwitchModel.RenderOn();
    else BranchSwitchModel.RenderOff();
}

// The weights are chosen so that their sum is itself a state number: 1 is the light bend, 2 the
// heavy bend, 1 + 2 = 3 the full bend, and a rider of weight 4 snaps the branch alone.
int zBranchSwitch::WeightOf(const zPlayer* player) {
    switch (player->eName) {
    case PLAYER_OSRIC: return 1;
    case PLAYER_JORY: return 2;
    default: return kMaxWeight;
    }
}

// The floor's type is tested before its pointer is compared with this branch. The cap keeps the
// sum a valid state: 1 + 2 + 4 = 7 becomes 4.
int zBranchSwitch::Weigh() const {
    int w = 0;
    globals.players.ForEach([&](zPlayer* p) {
        if (p->floor_object.type == FLOOR_XBASE && p->floor_object.pointer == static_cast<const xBase*>(this)) w += WeightOf(p);
    });
    return w > kMaxWeight ? kMaxWeight : w;
}

const xVec3& zBranchSwitch::GoalOf(int state) const {
    switch (state) {
    case 1: return mLightR;
    case 2: return mHeavyR;
    case kStateMaxBend: return mMaxR;
    case kStateSnapped: return mSnapR;
    default: return mOriginalR;
    }
}

// Only a real change is traced. The timers are left to the caller.
void zBranchSwitch::EnterState(int state) {
    if (state != mCurState) zDeviceTraceState(id, state);
    mCurState = state;
}

void zBranchSwitch::Weighed(int w, float dt, PlayingSound& sound) {
    if (w == mCurState) {
        // Taking the current weight as the candidate cancels a pending drop. In state 3, a weight
        // of 1 held for 0.6 seconds, then 3, then 1 again starts its wait from zero.
        mNewState = w;
        // Time in a state counts only while the spring rests at its goal, so the swing towards a
        // bend does not use up the full bend's time.
        if (mStartTiming) mStateRemainTime += dt;
        return;
    }
    if (w != mNewState) {
        mNewState = w;
        // Each new candidate waits the whole second: a fall from 3 to 2 for 0.9 seconds and then
        // to 1 starts again at zero.
        mNewStateTime = 0.0f;
    } else {
        mNewStateTime += dt;
    }
    // More weight acts at once; less acts once it has held for a second.
    if (mNewStateTime >= kBranchLighterDelay || w > mCurState) {
        sound = w >= kMaxWeight ? kPlayingSnap : w > mCurState ? kPlayingBend : kPlayingRestore;
        mCurrentR.mResponse = w > mCurState ? asset->BendSpeed.Get() : asset->RestoreSpeed.Get();
        // This must come after the sound and the response are chosen, because both compare the
        // weight with the state being left.
        EnterState(w);
        mNewStateTime = 0.0f;
        mStateRemainTime = 0.0f;
    } else if (mStartTiming) {
        mStateRemainTime += dt;
    }
}

void zBranchSwitch::Update(float dt) {
    if (!asset) return;
    int w = 0;
    PlayingSound sound = kPlayingNone;
    // A snapped branch is not weighed. Its timer starts once the spring has settled at the snapped
    // angles, and after more than a second the branch goes back to rest and collides again.
    if (mCurState == kStateSnapped) {
        if (mStateRemainTime > kBranchSnapRest) {
            EnterState(kStateRest);
            mStateRemainTime = 0.0f;
            mCurrentR.mGoal = mOriginalR;
            mCurrentR.mResponse = asset->RestoreSpeed.Get();
            SetLayer(eFixedNoCamLayer);
            soundSnap.Stop(false);
            // The sound is played here directly; `sound` stays kPlayingNone, so StartSound leaves
            // it alone later in this frame.
            soundRestore.Play(0, -1, nullptr);
            mPlaying = kPlayingRestore;
        } else {
            w = kMaxWeight;
            if (mStartTiming) mStateRemainTime += dt;
        }
    } else {
        w = Weigh();
        Weighed(w, dt, sound);
    }
    // The time alone is not enough: the weight must still be at least 3 in this frame. While a
    // lighter weight waits out its second the timer may pass MaxBendTimer, yet the branch does not
    // snap.
    if (mCurState == kStateMaxBend && mStateRemainTime > asset->MaxBendTimer.Get() && w >= kStateMaxBend) {
        mStateRemainTime = 0.0f;
        EnterState(kStateSnapped);
        sound = kPlayingSnap;
    }
    // The goal is set after both places that can change the state, so the spring already pulls
    // towards the new angles in this frame.
    mCurrentR.mGoal = GoalOf(mCurState);
    if (mCurState == kStateSnapped) {
        mCurrentR.mResponse = asset->BendSpeed.Get();
        SetLayer(eNoCollisionLayer);
    }
    mCurrentR.Update(dt);
    // The test uses the squared length, so 0.00001 means a distance of about 0.0032 over the three
    // angles together.
    const xVec3 off = xVec3Difference(mCurrentR.mGoal, mCurrentR.mCurrent);
    if (xVec3Dot(off, off) <= kBranchSettled) {
        mStartTiming = true;
        mCurrentR.Snap(mCurrentR.mGoal);
        // The snap sound is not stopped here, so it may outlast the movement. A state whose angles
        // equal the present ones settles at once and starts no sound.
        soundBend.Stop(false);
        soundRestore.Stop(false);
        mPlaying = kPlayingNone;
    } else {
        mStartTiming = false;
        StartSound(sound);
    }
    ApplyAngles(mCurrentR.mCurrent);
}

// A request for the sound already playing is ignored; without that test it would start over.
void zBranchSwitch::StartSound(PlayingSound sound) {
    if (sound == kPlayingNone || sound == mPlaying) return;
    if (sound != kPlayingBend) soundBend.Stop(false);
    if (sound != kPlayingRestore) soundRestore.Stop(false);
    (sound == kPlayingBend ? soundBend : sound == kPlayingRestore ? soundRestore : soundSnap).Play(0, -1, nullptr);
    mPlaying = sound;
}

void zBranchSwitch::StopSounds() {
    soundBend.Stop(false);
    soundRestore.Stop(false);
    soundSnap.Stop(false);
    mPlaying = kPlayingNone;
}

// Only the rotation is replaced. The position comes from the body's present transform, so the
// branch turns in place.
void zBranchSwitch::ApplyAngles(const xVec3& angles) {
    PhysicsKit::PhysicsBody* body = BranchSwitchModel.physicsRigidBody;
    if (!body) return;
    Math::Quaternion q;
    q.MakeEuler(angles.x, angles.y, angles.z);
    PhysicsKit::Transform t = body->transform();
    t.rotation = {q.v.data.x, q.v.data.y, q.v.data.z, q.v.data.w};
    body->setTransform(t);
    BranchSwitchModel.PositionUpdate();
}

void zBranchSwitch::SetLayer(int layer) {
    if (BranchSwitchModel.physicsRigidBody) xHavok_SetCollisionFilterInfo(BranchSwitchModel.physicsRigidBody, layer);
}

void zBranchSwitch::ResetState() {
    // This test must run before EnterState overwrites the state it looks at.
    if (mCurState == kStateSnapped) SetLayer(eFixedNoCamLayer);
    mCurrentR.Snap(mOriginalR);
    mCurrentR.mResponse = asset->BendSpeed.Get();
    mStateRemainTime = 0.0f;
    EnterState(kStateRest);
    mNewState = kStateRest;
    mNewStateTime = 0.0f;
    mStartTiming = false;
    StopSounds();
}

void zBranchSwitch::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    if (!asset) return;
    if (event == kEventReset) {
        xBaseReset(this, &asset->base);
        ResetState();
    } else if (event == kEventDebugReset) {
        const World::EntityManager* manager = World::GetEntityManager();
        // The record is looked up again by id, and the old one stays if there is no manager or no
        // match. The link array lies inside the record, so it has to be set again along with
        // `asset`.
        if (auto* record = manager ? static_cast<Zozu::zBranchSwitchAsset*>(manager->FindAsset(id)) : nullptr) asset = record;
        linkArray = &asset->EventLinksNew;
        // The new body is made on the fixed layer: a snapped branch need not be put back first.
        const bool snapped = mCurState == kStateSnapped;
        BranchSwitchModel.Destroy();
        Setup();
        xBaseReset(this, &asset->base);
        // Setup has already put the state to rest without a trace. Putting the snapped state back
        // lets EnterState, called from ResetState, trace the change to rest.
        if (snapped) mCurState = kStateSnapped;
        ResetState();
    }
}
