/*
 * Creates, resets and updates platforms, whose motion type decides how they move. Generic motion
 * goes through the entity motion code, while belts, teeters and free motion are worked out here on
 * top of it, some of them writing the model's matrix directly. Each update therefore runs the
 * motion first, copies the model's matrix into the frame, compares it with the old pose to
 * announce starts and stops, and moves the physics body last. Reset brings the remembered states
 * in line with the motion, so going back to the start is not announced as an arrival.
 */
#include "Engine/Game/zPlatform.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xFFX.h"
#include "Engine/Game/zDestructible.h"
#include "Engine/Core/x/xHavokTransform.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlatFMRunTime.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerDrive.h"
#include "Engine/Game/zPlayerJawFlapper.h"
#include "Engine/Game/zScene.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <cstring>

namespace {

// Compared with the change between two poses, not with a speed, so a platform creeping by less
// than this per update counts as still.
constexpr float kPlatMovingTolerance = 0.00001f;
constexpr uint8_t kPlatAssetCastsShadow = 0x08;
constexpr uint8_t kPlatCollisionOnBits = 0xC0;
constexpr uint8_t kPlatCollisionOnValue = 0x40;
constexpr uint8_t kPlatMechNoArriveOnNewCycle = 0x02;
constexpr int kPlatMotionTypes = 6;

/// The conveyor belt's and the teeter's members of the motion record.
struct PlatConveyor {
    BE<float> BeltSpeed;
    BE<uint32_t> MotionAxis;
};
// Tilts and speeds use different angle units, so speeds pass through PlatRad before they meet a
// tilt.
struct PlatTeeter {
    BE<float> InitialTilt, MaxTilt, MaxIdleTilt; ///< radians
    BE<float> Speed, SpeedIdle;                  ///< degrees per second
    uint8_t TiltBack;
    uint8_t pad29[3];
};
static_assert(sizeof(PlatConveyor) == 8 && sizeof(PlatTeeter) == 24);

// The motion record's members share the same bytes, so this view holds only for a conveyor and the
// next one only for a teeter.
const PlatConveyor* ConveyorOf(const zPlatform* p) { return reinterpret_cast<const PlatConveyor*>(p->plat_asset->member); }
const PlatTeeter* TeeterOf(const zPlatform* p) { return reinterpret_cast<const PlatTeeter*>(p->plat_asset->member); }

float PlatRad(float degrees) { return degrees * 0.017453292f; }
bool PlatChanged(float a, float b) { return std::fabs(a - b) > kPlatMovingTolerance; }

void UpdateThunk(xEnt* ent, xScene* scene, float dt) { zPlatform_Update(ent, scene, dt); }

void CreateModel(zPlatform* plat, Zozu::xEntAsset* asset) {
    const auto shadow = (asset->flags & kPlatAssetCastsShadow) ? World::ModelInstanceArticle::eCastShadow : World::ModelInstanceArticle::eDontCastShadow;
    const World::ModelInstanceAsset& mia = asset->modelInstance;
    if (mia.modelPrototypeID.Get() != 0) plat->ogModel = World::xOGModel::Create(mia, shadow, plat->handle);
    // When the platform's own model is missing, the shared placeholder model is tried. Even that
    // may not exist, which is why later code keeps checking ogModel for null.
    if (plat->ogModel) return;
    const World::EntityHandleBase* owner = nullptr;
    if (const World::ModelInstanceAsset* fallback = xUIDMgrFindModelInstanceAsset(xStrHash("MissingModel_ModelReference"), &owner))
        plat->ogModel = World::xOGModel::Create(*fallback, shadow, owner);
}

// The mechanism state's change, announced to the level.
void UpdateMechanism(zPlatform* plat) {
    const auto s = static_cast<uint16_t>(plat->motion.mech.state & 0xFFFF);
    if (s != plat->state) {
        // The first matching case wins, so one change sends at most one event: entering 2
        // announces halfway, while going from 2 to 7 announces leaving halfway and not the
        // arrival. The flag silences the arrival for states 0 and 1 but not for 7.
        const bool noArrive = (plat->plat_asset->Mech()->flags & kPlatMechNoArriveOnNewCycle) != 0;
        if (s == 2) zPlatform_SendSelf(plat, kEventPlatArriveHalfway);
        else if (plat->state == 2) zPlatform_SendSelf(plat, kEventPlatStartMovingHalfway);
        else if (s == 7 || ((s == 0 || s == 1) && !noArrive)) zPlatform_SendSelf(plat, kEventPlatArrive);
        else if (s == 6) zPlatform_SendSelf(plat, kEventPlatArriveHalfway);
        plat->state = s;
    }
    // Riders are told of movement in every state but 2, 5, 6 and 7, and on each update, not just
    // when the state changes.
    if (plat->isDriving && s != 2 && s != 5 && s != 6 && s != 7) plat->DriveMoved();
}

void UpdateConveyor(zPlatform* plat, float dt) {
    if ((plat->motion.ent_motion_flags & kMotionStopped) || !plat->ogModel) return;
    const PlatConveyor* belt = ConveyorOf(plat);
    const uint32_t axis = belt->MotionAxis.Get();
    const xMat4x3* m = xModelMat(plat->ogModel);
    // Axes 0 and 1 run along right, 2 and 3 along at, and odd ones backwards; beltReverse flips
    // the result once more. Axis 3 with speed 2 and a dt of 0.5 gives -1.
    const xVec3 dir = axis <= 1 ? m->right : m->at;
    float speed = belt->BeltSpeed.Get() * dt;
    if (axis == 1 || axis == 3) speed = -speed;
    if (plat->beltReverse) speed = -speed;
    globals.players.ForEach([&](zPlayer* player) {
        xEntDrive& drv = player->drv;
        // A player changing over between two drivers is still carried by the old one, by that
        // driver's share: an influence of 0.25 gives a quarter of the belt's step.
        if (drv.driver != plat && drv.oldDriver != plat) return;
        const float factor = drv.driver == plat ? drv.influenceOfDriver : drv.influenceOfOldDriver;
        xEnt* driven = drv.driven;
        if (!driven || !driven->frame) return;
        // The step replaces the frame's displacement, and the model is shifted by the same amount
        // at once so that both agree.
        driven->frame->dpos = xVec3Scaled(dir, factor * speed);
        if (driven->ogModel) {
            xMat4x3* dm = xModelMat(driven->ogModel);
            dm->pos = xVec3Sum(dm->pos, driven->frame->dpos);
        }
    });
}

// Rebuilds the model's rotation from Euler angles whose roll moved by `step`.
void ApplyTeeterStep(zPlatform* plat, float step) {
    xMat4x3* m = xModelMat(plat->ogModel);
    xVec3 euler{};
    xMat3x3GetEuler(m, &euler);
    // The roll is counted up in the frame's own angle and not read back from the matrix, so the
    // limits are checked against a continuous value. Callers make sure that model and frame exist.
    xRot& rot = plat->frame->rot;
    rot.axis.x = euler.x;
    rot.axis.y = euler.y;
    rot.axis.z += step;
    xMat3x3Euler(m, &rot.axis);
    // The matrix rebuilt from angles has unit rows, so the record's scale has to be put back on
    // them.
    const BE<float>* s = plat->asset->Scale;
    m->right = xVec3Scaled(m->right, s[0].Get());
    m->up = xVec3Scaled(m->up, s[1].Get());
    m->at = xVec3Scaled(m->at, s[2].Get());
}

const xEnt* StandsOn(const zPlayer* player) {
    // The floor type is checked first, because the pointer is an entity only for FLOOR_XENT.
    if (!(player->zPlayerFlags & kPlayerFlagWalkable) || player->floor_object.type != FLOOR_XENT) return nullptr;
    return static_cast<const xEnt*>(player->floor_object.pointer);
}

void TeeterReturn(zPlatform* plat, const PlatTeeter* t, float dt) {
    const float tilt = plat->frame->rot.axis.z;
    // Rest is the placed roll plus the initial tilt. A teeter that does not tilt back becomes idle
    // wherever it stands.
    const float rest = plat->asset->Orientation[2].Get() + t->InitialTilt.Get();
    if (tilt == rest || !t->TiltBack) {
        plat->idle = true;
        return;
    }
    const float remaining = rest - tilt;
    const float most = PlatRad(t->Speed.Get()) * dt;
    // The last step is the remainder itself, so the teeter does not swing past its rest. At 10
    // degrees per second and a dt of 0.1, a step is at most 1 degree.
    ApplyTeeterStep(plat, std::fabs(remaining) <= most ? remaining : std::copysign(most, remaining));
}

// Runs once per player and frame, so several riders add their steps one after another. A player
// standing on the platform tilts it, one on no entity lets an idle teeter sway, and in the other
// cases it turns back to rest.
void TeeterTurn(zPlatform* plat, const zPlayer* player, float dt) {
    const PlatTeeter* t = TeeterOf(plat);
    const xEnt* on = StandsOn(player);
    const float tilt = plat->frame->rot.axis.z;
    if (on == plat) {
        plat->idle = false;
        const xMat4x3* m = xModelMat(plat->ogModel);
        const float len2 = xVec3Dot(m->right, m->right);
        // A model flattened along its first axis gives no lever arm to tilt by.
        if (len2 <= 0.0f) return;
        const xVec3 rel = xVec3Difference(player->frame ? player->frame->mat.pos : player->Position(), m->pos);
        // Dividing by the squared length gives the position in the model's unscaled units: with
        // right (2, 0, 0) and an offset of 3, it is 6 / 4 = 1.5. Further out means a faster tilt.
        const float x = xVec3Dot(m->right, rel) / len2;
        float step = -x * PlatRad(t->Speed.Get()) * dt;
        const float limit = std::fabs(t->MaxTilt.Get());
        // What goes past the limit is taken off the step. With a limit of 0.3, a tilt of 0.29 and
        // a step of 0.03, the excess is 0.02 and the step becomes 0.01.
        const float excess = std::fabs(tilt + step) - limit;
        if (excess > 0.0f) step -= std::copysign(excess, tilt + step);
        ApplyTeeterStep(plat, step);
        return;
    }
    if (!on && plat->idle) {
        const float idleLimit = std::fabs(t->MaxIdleTilt.Get());
        // Without TiltBack the teeter sways only while its tilt is near the initial one; left far
        // over by a rider, it stays there.
        if (t->TiltBack || std::fabs(std::fabs(tilt) - std::fabs(t->InitialTilt.Get())) < idleLimit + 0.001f) {
            // The sign of idleMax is the direction of the sway and its size a factor on the speed.
            // At a tilt of 0.1 and an idle speed of 5, the rate is 10 degrees per second times
            // 0.5.
            float step = -plat->idleMax * dt * PlatRad(50.0f * std::fabs(tilt) + t->SpeedIdle.Get());
            if (step == 0.0f) return;
            const float excess = std::fabs(tilt + step) - idleLimit;
            if (excess > 0.0f) {
                step -= std::copysign(excess, tilt + step);
                // Turning the sign round at the limit is what makes the sway go back and forth.
                plat->idleMax = -plat->idleMax;
            }
            ApplyTeeterStep(plat, step);
            return;
        }
    }
    TeeterReturn(plat, t, dt);
}

void UpdateTeeter(zPlatform* plat, float dt) {
    // The teeter functions below this call use the model and the frame without checking them
    // again.
    if (!plat->ogModel || !plat->frame) return;
    globals.players.ForEach([&](zPlayer* player) { TeeterTurn(plat, player, dt); });
}

bool IsMoving(const zPlatform* plat) {
    const xEntFrame* f = plat->frame;
    if (!f) return false;
    const bool rotated = PlatChanged(f->rot.axis.x, f->oldrot.axis.x) || PlatChanged(f->rot.axis.y, f->oldrot.axis.y) ||
                         PlatChanged(f->rot.axis.z, f->oldrot.axis.z);
    // A teeter counts as moving by its rotation alone; a shift of its position sends no start or
    // stop.
    if (plat->subType == Zozu::kMotionTeet) return rotated;
    return PlatChanged(f->mat.pos.x, f->oldmat.pos.x) || PlatChanged(f->mat.pos.y, f->oldmat.pos.y) ||
           PlatChanged(f->mat.pos.z, f->oldmat.pos.z) || rotated;
}

// The keyframed body follows the model's unscaled pose.
void DriveBody(zPlatform* plat, float dt) {
    if (!plat->ogModel || !plat->physicsObject.GetRigidBody(0)) return;
    const xMat4x3* m = xModelMat(plat->ogModel);
    // Works on a copy, since the rows are made unit for the quaternion while the model has to keep
    // its scale.
    xMat3x3 r = *m;
    xVec3* rows[] = {&r.right, &r.up, &r.at};
    for (xVec3* row : rows) {
        const float l2 = xVec3Dot(*row, *row);
        if (l2 <= 0.00001f) *row = g_Y3;
        else if (std::fabs(l2 - 1.0f) > 0.00001f) *row = xVec3Scaled(*row, 1.0f / std::sqrt(l2));
    }
    const PhysicsKit::Quat q = xHavokTransform::FromAxes({r.right.x, r.right.y, r.right.z}, {r.up.x, r.up.y, r.up.z}, {r.at.x, r.at.y, r.at.z});
    plat->physicsObject.UpdateKeyframedMotion(dt, {m->pos.x, m->pos.y, m->pos.z}, q);
}

void ReorthonormaliseKeepingScale(xMat4x3* m) {
    const float lens[] = {std::sqrt(xVec3Dot(m->right, m->right)), std::sqrt(xVec3Dot(m->up, m->up)), std::sqrt(xVec3Dot(m->at, m->at))};
    // A row of no length has no direction to restore, so the matrix is left as it is.
    if (lens[0] <= 0.0f || lens[1] <= 0.0f || lens[2] <= 0.0f) return;
    xMat4x3Orthonormalize(m, m);
    m->right = xVec3Scaled(m->right, lens[0]);
    m->up = xVec3Scaled(m->up, lens[1]);
    m->at = xVec3Scaled(m->at, lens[2]);
}

void ResetFreeMotion(zPlatform* plat) {
    zPlatFMRunTime* rt = plat->fmrt;
    if (!rt) return;
    rt->flags = 0;
    // total_change is left out because starting a channel writes it before the update reads it.
    for (float* a : {rt->tmrs, rt->ttms, rt->atms, rt->dtms, rt->vms, rt->dss}) std::memset(a, 0, sizeof(float) * kPlatFMChannels);
    const xQuat q = plat->ogModel ? zPlatFM_OrientationOf(*xModelMat(plat->ogModel)) : g_IQ;
    // Start and target both become the present orientation, so no old turn is left over.
    rt->startQuat = q;
    rt->destQuat = q;
}

} // namespace

