/*
 * Runs a water geyser that rises, stays high, falls and rests in a repeating cycle, and lifts a
 * push-pull object that covers its hole. In a dual geyser the water leaves by the block hole until
 * an object covers it, and then by the boost hole. Setup reads the record, borrows effects, finds
 * the devices and builds the models. Update turns the timer into a column height and moves the
 * splash points, which drive the lifted object and the spouts, while the state picks sounds and
 * animations. CleanUp has to run before Setup is called again, as HandleEvent does.
 */
#include "Engine/Game/zGeyser.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zEnt.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zPushPull.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSoundBankSource.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/HazardRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/xOGModel.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr float kGeyserHoleMass = 10.0f;
// Distance below which a height or a horizontal offset counts as reached; both the column step and
// the rider's pull use it.
constexpr float kGeyserSplashTolerance = 1e-5f;
// Share of the remaining horizontal gap closed each frame, whatever the frame time: an object 4
// units off the hole is 3 off after one frame and 2.25 after two.
constexpr float kGeyserRiderPull = 0.25f;
constexpr uint32_t kGeyserRideAnim = 2, kGeyserRestAnim = 1;
constexpr float kGeyserRideAnimSpeed = 1.0f, kGeyserRideAnimBlend = 0.15f;

xVec3 GeyserVec(const Zozu::vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

unsigned long long GeyserUid(uint64_t id) { return static_cast<unsigned long long>(id); }

// One frame's move of a water column's top toward its target; within one step it takes the target.
float GeyserStepToward(float height, float target, float step) {
    // From 0 toward 5 with a step of 2 the top goes 2, 4, 5 and does not overshoot. An infinite
    // step takes the target at once, which Update uses for a geyser without a rise time.
    const float gap = target - height;
    if (std::fabs(gap) <= step + kGeyserSplashTolerance) return target;
    return height + (gap > 0.0f ? step : -step);
}

// The push-pull device an id names, or null when it names nothing or something else.
zPushPull* GeyserPushPullOf(uint64_t id) {
    // The type has to be checked before the cast, because an id can name any scene object. A
    // device whose object has no frame is refused too, since Setup reads that frame's matrix.
    xBase* object = zSceneFindObject(id);
    if (!object || object->typeID != Util::RTTID_IndexOfName("PushPull")) return nullptr;
    auto* device = static_cast<zPushPull*>(object);
    return device->theObject && device->theObject->frame ? device : nullptr;
}

// The height of the model's bounding box over its geometries; 0 without geometry.
float GeyserModelHeight(World::xOGModel* model) {
    Graphics::Model& m = model->mModelArt.model;
    // The bounds start inverted so that the first geometry replaces both. Boxes from 0 to 2 and
    // from 1 to 5 give 5; with no geometry the bounds stay inverted and the result is 0.
    float lower = FLT_MAX, upper = -FLT_MAX;
    for (int g = 0; g < m.GetGeometryCount(); ++g) {
        const Graphics::Geometry* geometry = m.geoms[g];
        if (!geometry) continue;
        lower = std::fmin(lower, geometry->bbound.lower.GetScalarY());
        upper = std::fmax(upper, geometry->bbound.upper.GetScalarY());
    }
    return upper > lower ? upper - lower : 0.0f;
}

// Leaves a sound that already plays untouched, so repeated calls neither restart it nor set its
// position again.
void GeyserKeepPlaying(zSoundAsset& sound, const xVec3& at) {
    if (sound.IsPlaying()) return;
    sound.Play(0, -1, nullptr);
    sound.SetPosition(&at);
}

} // namespace

World::Entity* Zozu::zGeyserAsset::Create(World::EntityHandleBase* handle, zGeyserAsset* asset) {
    return World::xOGEntityCreate<zGeyser>(handle, asset, World::xOGEntityRecordFits(handle, asset), "the geyser record is short");
}

// Returns the height the spout will have, and changes yScale only when the model is too short. A
// model of 4 for a height of 10 gets a scale of 2.5 and returns 10; a model of 12 keeps its scale
// and returns 12.
float zGeyserFitSpout(float modelHeight, float height, float& yScale) {
    // A model without height is left as it is: stretching it would divide by nothing.
    if (!(modelHeight > 0.0f) || modelHeight >= height) return modelHeight;
    yScale = height / modelHeight;
    return height;
}