World::Entity* Zozu::xPlatformAsset::Create(World::EntityHandleBase* handle, xPlatformAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zPlatform* plat = World::xOGEntityNew<zPlatform>(handle);
    if (!plat) return nullptr;
    zPlatform_Init(plat, &asset->ent);
    return plat;
}

uint16_t zPlatform::MotionFlags() const { return plat_asset ? plat_asset->MotionFlags.Get() : 0; }

void zPlatform_Init(zPlatform* plat, Zozu::xEntAsset* asset) {
    // The cast back from the entity record holds only when that record is the start of a platform
    // record, as in Create.
    auto* pa = reinterpret_cast<Zozu::xPlatformAsset*>(asset);
    if (!plat->ogModel) CreateModel(plat, asset);
    zEntInit(plat, asset, kPlatformTypeIndex);
    plat->plat_asset = reinterpret_cast<Zozu::xEntMotionAsset*>(pa->shapeAndMotion);
    // Read after plat_asset is set; before that MotionFlags returns 0 and every option would look
    // switched off.
    const uint16_t mflags = plat->MotionFlags();
    plat->collisionOn = static_cast<uint8_t>((plat->collisionOn & ~kPlatCollisionOnBits) | ((mflags & kPlatMotionCollisionOn) ? kPlatCollisionOnValue : 0));
    plat->subType = plat->plat_asset->type;
    plat->linkArray = &pa->EventLinksNew;
    plat->update = UpdateThunk;
    plat->move = zPlatform_Move;
    plat->eventFunc = zPlatformEventCB;
    plat->transl = zPlatformTranslate;
    plat->state = 0;
    plat->plat_flags = (mflags & kPlatMotionFlag800) ? kPlatFlag20 : 0;
    plat->fmrt = nullptr;
    // Only this type gets running state. When the allocation fails the pointer stays null, which
    // starting, updating and resetting a channel all take as nothing to do.
    if (plat->subType == Zozu::kMotionFM) {
        plat->fmrt = static_cast<zPlatFMRunTime*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(zPlatFMRunTime), 0, eMemMgrTag_Movable));
        if (!plat->fmrt) OSReport("platform 0x%016llX: no room for its free-motion state\n", static_cast<unsigned long long>(plat->id));
    }
    // An unknown type is reported but still set up; zPlatform_Move turns it away on each call, so
    // it stays in place.
    if (plat->subType >= kPlatMotionTypes) {
        OSReport("platform 0x%016llX: motion type %u is none of 0 to 5; it does not move\n", static_cast<unsigned long long>(plat->id),
                 static_cast<unsigned>(plat->subType));
    }
    xEntMotionInit(&plat->motion, plat, plat->plat_asset);
    plat->destructible = nullptr;
    plat->jawFlapper = nullptr;
    if (const uint64_t dest = pa->Destructible.Get())
        zDestructible_Init(dest, plat->destructible, plat, static_cast<uint32_t>(asset->modelInstance.modelPrototypeID.Get()));
    xEntReset(plat);
    plat->idle = true;
    plat->idleMax = 0.5f;
    // A destructible platform collides even without the record's collision flag, so that it can be
    // hit.
    if (plat->destructible) plat->CollisionFlagOn();
    xEntTraceChange(plat);
}