const char* zGeyserStateName(zGeyser::GeyserState state) {
    switch (state) {
    case zGeyser::eGeyserState_Low: return "eGeyserState_Low";
    case zGeyser::eGeyserState_Rising: return "eGeyserState_Rising";
    case zGeyser::eGeyserState_High: return "eGeyserState_High";
    case zGeyser::eGeyserState_Falling: return "eGeyserState_Falling";
    default: return "eGeyserState_None";
    }
}

void zGeyserEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<zGeyser*>(to)->HandleEvent(from, event, params);
}

zGeyser::~zGeyser() { CleanUp(); }

// Ties the object to its record and events but builds nothing; models, effects and times come from
// Setup.
void zGeyser::Init(Zozu::zGeyserAsset* record) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = &zGeyserEventWrapper;
    linkArray = &record->EventLinksNew;
}

// Both reset events rebuild the geyser from its record, and other events are ignored. CleanUp goes
// first because Setup overwrites the pointers to spouts and effects without giving the old ones
// back.
void zGeyser::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    if (!asset) return;
    if (event == kEventReset) {
        xBaseReset(this, &asset->base);
    } else if (event == kEventDebugReset) {
        const World::EntityManager* manager = World::GetEntityManager();
        // When the lookup finds nothing, the old record stays in use. The link array lies inside
        // the record, so it has to be pointed at the new one.
        if (auto* record = manager ? static_cast<Zozu::zGeyserAsset*>(manager->FindAsset(id)) : nullptr) asset = record;
        linkArray = &asset->EventLinksNew;
    } else {
        return;
    }
    CleanUp();
    Setup();
}

// The record's first device belongs to the only hole of a single geyser but to the block hole of a
// dual one, whose boost device is the second. Both are needed in a dual geyser, and a false result
// makes Setup disable it.
bool zGeyser::FindPushPulls() {
    const uint64_t boostId = isDualGeyser ? asset->secondPushPull.Get() : asset->firstPushPull.Get();
    BoostPushPull = GeyserPushPullOf(boostId);
    BlockPushPull = isDualGeyser ? GeyserPushPullOf(asset->firstPushPull.Get()) : nullptr;
    if (BoostPushPull && (!isDualGeyser || BlockPushPull)) return true;
    // Names the device that failed: if the boost device was found, the block device must be the
    // missing one.
    OSReport("geyser 0x%016llX: its push-pull object 0x%016llX is no set-up push-pull device; disabled\n", GeyserUid(id),
             GeyserUid(BoostPushPull ? asset->firstPushPull.Get() : boostId));
    return false;
}

void zGeyser::SetupHoleModel(RenderedPhysicsModel& model, const xVec3& at) {
    PhysicsKit::BodyInfo info;
    const xVec3 noRotation{0.0f, 0.0f, 0.0f};
    RenderedPhysicsModel::SetupDefaultHavokInfo(info, &asset->HoleModel, at, noRotation);
    info.mass = kGeyserHoleMass;
    info.motionType = PhysicsKit::MotionType::Keyframed;
    // The physics kit's keyframed quality reports contacts as the reporting one would.
    info.quality = PhysicsKit::MotionQuality::Keyframed;
    // The owner is converted to xBase before it becomes a number, so whoever reads it back must
    // cast to xBase first, not straight to zGeyser.
    model.Setup(&asset->HoleModel, info, kOwnerGeyser, reinterpret_cast<uintptr_t>(static_cast<xBase*>(this)), true,
                World::ModelInstanceArticle::eCastShadow, handle);
    if (model.physicsRigidBody) xHavok_SetCollisionFilterInfo(model.physicsRigidBody, eFixedNoCamLayer);
}

// Gives null when there is no effect template or the pool has no point to lend, and the geyser
// then runs without that effect. The slot's generation is stored so that CleanUp can prove the
// point is still the one borrowed here.
FX::zFXSpawn* zGeyser::BorrowEffect(FX::zFXSpawn* effect, const char* label, const xVec3* at, int slot) {
    FX::zFXSpawn* point = effect ? zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint(label) : nullptr;
    if (!point) return nullptr;
    point->Init(effect, nullptr, nullptr, -1, at, nullptr, nullptr, nullptr, false);
    fxGenerations[slot] = point->mGeneration;
    return point;
}

World::xOGModel* zGeyser::MakeSpout() {
    return World::xOGModel::Create(asset->SpoutModel, World::ModelInstanceArticle::eDontCastShadow, handle);
}