void zPlatform_Setup(xBase* b) {
    auto* plat = static_cast<zPlatform*>(b);
    zEntSetup(plat);
    xEntMotionSetup(&plat->motion, nullptr);
    // A mechanism works out its poses from the set-up's axes: the first cycle, which no scene reset
    // precedes, moves by them as every later one does.
    xEntMotionReset(&plat->motion, nullptr);
}

void zPlatform::Reset() {
    baseFlags |= kBaseEnabled;
    if (destructible) {
        // A swapped model is put back before the destructible is reset. The physics is rebuilt
        // only when that swap succeeds, to follow the restored model.
        if (destructible->didSwapModel && ogModel) {
            const World::ModelInstanceAsset& own = asset->modelInstance;
            if (own.modelPrototypeID.Get() != 0 && World::xOGModel::SwapRenderModel(ogModel, own, handle)) {
                xEntRemovePhysics(this);
                AddToHavokSimWorld(this);
            }
        }
        zDestructible_Reset(destructible, this);
        if (physicsObject.GetRigidBody(0)) {
            physicsObject.SetCollisionFilter(eKeyFrameObjLayer);
            storedCollisionLayer = eKeyFrameObjLayer;
        }
    }
    if (ogModel && !IsVisible()) xEntShow(this);
    // A random start from 0 to 127 spreads the platforms over the 128-call cycle of
    // zPlatformTranslate, so they do not all straighten their matrices in the same frame.
    num_updates = static_cast<int>(xrand_GenRandInt32() & 0x7F);
    zEntReset(this);
    xEntMotionReallyReset(&motion, nullptr);
    xEntMotionReset(&motion, nullptr);
    // Overwrites all flags, which also ends a free-motion pause; kPlatFlag20 is put back further
    // down from the motion flags.
    plat_flags = kPlatOn;
    // Taking over the state here keeps UpdateMechanism from seeing the reset as a change and
    // sending an event. The move point below is taken over for the same reason.
    if (subType == Zozu::kMotionMech) state = static_cast<uint16_t>(motion.mech.state & 0xFFFF);
    if (subType == Zozu::kMotionFM) ResetFreeMotion(this);
    if (subType == Zozu::kMotionMP) src = motion.mp.speed_data.src;
    const uint16_t mflags = MotionFlags();
    // With the flag, collision is on. Without it, a destructible platform keeps its collision
    // except in a multiplayer level, and all others lose it.
    if (mflags & kPlatMotionCollisionOn) {
        CollisionFlagOn();
        if (PhysicsKit::PhysicsBody* b = physicsObject.GetRigidBody(0)) {
            (void)b;
            storedCollisionLayer = physicsObject.requestedLayer;
        }
    } else if (!destructible || zSceneIsMultiplayerLevel()) {
        CollisionOff();
    }
    moving = 0;
    if (mflags & kPlatMotionFlag800) plat_flags |= kPlatFlag20;
    if (ogModel) ogModel->ResetColorMultiplier(asset->modelInstance, false);
    if (frame) {
        // The old pose is made equal to the new one, so the jump back to the start does not count
        // as movement.
        frame->oldmat.pos = frame->mat.pos;
        frame->oldrot = frame->rot;
        frame->accumRelMat = g_I3;
    }
    if (jawFlapper) jawFlapper->Reset();
    xEntTraceChange(this);
}