// The column rises by moving the whole model, not by stretching it: with a ModelHeight of 10 and
// the splash at 3, the model is placed at -7.
void zGeyser::PlaceSpout(World::xOGModel* model, const xVec3& splash) const {
    if (!model) return;
    model->Mat[3] = Math::Vector4(splash.x, splash.y - ModelHeight, splash.z, 0.0f);
    model->Scale = Math::Vector4(spoutScale.x, spoutScale.y, spoutScale.z, 0.0f);
    model->UpdateRender();
}

// Builds everything from the record and starts the cycle at time zero. It takes new effects and
// spouts without looking at old ones, so CleanUp must have run since the last call.
void zGeyser::Setup() {
    isDualGeyser = asset->GeyserType.Get() != 0;
    // In a dual geyser the first point is the block hole and the second the boost hole; a single
    // geyser uses its first point as the boost hole.
    BoostPointOriginal = GeyserVec(isDualGeyser ? asset->secondPoint : asset->firstPoint);
    BlockPointOriginal = isDualGeyser ? GeyserVec(asset->firstPoint) : xVec3{0.0f, 0.0f, 0.0f};
    BoostPointSplash = BoostPointDropletRing = BoostPointOriginal;
    BlockPointSplash = BlockPointDropletRing = BlockPointOriginal;

    hasHoleModel = asset->HoleModel.modelPrototypeID.Get() != 0;
    if (hasHoleModel) {
        SetupHoleModel(BoostPointModel, BoostPointOriginal);
        if (isDualGeyser) SetupHoleModel(BlockPointModel, BlockPointOriginal);
    }

    // The splash follows its column's top; the droplet ring stays at its hole.
    SplashfxAsset = zFXScriptSpawnPtMgr::FindTemplate(asset->SplashVFX.Get());
    DropletRingfxAsset = zFXScriptSpawnPtMgr::FindTemplate(asset->DropletRingVFX.Get());
    // The address of a member point is passed, so that the effect can follow it; a local variable
    // would not outlive this call. The numbers 0 to 3 must match the order of the array in
    // CleanUp.
    BoostSplashfxSpawn = BorrowEffect(SplashfxAsset, "Geyser_Boost_Splash", &BoostPointSplash, 0);
    BlockSplashfxSpawn = isDualGeyser ? BorrowEffect(SplashfxAsset, "Geyser_Block_Splash", &BlockPointSplash, 1) : nullptr;
    BoostDropletRingfxSpawn = BorrowEffect(DropletRingfxAsset, "Geyser_Boost_DropletRing", &BoostPointDropletRing, 2);
    BlockDropletRingfxSpawn = isDualGeyser ? BorrowEffect(DropletRingfxAsset, "Geyser_Block_DropletRing", &BlockPointDropletRing, 3) : nullptr;

    disabled = !FindPushPulls();
    if (!disabled) {
        BoostOriginalMat = BoostPushPull->theObject->frame->mat;
        // Height of the object above the hole at rest, kept while it rides: an object at 5 over a
        // hole at 4 has an offset of 1, so a splash at 7 puts it at 8.
        BoostYOffset = BoostOriginalMat.pos.y - BoostPointOriginal.y;
        if (isDualGeyser) {
            BlockOriginalMat = BlockPushPull->theObject->frame->mat;
            BlockYOffset = BlockOriginalMat.pos.y - BlockPointOriginal.y;
        }
    }

    hasSpoutModel = asset->SpoutModel.modelPrototypeID.Get() != 0;
    if (hasSpoutModel) {
        const float radius = asset->RadiusMultiplier.Get();
        spoutScale = {radius, 1.0f, radius};
        BoostSpoutModel = MakeSpout();
        if (isDualGeyser) BlockSpoutModel = MakeSpout();
        // Measured on the boost spout and shared by both, since both are made from the same model.
        ModelHeight = BoostSpoutModel ? GeyserModelHeight(BoostSpoutModel) : 0.0f;
        ModelHeight = zGeyserFitSpout(ModelHeight, asset->Height.Get(), spoutScale.y);
        for (World::xOGModel* spout : {BoostSpoutModel, BlockSpoutModel}) {
            if (!spout) continue;
            // Placed before it is shown, so the spout does not appear elsewhere first.
            PlaceSpout(spout, spout == BoostSpoutModel ? BoostPointSplash : BlockPointSplash);
            spout->Show();
        }
    }

    const float boost = asset->BoostTime.Get();
    // The times are ends of phases counted from the cycle's start, not lengths. A boost of 1, a
    // high stay of 3 and a low stay of 2 give 1, 4, 5 and 7 plus the random part, which is drawn
    // once per Setup and so is the same in each cycle.
    timeToHighest = boost;
    timeStayHigh = timeToHighest + asset->StayHighTime.Get();
    timeToLowest = timeStayHigh + boost;
    timeStayLow = timeToLowest + asset->StayLowTime.Get() + xurand();

    lastFrameBoostOnHole = lastFrameBlockOnHole = playingAnimation = false;
    timer = 0.0f;
    // StateAt never returns this value, so the first Update sees a change of state and starts the
    // sounds.
    lastState = eGeyserState_None;
    SetupSounds();
}