void zPlatform::CollisionFlagOn() {
    collType = kCollType4;
    chkby |= 0x18;
    xEntTraceChange(this);
}

void zPlatform::CollisionOff() {
    if (physicsObject.HasSystem()) {
        // The body stays in its system and only its layer changes, so collision can come back
        // without building it anew.
        physicsObject.SetCollisionFilter(eNoCollisionLayer);
        storedCollisionLayer = eNoCollisionLayer;
    }
    chkby = 0;
    xEntTraceChange(this);
}

void zPlatform_SendSelf(zPlatform* plat, unsigned int event) { zEntEvent(nullptr, 0, plat, event, nullptr, FE_YES); }

void zPlatform_Update(xEnt* ent, xScene* scene, float dt) {
    auto* plat = static_cast<zPlatform*>(ent);
    // Comes first, so the motion's state for this frame is there for the cases below.
    xEntUpdate(plat, scene, dt);
    switch (plat->subType) {
    case Zozu::kMotionMech: UpdateMechanism(plat); break;
    case Zozu::kMotionCB: UpdateConveyor(plat, dt); break;
    case Zozu::kMotionTeet: UpdateTeeter(plat, dt); break;
    case Zozu::kMotionFM:
        // A pause skips the whole call, so timers stand still and the move goes on later from the
        // same point.
        if (!(plat->plat_flags & kPlatFMPaused)) zPlatFM_Update(plat, scene, dt);
        break;
    default: break;
    }
    if (plat->motion.type == Zozu::kMotionMP) {
        // The event goes to the point reached, with the platform as sender. A null point is
        // remembered but gets no event.
        xMovePoint* now = plat->motion.mp.speed_data.src;
        if (now != plat->src) {
            if (now) zEntEvent(plat, 0, now, kEventPlatArrive, nullptr, FE_YES);
            plat->src = now;
        }
    }
    if (plat->motion.type == Zozu::kMotionSpl && plat->motion.spl.arrived && !plat->motion.spl.arrivedSent) {
        // Set before the event goes out, so an arrival is announced once even if its handler leads
        // back here.
        plat->motion.spl.arrivedSent = true;
        zPlatform_SendSelf(plat, kEventPlatArrive);
    }
    // Belts aside, the motions above may write the model directly, so the frame is brought level
    // with it before IsMoving compares poses.
    if (plat->ogModel && plat->frame) plat->frame->mat = *xModelMat(plat->ogModel);
    const int nowMoving = IsMoving(plat) ? 1 : 0;
    if (nowMoving != plat->moving) {
        plat->moving = nowMoving;
        zPlatform_SendSelf(plat, nowMoving ? kEventPlatStartMoving : kEventPlatStopMoving);
    }
    // Free motion is left out because zPlatFM_Update already reports to riders for each running
    // channel.
    if (plat->moving && plat->isDriving && plat->subType != Zozu::kMotionFM) plat->DriveMoved();
    // Driven after all motion is done, so the body follows this frame's final pose.
    DriveBody(plat, dt);
    if (plat->jawFlapper && plat->jawFlapper->jawAnimState != 0) plat->jawFlapper->Update(dt);
}

void zPlatform_Move(xEnt* ent, xScene* scene, float dt, xEntFrame* frame) {
    auto* plat = static_cast<zPlatform*>(ent);
    if (plat->subType >= kPlatMotionTypes) return;
    // Riders are told only when the motion reports that it moved the platform.
    if (xEntMotionMove(&plat->motion, scene, dt, frame) && plat->isDriving) plat->DriveMoved();
}

void zPlatformTranslate(xEnt* ent, xVec3* dpos, xMat4x3* dmat) {
    auto* plat = static_cast<zPlatform*>(ent);
    xEntDefaultTranslate(plat, dpos, dmat);
    xEntMotionTranslate(&plat->motion, dpos, dmat);
    // Repeated turns slowly bend the axes, so every 128th call straightens model and frame while
    // keeping their scale. The count goes up after the test, so a count of 0 straightens at once.
    if ((plat->num_updates & 0x7F) == 0) {
        if (plat->ogModel) ReorthonormaliseKeepingScale(xModelMat(plat->ogModel));
        if (plat->frame) ReorthonormaliseKeepingScale(&plat->frame->mat);
    }
    ++plat->num_updates;
}

// The unnamed time argument has no effect: the shake lasts one second, and the amplitude acts
// downwards.
void zPlatform_Shake(zPlatform* plat, float, float amplitude, float frequency) {
    constexpr float kShakeSeconds = 1.0f;
    // Pools that are used up leave the platform still.
    xFFXShakeStart(plat, xVec3{0.0f, -amplitude, 0.0f}, kShakeSeconds, frequency, -7.0f / kShakeSeconds);
}

void zPlatform_ResetAll() {
    // The scene is asked for this type index alone, which is what makes the cast to a platform
    // valid.
    zSceneForEachOfType(globals.sceneCur, kPlatformTypeIndex, [](xBase* b) { static_cast<zPlatform*>(b)->Reset(); });
}

// Riding services the player asks of a platform.
bool zPlatform_RideDrives(const xEnt* e) { return (static_cast<const zPlatform*>(e)->plat_flags & kPlatOn) != 0; }
// The entity has to be a platform, as the cast is not checked; the same holds for the shake call
// below.
bool zPlatform_RideShakes(const xEnt* e) { return (static_cast<const zPlatform*>(e)->MotionFlags() & kPlatMotionShakeOnLanding) != 0; }
void zPlatform_RideShake(xEnt* e, float dt, float magnitude, float frequency) { zPlatform_Shake(static_cast<zPlatform*>(e), dt, magnitude, frequency); }
// Reads just the frame, so it works for any entity; one without a frame gives g_O3.
xVec3 zPlatform_RideVelocity(const xEnt* e) {
    const xEntFrame* f = e->frame;
    return f ? f->vel : g_O3;
}