// Gives the phase and the column height for a time in the cycle. With a height of 10, a boost of 2
// and a high stay of 3, time 1 is rising at 5 and time 6 is falling at 10 * (7 - 6) / 2 = 5. With
// a boost of 0 both moving phases are empty, so neither division is reached.
zGeyser::GeyserState zGeyser::StateAt(float time, float& h) const {
    const float height = asset->Height.Get(), boost = asset->BoostTime.Get();
    if (time < timeToHighest) {
        h = height * time / boost;
        return eGeyserState_Rising;
    }
    if (time < timeStayHigh) {
        h = height;
        return eGeyserState_High;
    }
    if (time < timeToLowest) {
        h = height * (timeToLowest - time) / boost;
        return eGeyserState_Falling;
    }
    h = 0.0f;
    return eGeyserState_Low;
}

// Tests in the device's own space and ignores height, so an object lifted straight up still covers
// its hole. The edges count as inside.
bool zGeyser::Covers(const zPushPull* object, const xVec3& hole) {
    const xVec3 local = object->ToLocal(hole);
    return local.x >= object->boundsLower.x && local.x <= object->boundsUpper.x && local.z >= object->boundsLower.z &&
           local.z <= object->boundsUpper.z;
}

// Steps one frame in a fixed order: phase, covered holes, column tops, then what hangs on them.
// The lifted object and the spouts read the splash points, so those have to move first.
void zGeyser::Update(float dt) {
    // A push-pull device that lost its object since the set-up (its own reset refused it) stops the geyser.
    const auto placed = [](const zPushPull* device) { return device && device->theObject && device->theObject->frame; };
    if (disabled || !placed(BoostPushPull) || (isDualGeyser && !placed(BlockPushPull))) return;
    timer += dt;
    float h = 0.0f;
    const GeyserState state = StateAt(timer, h);
    // The cycle restarts after the phase was read, so this frame still counts as low and rising
    // begins on the next. Time beyond the end is dropped.
    if (state == eGeyserState_Low && timer > timeStayLow) timer = 0.0f;
    const bool active = state != eGeyserState_Low;
    if (state != lastState && Host::TraceOn(Host::Trace::Hazard))
        Host::TracePrint(Host::Trace::Hazard, "hazard 0x%016llX %s", GeyserUid(id), zGeyserStateName(state));

    const bool boostOnHole = Covers(BoostPushPull, BoostPointOriginal);
    // True on the frame the object arrives, so the covered event is sent once per arrival. An
    // object already on the hole at set-up also counts as arriving on the first frame.
    const bool boostArrived = boostOnHole && !lastFrameBoostOnHole;
    if (boostArrived) zEntEvent(this, kEventBoostPointCovered, nullptr);
    const bool blockOnHole = isDualGeyser && Covers(BlockPushPull, BlockPointOriginal);
    if (blockOnHole && !lastFrameBlockOnHole) zEntEvent(this, kEventBlockPointCovered, nullptr);

    float boostTarget = BoostPointOriginal.y + h;
    float blockTarget = BlockPointOriginal.y + h;
    // Just one hole spouts at a time; the other column's target is its own hole, whatever the
    // phase.
    if (isDualGeyser) {
        if (blockOnHole) blockTarget = BlockPointOriginal.y;
        else boostTarget = BoostPointOriginal.y;
    }

    const float boost = asset->BoostTime.Get();
    // A geyser without a rise time boosts at once.
    const float step = boost > 0.0f ? asset->Height.Get() * dt / boost : std::numeric_limits<float>::infinity();
    // The column starts again from the hole when an object arrives; otherwise the object would
    // jump to the top of a column that is already high.
    if (boostArrived) BoostPointSplash.y = BoostPointOriginal.y;
    BoostPointSplash.y = GeyserStepToward(BoostPointSplash.y, boostTarget, step);

    // In a dual geyser an object that is already up stays attached when the block hole is
    // uncovered, so it sinks with the column instead of being released in the air.
    const bool objectRaised = BoostPushPull->theObject->frame->mat.pos.y > BoostOriginalMat.pos.y;
    LiftBoostObject(dt, active && boostOnHole && (!isDualGeyser || blockOnHole || objectRaised));

    // Covering the block hole cuts its column at once, while uncovering it lets the column grow by
    // steps.
    if (isDualGeyser) BlockPointSplash.y = blockOnHole ? blockTarget : GeyserStepToward(BlockPointSplash.y, blockTarget, step);

    if (hasSpoutModel) {
        PlaceSpout(BoostSpoutModel, BoostPointSplash);
        PlaceSpout(BlockSpoutModel, BlockPointSplash);
    }
    if (hasHoleModel) {
        BoostPointModel.PositionUpdate();
        if (isDualGeyser) BlockPointModel.PositionUpdate();
    }
    // Sounds and animation compare this frame with the last, so the remembered values may be
    // replaced only after both calls.
    UpdateSounds(state, blockOnHole);
    AnimateRider(state, boostOnHole);
    lastState = state;
    lastFrameBoostOnHole = boostOnHole;
    lastFrameBlockOnHole = blockOnHole;
}

// While lifting, the device is switched off and its object is set to the splash height plus its
// resting offset, with its rotation kept. Otherwise the device is switched on again. The rigid
// body is updated in both cases, so it follows the object.
void zGeyser::LiftBoostObject(float dt, bool lift) {
    zPushPull* device = BoostPushPull;
    if (lift) {
        device->SetAlive(false);
        xMat4x3 mat = device->theObject->frame->mat;
        mat.pos.y = BoostYOffset + BoostPointSplash.y;
        const auto pull = [](float& at, float hole) {
            const float gap = hole - at;
            if (std::fabs(gap) > kGeyserSplashTolerance) at += gap * kGeyserRiderPull;
        };
        pull(mat.pos.x, BoostPointOriginal.x);
        pull(mat.pos.z, BoostPointOriginal.z);
        xEntReposition(*device->theObject, mat);
    } else {
        device->SetAlive(true);
    }
    device->UpdateObjectRigidBody(dt);
}

void zGeyser::SendRiderAnim(uint32_t animation) {
    xEnt* object = BoostPushPull->theObject;
    // Objects that are not simple objects are lifted without an animation; the check also makes
    // the cast below valid.
    if (!xBaseIsA(object, kSimpleObjTypeIndex)) return;
    Zozu::EventActionAnimPlay params{};
    params.param0 = animation;
    params.param2 = kGeyserRideAnimSpeed;
    params.param3 = kGeyserRideAnimBlend;
    zEntAnimEvent(static_cast<zEnt*>(object), kEventAnimPlayLoop, &params);
}

// Sends an animation just when riding starts or stops, because the event starts a loop and
// repeating it each frame would restart it. An object that leaves the hole gets the resting
// animation once, on the frame after it was last there.
void zGeyser::AnimateRider(GeyserState state, bool boostOnHole) {
    if (boostOnHole) {
        const bool riding = state == eGeyserState_Rising || state == eGeyserState_High || state == eGeyserState_Falling;
        if (riding != playingAnimation) SendRiderAnim(riding ? kGeyserRideAnim : kGeyserRestAnim);
        playingAnimation = riding;
    } else if (lastFrameBoostOnHole) {
        SendRiderAnim(kGeyserRestAnim);
        playingAnimation = false;
    }
}

// Each hole has its own pair of sounds from the same sources, so one hole can idle while the other
// shoots. A source whose Word() is zero is left out.
void zGeyser::SetupSounds() {
    if (asset->SoundIdle.sourceString.Word()) {
        zSoundAssetInitFromSource(soundBlockIdle, asset->SoundIdle, handle);
        zSoundAssetInitFromSource(soundBoostIdle, asset->SoundIdle, handle);
    }
    if (asset->SoundShooting.sourceString.Word()) {
        zSoundAssetInitFromSource(soundBlockShooting, asset->SoundShooting, handle);
        zSoundAssetInitFromSource(soundBoostShooting, asset->SoundShooting, handle);
    }
}

void zGeyser::UpdateSounds(GeyserState state, bool blockOnHole) {
    // Nothing is restarted while the phase holds, except in a dual geyser when the block hole is
    // covered or uncovered, which moves the shooting sound to the other hole.
    if (state == lastState && (!isDualGeyser || blockOnHole == lastFrameBlockOnHole)) return;
    // Falling does not count, so the idle sound takes over as soon as the column starts to sink.
    const bool shooting = state == eGeyserState_Rising || state == eGeyserState_High;
    if (state == eGeyserState_None) {
        if (isDualGeyser) {
            soundBlockIdle.Stop();
            soundBlockShooting.Stop();
        } else {
            soundBoostIdle.Stop();
            soundBoostShooting.Stop();
        }
        return;
    }
    if (!isDualGeyser) {
        if (shooting) {
            soundBoostIdle.Stop();
            GeyserKeepPlaying(soundBoostShooting, BoostPointSplash);
        } else {
            GeyserKeepPlaying(soundBoostIdle, BoostPointSplash);
            soundBoostShooting.Stop();
        }
        return;
    }
    // The water leaves by the boost hole only while the block hole is covered.
    const bool blockShoots = shooting && !blockOnHole, boostShoots = shooting && blockOnHole;
    if (blockShoots) {
        soundBlockIdle.Stop();
        GeyserKeepPlaying(soundBlockShooting, BlockPointSplash);
    } else {
        GeyserKeepPlaying(soundBlockIdle, BlockPointSplash);
        soundBlockShooting.Stop();
    }
    if (boostShoots) {
        soundBoostIdle.Stop();
        GeyserKeepPlaying(soundBoostShooting, BoostPointSplash);
    } else {
        GeyserKeepPlaying(soundBoostIdle, BoostPointSplash);
        soundBoostShooting.Stop();
    }
}

// Hides or shows the effects, hole models and spouts without releasing them. The effects are
// paused, not returned to the pool, so their stored generations stay in use.
void zGeyser::SetVisible(bool visible) {
    for (FX::zFXSpawn* point : {BoostSplashfxSpawn, BlockSplashfxSpawn, BoostDropletRingfxSpawn, BlockDropletRingfxSpawn})
        if (point) point->SetPaused(!visible);
    for (RenderedPhysicsModel* model : {&BoostPointModel, &BlockPointModel}) {
        if (!hasHoleModel) break;
        if (visible) model->RenderOn();
        else model->RenderOff();
    }
    for (World::xOGModel* spout : {BoostSpoutModel, BlockSpoutModel}) {
        if (!spout) continue;
        if (visible) spout->Show();
        else spout->Hide();
    }
}

// Acts on the hole models alone; the spouts are not touched, and a geyser without hole models has
// nothing to switch.
void zGeyser::SetCollision(bool on) {
    if (!hasHoleModel) return;
    for (RenderedPhysicsModel* model : {&BoostPointModel, &BlockPointModel}) {
        if (on) model->PhysicsOn();
        else model->PhysicsOff();
    }
}

// Releases what Setup built; the destructor and both reset events use it. Flags and pointers are
// cleared as it goes, so a second call does not destroy a model or return an effect twice.
void zGeyser::CleanUp() {
    if (hasHoleModel) {
        BoostPointModel.Destroy();
        BlockPointModel.Destroy();
        hasHoleModel = false;
    }
    for (World::xOGModel** spout : {&BoostSpoutModel, &BlockSpoutModel}) {
        if (*spout) (*spout)->DeferDestroy();
        *spout = nullptr;
    }
    hasSpoutModel = false;
    // The order has to match the slot numbers given to BorrowEffect, because the index picks the
    // generation that belongs to each point.
    FX::zFXSpawn** points[] = {&BoostSplashfxSpawn, &BlockSplashfxSpawn, &BoostDropletRingfxSpawn, &BlockDropletRingfxSpawn};
    for (int i = 0; i < 4; ++i) {
        // A scene reset may have taken the slot back and lent it to another since: then it is not ours.
        if (*points[i]) zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(*points[i], fxGenerations[i]);
        *points[i] = nullptr;
    }
    for (zSoundAsset* sound : {&soundBlockIdle, &soundBlockShooting, &soundBoostIdle, &soundBoostShooting}) zSoundAsset_Unregister(sound);
}
