// The events a platform answers: switching, carrying, free-motion moves, motion changes,
// visibility, collision, the model's drawing and its talking jaw.

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEntMP.h"
#include "Engine/Core/x/xMovePoint.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xUpdateCull.h"
#include "Engine/Game/zDestructible.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zEntSimpleObj.h"
#include "Engine/Game/zFXScriptSpawnPtMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlatFMRunTime.h"
#include "Engine/Game/zPlatform.h"
#include "Engine/Game/zPlayerJawFlapper.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <new>

namespace {

// Each id is worked out from its name at compile time, so it can serve as a case label in the
// switch below. Two equal labels there would not compile.
constexpr unsigned int kPlatEvOn = Zozu::WmlTypeID("On");
constexpr unsigned int kPlatEvOff = Zozu::WmlTypeID("Off");
constexpr unsigned int kPlatEvToggle = Zozu::WmlTypeID("Toggle");
constexpr unsigned int kPlatEvForward = Zozu::WmlTypeID("Forward");
constexpr unsigned int kPlatEvReverse = Zozu::WmlTypeID("Reverse");
constexpr unsigned int kPlatEvScale = Zozu::WmlTypeID("scale");
constexpr unsigned int kPlatEvSetSpeed = Zozu::WmlTypeID("Set Speed");
constexpr unsigned int kPlatEvIncreaseSpeed = Zozu::WmlTypeID("IncreaseSpeed");
constexpr unsigned int kPlatEvDecreaseSpeed = Zozu::WmlTypeID("DecreaseSpeed");
constexpr unsigned int kPlatEvAccelerate = Zozu::WmlTypeID("Accelerate");
constexpr unsigned int kPlatEvSetNewMovePoint = Zozu::WmlTypeID("Set New Move Point");
constexpr unsigned int kPlatEvOrientToTarget = Zozu::WmlTypeID("Orient To Target");
constexpr unsigned int kPlatEvSetShadowCastDepth = Zozu::WmlTypeID("Set Shadow Cast Depth");
// The first id of a run of three, one per axis. FreeMotionEvent subtracts it to get the axis:
// 0xF0BBDAE7 minus 0xF0BBDAE5 is 2, the third axis. The ids for a marker, a target orientation and
// a turn to it stand alone.
constexpr unsigned int kPlatEvMoveOwnAxis = 0xF0BBDAE5;
constexpr unsigned int kPlatEvMoveWorldAxis = 0xC1708236;
constexpr unsigned int kPlatEvMoveToWorld = 0x39F245EE;
constexpr unsigned int kPlatEvMoveToMarker = 0x06F92919;
constexpr unsigned int kPlatEvRotateOwn = 0x4996D964;
constexpr unsigned int kPlatEvRotateWorld = 0x1A4B80B5;
constexpr unsigned int kPlatEvTurnToAngle = 0x3AB378FF;
constexpr unsigned int kPlatEvSetTargetOrient = 0x196CB995;
constexpr unsigned int kPlatEvTurnToOrient = 0x7DC5D926;
constexpr unsigned int kPlatEvScaleOwnAxis = 0x2CC4EC2A;
constexpr unsigned int kPlatEvReverseBelt = 0xDDB7FF53;
constexpr unsigned int kPlatEvDestroy = Zozu::WmlTypeID("Destroy");
constexpr unsigned int kPlatEvRegisterFX = 0xD576CA21;
constexpr unsigned int kPlatEvJawAnimateOn = 0xE376FE77;
constexpr unsigned int kPlatEvJawAnimateOff = Zozu::WmlTypeID("Jawbone Animate Off");
// The type an object must have before MoveToMarker may cast it to zDirection.
constexpr uint32_t kPlatDirectionType = 86;
constexpr float kPlatDegToRad = 0.017453292f;
constexpr float kPlatTwoPi = 6.2831855f;
constexpr float kPlatPi = 3.1415927f;

/// Up to six floats of a parameter record; a missing record reads as zeros.
struct PlatFloats {
    // Zeroed at the start, so entries beyond the count that FloatsOf reads stay 0.
    float p[6] = {};
};

// `count` must not exceed 6, the size of the array, and the record must hold at least that many
// floats from its first byte on.
PlatFloats FloatsOf(const Zozu::EventAny* params, int count) {
    PlatFloats out;
    if (!params) return out;
    const auto* words = reinterpret_cast<const BE<float>*>(params);
    for (int i = 0; i < count; ++i) out.p[i] = words[i].Get();
    return out;
}

/// The move-to-marker record: time, acceleration, deceleration and the marker's id.
struct PlatMarkerParams : Zozu::EventAny {
    // Three floats take 12 bytes and the padding 4, which puts the marker at 16 and the end at 24.
    // The assertion below holds the layout to the record, since the handler casts straight to it.
    BE<float> time, accel, decel;
    uint8_t pad12[4];
    BE<uint64_t> marker;
};
static_assert(sizeof(PlatMarkerParams) == 24 && offsetof(PlatMarkerParams, marker) == 16);

// Both tests matter: the handlers go on to use `fmrt`, which can be null whatever the motion type.
// On any other platform a free-motion event does nothing.
bool IsFM(const zPlatform* p) { return p->subType == Zozu::kMotionFM && p->fmrt; }

// An id names a live scene object, never an asset record.
xBase* PlatObjectOf(uint64_t id) { return id ? zSceneFindObject(id) : nullptr; }

// For events whose four floats need no conversion: change, time, acceleration, deceleration. The
// channel is passed both as an index and as a one-bit mask, so channel 4 gives 0x10.
void StartChannel(zPlatform* plat, const Zozu::EventAny* params, int channel) {
    if (!IsFM(plat)) return;
    const PlatFloats f = FloatsOf(params, 4);
    zPlatFM_EventSetup(plat, f.p, channel, 1u << channel);
}

// Takes values the caller has already converted. It does not test the motion type itself, so
// callers check IsFM first.
void StartChannelWith(zPlatform* plat, int channel, float change, float t, float a, float d) {
    const float p[] = {change, t, a, d};
    zPlatFM_EventSetup(plat, p, channel, 1u << channel);
}

// A channel takes a change, not a target, so the model's present coordinate is subtracted.
// Standing at 10 and sent to 25, the platform gets a change of 15 on channel 3, 4 or 5, the same
// channels as a world-axis move.
void MoveToWorld(zPlatform* plat, const Zozu::EventAny* params, int axis) {
    if (!IsFM(plat) || !plat->ogModel) return;
    const PlatFloats f = FloatsOf(params, 4);
    // Reads x, y and z as three floats in a row, so `axis` must be 0, 1 or 2.
    const float now = (&xModelMat(plat->ogModel)->pos.x)[axis];
    StartChannelWith(plat, 3 + axis, f.p[0] - now, f.p[1], f.p[2], f.p[3]);
}

// Splits the way to the marker into one change per world axis, all with the same time,
// acceleration and deceleration. From (4, 2, 5) to a marker at (10, 0, 5) the changes are 6, -2
// and 0.
void MoveToMarker(zPlatform* plat, const Zozu::EventAny* params) {
    if (!IsFM(plat) || !plat->ogModel || !params) return;
    const auto* mp = static_cast<const PlatMarkerParams*>(params);
    xBase* marker = PlatObjectOf(mp->marker.Get());
    if (!xBaseIsA(marker, kPlatDirectionType)) return;
    xVec3 at{};
    static_cast<zDirection*>(marker)->GetLocation(&at);
    const xVec3 d = xVec3Difference(at, xModelMat(plat->ogModel)->pos);
    const float t = mp->time.Get(), a = mp->accel.Get(), dd = mp->decel.Get();
    StartChannelWith(plat, 3, d.x, t, a, dd);
    StartChannelWith(plat, 4, d.y, t, a, dd);
    StartChannelWith(plat, 5, d.z, t, a, dd);
}

// Adds or takes off one turn at most, so the result lies between 0 and a full turn only for input
// from minus one turn to below two. In degrees, -90 becomes 270 and 450 becomes 90.
float WrapTwoPi(float a) {
    if (a < 0.0f) a += kPlatTwoPi;
    else if (a >= kPlatTwoPi) a -= kPlatTwoPi;
    return a;
}

// Turns the short way round to an absolute angle. From 350 to 10 degrees the difference is -340,
// which wraps to 20; from 0 to 270 it is 270, which is over half a turn and becomes -90. The
// change runs on the world-rotation channels 9 to 11.
void TurnToAngle(zPlatform* plat, const Zozu::EventAny* params, int axis) {
    if (!IsFM(plat) || !plat->ogModel) return;
    const PlatFloats f = FloatsOf(params, 4);
    const xMat4x3* m = xModelMat(plat->ogModel);
    // Reads the present angle about the chosen axis from a single row of the matrix. This is the
    // exact angle when the model is turned about that axis alone. The result runs from minus to
    // plus half a turn, hence the wrap in the next step.
    const float current = axis == 0 ? std::atan2(m->up.z, m->up.y) : axis == 1 ? std::atan2(m->at.x, m->at.z) : std::atan2(m->right.y, m->right.x);
    // Wrapping both angles first keeps their difference within one turn either way, which is the
    // range the outer wrap can handle.
    float diff = WrapTwoPi(WrapTwoPi(f.p[0] * kPlatDegToRad) - WrapTwoPi(current));
    if (diff > kPlatPi) diff -= kPlatTwoPi;
    StartChannelWith(plat, 9 + axis, diff, f.p[1], f.p[2], f.p[3]);
}

// The target orientation from yaw, pitch and roll in degrees.
void SetDestination(zPlatform* plat, const PlatFloats& f) {
    xMat3x3 m{};
    xMat3x3Euler(&m, f.p[0] * kPlatDegToRad, f.p[1] * kPlatDegToRad, f.p[2] * kPlatDegToRad);
    plat->fmrt->destQuat = zPlatFM_OrientationOf(m);
}

// Free motion pauses through a bit in the platform's own flags, while the other motion types stop
// through a flag in their motion data. Run must clear the same one that Stop set.
void RunOrStop(zPlatform* plat, bool run) {
    if (plat->subType == Zozu::kMotionFM) {
        if (run) plat->plat_flags &= static_cast<uint16_t>(~kPlatFMPaused);
        else plat->plat_flags |= kPlatFMPaused;
        return;
    }
    if (run) {
        // A mechanism in state 6 or 7 starts over on Run. In the other states only the stop flag
        // is cleared, and its motion data is left as it was.
        if (plat->subType == Zozu::kMotionMech && (plat->motion.mech.state == 6 || plat->motion.mech.state == 7))
            xEntMotionReset(&plat->motion, nullptr);
        // Comes after the reset, so the motion ends up not stopped whatever the reset did to the
        // flag.
        plat->motion.ent_motion_flags &= static_cast<uint16_t>(~kMotionStopped);
    } else {
        plat->motion.ent_motion_flags |= kMotionStopped;
    }
}

// The passenger a carry names: the scene object of its id, or the sender. Only a live entity rides.
void Carry(zPlatform* plat, xBase* from, const Zozu::EventAny* params) {
    const auto* p = static_cast<const Zozu::EventActionDrivenBy*>(params);
    uint32_t options = 0;
    xBase* passenger = from;
    if (p) {
        // Packs three separate parameters into option bits 1, 2 and 4: the first and third set
        // give 5.
        options = (p->param0 ? 0x1u : 0u) | (p->param1 ? 0x2u : 0u) | (p->param2 ? 0x4u : 0u);
        // Id 0 keeps the sender as passenger. An id that finds no object makes the passenger null,
        // so nothing is attached rather than the sender by mistake.
        if (const uint64_t id = p->specificPassenger.Get()) passenger = PlatObjectOf(id);
    }
    if (!passenger || !(passenger->baseFlags & kBaseIsEntity)) return;
    plat->DriveAttach(static_cast<World::xOGEntity*>(passenger), options);
}

// A mechanism has its own reversal; a spline or move-point platform just has its speed negated.
// The spline also forgets that it arrived, so it can arrive again at the other end. Other motion
// types ignore the event.
void Reverse(zPlatform* plat) {
    if (plat->subType == Zozu::kMotionMech) {
        xEntMechReverse(&plat->motion);
    } else if (plat->subType == Zozu::kMotionSpl) {
        plat->motion.spl.arrived = plat->motion.spl.arrivedSent = false;
        plat->motion.spl.speed_data.speed = -plat->motion.spl.speed_data.speed;
    } else if (plat->subType == Zozu::kMotionMP) {
        plat->motion.mp.speed_data.speed = -plat->motion.mp.speed_data.speed;
    }
}

void ResetInPlace(zPlatform* plat) {
    // Taken before the reset, which may move the platform. The frame's position comes before the
    // model's; with neither, nothing is written back below.
    const xVec3 at = plat->frame ? plat->frame->mat.pos : plat->ogModel ? xModelMat(plat->ogModel)->pos : g_O3;
    plat->Reset();
    // The old matrix gets the same position as the new one, so the return to the spot does not
    // look like a move between two frames. Only the position is restored; the rotation stays as
    // the reset left it.
    if (plat->frame) plat->frame->mat.pos = plat->frame->oldmat.pos = at;
    if (plat->ogModel) xModelMat(plat->ogModel)->pos = at;
}

// Unlike a plain change of layer, this can also bring a platform without bodies into the
// simulation, when neither of the two high bits of `collisionOn` is set.
void CollisionOnEvent(zPlatform* plat) {
    if ((plat->collisionOn & 0xC0) == 0) {
        plat->collisionOn = static_cast<uint8_t>(plat->collisionOn | 0x40);
        AddToHavokSimWorld(plat);
    }
    // With no body to collide, both bits are cleared again, so a later event gets to try the add
    // once more.
    if (!plat->physicsObject.GetRigidBody(0)) {
        plat->collisionOn &= static_cast<uint8_t>(~0xC0);
        return;
    }
    plat->physicsObject.SetCollisionFilter(eKeyFrameObjLayer);
    plat->storedCollisionLayer = eKeyFrameObjLayer;
    plat->chkby = 0x18;
    xEntTraceChange(plat);
}

// The stored layer must change together with the filter: SwapToDestructibleModel reads it back to
// put the new bodies on the same layer.
void SetLayer(zPlatform* plat, int layer) {
    plat->physicsObject.SetCollisionFilter(layer);
    plat->storedCollisionLayer = layer;
}

// A negative move-point speed clamps to 0; a spline runs backwards and may arrive again.
void SetSpeed(zPlatform* plat, float speed) {
    if (plat->subType == Zozu::kMotionMP) {
        MovePointData& d = plat->motion.mp.speed_data;
        // The start speed is written too, because SpeedBase builds the next increase or decrease
        // on it.
        d.speed = d.speedStart = std::fmax(0.0f, speed);
    } else if (plat->subType == Zozu::kMotionSpl) {
        xEntSplineData& s = plat->motion.spl;
        // The product is negative only when the direction flips: from 5 to -3 it is -15 and the
        // arrival is forgotten, while from 5 to 2, or to or from 0, the flags stay.
        if (speed * s.speed_data.speed < 0.0f) s.arrived = s.arrivedSent = false;
        s.speed_data.speed = speed;
    }
}

// The speed that an increase or decrease starts from. For move points it is the start speed, so
// steps add up even while the current speed is changing: 4 raised twice by 2 gives 8. SetSpeed
// drops the result for types other than move point and spline.
float SpeedBase(const zPlatform* plat) {
    if (plat->subType == Zozu::kMotionMP) return plat->motion.mp.speed_data.speedStart;
    return plat->motion.spl.speed_data.speed;
}

// A time of (almost) nothing reaches the target speed at once instead of dividing by it.
void Accelerate(zPlatform* plat, const PlatFloats& f) {
    if (plat->subType == Zozu::kMotionMP) {
        xEntMPAccelerate(&plat->motion, f.p[0], f.p[1], plat->motion.owner);
    } else if (plat->subType == Zozu::kMotionSpl) {
        MovePointData& d = plat->motion.spl.speed_data;
        d.dest_speed = std::fmax(0.0f, f.p[0]);
        if (f.p[1] <= 0.00001f) {
            d.speed = d.dest_speed;
            d.acceleration = 0.0f;
        } else {
            // The change in speed spread over the time: from 2 to 8 in a time of 3 gives 2.
            d.acceleration = (f.p[0] - d.speed) / f.p[1];
        }
    }
}

// This platform's own vector holds the new leg's start, so that two platforms redirected at once
// each start from where they stand.
void SetNewMovePoint(zPlatform* plat, const Zozu::EventAny* params) {
    if (plat->subType != Zozu::kMotionMP || !plat->ogModel) return;
    const uint64_t id = params ? static_cast<const Zozu::EventActionEnt*>(params)->id.Get() : 0;
    xMat4x3* m = xModelMat(plat->ogModel);
    // Saved before the motion reset, which may put the model elsewhere, and written back after it.
    plat->newMovePointPos = m->pos;
    xEntMotionReset(&plat->motion, nullptr);
    m->pos = plat->newMovePointPos;
    // Read after the reset, since that settles which point the leg starts from.
    if (xMovePoint* from = plat->motion.mp.speed_data.src) from->pos = plat->newMovePointPos;
    xBase* to = PlatObjectOf(id);
    // Id 0, a missing record or an unknown id leaves no destination. The id must name a move
    // point, as the cast relies on it.
    plat->motion.mp.speed_data.dest = to ? static_cast<xMovePoint*>(to) : nullptr;
}

// A distance of 0 or less, which is also how a missing record reads, keeps the platform updating
// at any distance. Otherwise the callback is given the square, so 30 is passed as 900.
void SetUpdateDistance(zPlatform* plat, const PlatFloats& f) {
    if (!globals.updateMgr) return;
    if (f.p[0] <= 0.0f) xUpdateCull_SetCB(globals.updateMgr, plat, xUpdateCull_AlwaysTrueCB, nullptr);
    else xUpdateCull_SetCB(globals.updateMgr, plat, xUpdateCull_DistanceSquaredCB, xUpdateCull_DistanceData(f.p[0] * f.p[0]));
}

void SetLightKit(zPlatform* plat, const Zozu::EventAny* params) {
    if (!plat->ogModel || !params) return;
    if (const Graphics::LightKit* kit = xModelFindLightKit(static_cast<const Zozu::EventActionLightKit*>(params)->lightKitID.Get()))
        xModelSetLightKit(plat->ogModel, kit);
}

void CameraRelative(zPlatform* plat, const Zozu::EventAny* params) {
    if (!plat->ogModel) return;
    const auto* b = reinterpret_cast<const uint8_t*>(params);
    const bool y = b && b[0], xz = b && b[1];
    // Both bytes set give 0x800, the first alone 0x200, the second alone 0x400; neither, or no
    // record, gives 0, which also undoes an earlier mode.
    const int mode = y && xz ? 0x800 : y ? 0x200 : xz ? 0x400 : 0;
    plat->ogModel->cameraRelative = mode;
    Graphics::Model& m = plat->ogModel->mModelArt.model;
    for (int r = 0; r < m.GetRenderableCount(); ++r) m.GetRenderable(r).AmendCameraRelative(mode);
    m.DisableLOD();
}

void SetTextureBlend(zPlatform* plat, const Zozu::EventAny* params) {
    if (!plat->ogModel || !params) return;
    const auto* blend = static_cast<const Zozu::EventActionSetTextureBlend*>(params);
    plat->ogModel->MoveToUpdater(&World::g_modelUpdateDefault);
    plat->ogModel->StartTextureBlend(blend->blendTime.Get(), blend->blendStart.Get(), blend->blendEnd.Get(), blend->diffuseTextureID.Get(),
                                     blend->specularTextureID.Get());
}

// The masks overlap: 0x19 is 0x18 plus bit 1. Clearing 0x18 from 0x19 leaves 0x01, while clearing
// 0x19 removes the bits of both.
void CustomiserMask(zPlatform* plat, uint32_t bits, bool set) {
    if (!plat->ogModel) return;
    if (set) plat->ogModel->renderCustomizerMask |= bits;
    else plat->ogModel->renderCustomizerMask &= ~bits;
}

void SetShadowCastDepth(zPlatform* plat, const PlatFloats& f) {
    // A missing record reads as 0 and so leaves the present depth alone.
    if (!plat->ogModel || f.p[0] <= 0.0f) return;
    Graphics::Model& m = plat->ogModel->mModelArt.model;
    for (int r = 0; r < m.GetRenderableCount(); ++r) m.GetRenderable(r).SetShadowCastDepth(f.p[0]);
}

// Body 0 speaks for the whole object, and the call is made only when its state would really
// change.
void WakeOrSleep(zPlatform* plat, bool wake) {
    PhysicsKit::PhysicsBody* b = plat->physicsObject.GetRigidBody(0);
    if (!b) return;
    if (wake && !b->isActive()) plat->physicsObject.Activate();
    else if (!wake && b->isActive()) plat->physicsObject.Deactivate();
}

// The free-motion family of ids: three consecutive ids per event.
bool FreeMotionEvent(zPlatform* plat, unsigned int event, const Zozu::EventAny* params) {
    // Channels by event: 0 to 2 move along own axes, 3 to 5 along world axes, 6 to 8 rotate about
    // own axes, 9 to 11 about world axes, 13 scales as a whole and 14 to 16 along one axis. Events
    // that share a channel, such as a world move and a move to a world position, address the same
    // slot.
    const auto in = [event](unsigned int first) { return event >= first && event < first + 3; };
    if (in(kPlatEvMoveOwnAxis)) StartChannel(plat, params, static_cast<int>(event - kPlatEvMoveOwnAxis));
    else if (in(kPlatEvMoveWorldAxis)) StartChannel(plat, params, 3 + static_cast<int>(event - kPlatEvMoveWorldAxis));
    else if (in(kPlatEvMoveToWorld)) MoveToWorld(plat, params, static_cast<int>(event - kPlatEvMoveToWorld));
    else if (in(kPlatEvRotateOwn) || in(kPlatEvRotateWorld)) {
        // Still true: the event belongs to this family even though the platform cannot act on it,
        // so the caller's switch is skipped.
        if (!IsFM(plat)) return true;
        const bool own = in(kPlatEvRotateOwn);
        const int axis = static_cast<int>(event - (own ? kPlatEvRotateOwn : kPlatEvRotateWorld));
        const PlatFloats f = FloatsOf(params, 4);
        StartChannelWith(plat, (own ? 6 : 9) + axis, f.p[0] * kPlatDegToRad, f.p[1], f.p[2], f.p[3]);
    } else if (in(kPlatEvTurnToAngle)) TurnToAngle(plat, params, static_cast<int>(event - kPlatEvTurnToAngle));
    else if (in(kPlatEvScaleOwnAxis) || event == kPlatEvScale) {
        if (!IsFM(plat)) return true;
        const PlatFloats f = FloatsOf(params, 4);
        const int ch = event == kPlatEvScale ? 13 : 14 + static_cast<int>(event - kPlatEvScaleOwnAxis);
        // The record holds a factor but the channel takes a change from 1, so 1.5 becomes 0.5 and
        // 1 becomes 0.
        StartChannelWith(plat, ch, f.p[0] - 1.0f, f.p[1], f.p[2], f.p[3]);
    } else if (event == kPlatEvMoveToMarker) MoveToMarker(plat, params);
    else if (event == kPlatEvSetTargetOrient) {
        // Only stores the target. No channel starts here, unlike with the turn event below.
        if (IsFM(plat)) SetDestination(plat, FloatsOf(params, 3));
    } else if (event == kPlatEvTurnToOrient) {
        if (!IsFM(plat)) return true;
        const PlatFloats f = FloatsOf(params, 6);
        SetDestination(plat, f);
        zPlatFM_EventSetup(plat, f.p + 3, kPlatFMOrientChannel, 1u << kPlatFMOrientChannel);
    } else return false;
    return true;
}

// Which events a parameter keeps from the destructible: a set first byte for the hide, collision-off,
// disable and destroy events, a set byte 20 (sent by a destructible) for a hit.
bool KeptFromDestructible(unsigned int event, const Zozu::EventAny* params) {
    // Without a record nothing is kept back. What is kept from the destructible still reaches the
    // platform's own handling of the event.
    if (!params) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(params);
    if (event == kEventCollisionOff || event == kEventInvisible || event == kEventDisable || event == kPlatEvDestroy) return bytes[0] != 0;
    if (event == kEventHit) return static_cast<const Zozu::EventActionHit*>(params)->SentByDestructable != 0;
    return false;
}

// The destructible's state model replaces the platform's; the new bodies keep body 0's motion,
// collision layer and (unless fixed) velocities. A model that cannot be made leaves the old one.
void SwapToDestructibleModel(zPlatform* plat) {
    zDestructible* dest = plat->destructible;
    // The request is cleared before anything can fail, so a failed swap is not tried again at
    // every later event.
    dest->swapModel = false;
    if (!plat->ogModel || !dest->modelInstanceSwap) return;
    if (!World::xOGModel::SwapRenderModel(plat->ogModel, *dest->modelInstanceSwap, dest->modelSwapOwner)) return;
    dest->didSwapModel = true;
    // Everything needed from the old body is read here, before its removal below. A platform that
    // had no body gets the fixed motion type and no collision layer.
    PhysicsKit::PhysicsBody* before = plat->physicsObject.GetRigidBody(0);
    const PhysicsKit::MotionType motion = before ? before->motionType() : PhysicsKit::MotionType::Fixed;
    const int layer = before ? plat->storedCollisionLayer : static_cast<int>(eNoCollisionLayer);
    const PhysicsKit::Vec3 linear = before ? before->linearVelocity() : PhysicsKit::Vec3{};
    const PhysicsKit::Vec3 angular = before ? before->angularVelocity() : PhysicsKit::Vec3{};
    // The bodies are taken out and added again so that they are built for the new model. If that
    // yields none, there is nothing to restore and the swap ends there.
    xEntRemovePhysics(plat);
    AddToHavokSimWorld(plat);
    if (!plat->physicsObject.GetRigidBody(0)) return;
    plat->physicsObject.SetMotionType(motion);
    SetLayer(plat, layer);
    if (motion != PhysicsKit::MotionType::Fixed) {
        plat->physicsObject.SetLinearVelocity(linear);
        plat->physicsObject.SetAngularVelocity(angular);
    }
}

// Lets the destructible see the event, then carries out a model swap at once if it asked for one.
void DestructibleStep(zPlatform* plat, xBase* from, unsigned int event, Zozu::EventAny* params) {
    if (!plat->destructible || KeptFromDestructible(event, params)) return;
    zDestructible_EventCB(plat, from, plat->destructible, event, params);
    if (plat->destructible->swapModel) SwapToDestructibleModel(plat);
}

// A platform that talks: the jaw of its model opens and closes while the level wants it to, bent into
// the bone matrices after the animation has built them, with an optional effect at a bone.
constexpr float kPlatJawDegToRad = 0.017453292f;
constexpr float kPlatJawDefaultPeriod = 0.5f;
/// The two models whose jaws turn about other axes than the right one, reversed.
constexpr uint64_t kPlatJawSecondAxisModel = 0x0000009B0000755AULL;
constexpr uint64_t kPlatJawAtAxisModel = 0x000000EF000000A1ULL;
// Codes for the flapper's `jawOrientation`. JawOrientationOf gives 2 to every model but the two
// named above.
constexpr int kPlatJawAboutSecondAxis = 1;
constexpr int kPlatJawAboutRightReversed = 2;
constexpr int kPlatJawAboutAt = 3;

// The jaw's bones and motion, its limits in degrees, its cycle, and the effect to play at a bone.
struct PlatJawParams : Zozu::EventAny {
    BE<int16_t> jawBone;
    BE<int16_t> lastJawBone;
    BE<uint32_t> movement;
    BE<float> minDegrees;
    BE<float> maxDegrees;
    BE<float> period;
    // The explicit bytes move the effect id from 20 to 24. The total of 36 is no multiple of 8, so
    // the 64-bit field has no 8-byte alignment that would add this gap by itself.
    uint8_t pad20[4];
    BE<uint64_t> effectId;
    BE<uint32_t> effectBone;
};
static_assert(sizeof(PlatJawParams) == 36 && offsetof(PlatJawParams, minDegrees) == 8 && offsetof(PlatJawParams, period) == 16 &&
              offsetof(PlatJawParams, effectId) == 24 && offsetof(PlatJawParams, effectBone) == 32);

int JawOrientationOf(const zPlatform* plat) {
    // A platform without an asset reads as model 0 and gets the default orientation.
    const uint64_t model = plat->asset ? plat->asset->modelInstance.modelPrototypeID.Get() : 0;
    if (model == kPlatJawSecondAxisModel) return kPlatJawAboutSecondAxis;
    if (model == kPlatJawAtAxisModel) return kPlatJawAboutAt;
    return kPlatJawAboutRightReversed;
}

// The model's post-animation bone hook, installed by the first jaw event: the jaw's bend.
void ApplyBoneModificationAfterAnimatrices(xAnimPlay* play, Math::Matrix43* joints, xQuat*, xVec3*, xVec3*, int) {
    // Goes down one class at a time, because each cast may shift the pointer where a base does not
    // sit at the start of the object. Null stays null through the casts, so testing the result is
    // enough.
    auto* plat = static_cast<zPlatform*>(static_cast<xEnt*>(static_cast<xEffectAttachIntf*>(play->Object)));
    if (plat && plat->jawFlapper) plat->jawFlapper->ApplyBoneModificationAfterAnimatrices(joints);
}

/// The platform's flapper, made with the hook that bends its model's bones on the first jaw event.
zPlayerJawFlapper* JawOf(zPlatform* plat) {
    // Gives back the flapper already made, or null when there is no model or animation to bend.
    // Callers must expect null.
    if (plat->jawFlapper || !plat->ogModel || !plat->ogModel->Anim) return plat->jawFlapper;
    void* room = xMemAlloc(Memory::GlobalHeapMain, sizeof(zPlayerJawFlapper), alignof(zPlayerJawFlapper), eMemMgrTag_JawFlapper);
    if (!room) return nullptr;
    // Built in place in memory from the game's heap, so it must not be handed to a plain `delete`.
    plat->jawFlapper = new (room) zPlayerJawFlapper();
    plat->ogModel->Anim->AfterAnimMatrices = &ApplyBoneModificationAfterAnimatrices;
    return plat->jawFlapper;
}

// With a record, sets the jaw up afresh and starts it; without one, starts it with the settings it
// already has.
void JawAnimateOn(zPlatform* plat, const Zozu::EventAny* params) {
    zPlayerJawFlapper* jaw = JawOf(plat);
    if (!jaw) return;
    if (params) {
        const auto* p = static_cast<const PlatJawParams*>(params);
        const int bones = plat->ogModel->Anim->BoneCount;
        const int first = p->jawBone.Get(), last = p->lastJawBone.Get();
        // With 20 bones the first must be 0 to 19 and the last at most 19. The test comes before
        // any setting is written, so a refused record leaves an earlier set-up as it was.
        if (first < 0 || first >= bones || last >= bones) {
            OSReport("platform 0x%016llX: jaw bones %d to %d are not among its model's %d; it does not talk\n", static_cast<unsigned long long>(plat->id),
                     first, last, bones);
            return;
        }
        // A running effect stays the flapper's until the start below gives it back.
        jaw->jawOrientation = JawOrientationOf(plat);
        jaw->ogModel = plat->ogModel;
        jaw->jawBone = first;
        jaw->lastJawBone = last;
        jaw->jawAnimationType = static_cast<int>(p->movement.Get());
        jaw->SetJawLimits(p->minDegrees.Get() * kPlatJawDegToRad, p->maxDegrees.Get() * kPlatJawDegToRad);
        // A cycle of no length would divide by zero: such a jaw keeps the half-second cycle.
        jaw->SetJawCyclePeriod(p->period.Get() > 0.0f ? p->period.Get() : kPlatJawDefaultPeriod);
        // The last bend goes back to none and the state to off, so the new talk does not carry on
        // from where an old one left the jaw.
        jaw->prevJawQuat = g_IQ;
        jaw->jawAnimState = zPlayerJawFlapper::JAW_ANIM_OFF;
        // Marks the jaw as set up, which JawAnimateOff requires before it stops one.
        jaw->enabled = true;
        // The effect's bone is looked up when it is placed, which keeps it at the model for a bone it lacks.
        if (FX::zFXSpawn* effect = p->effectId.Get() ? zFXScriptSpawnPtMgr::FindTemplate(p->effectId.Get()) : nullptr)
            jaw->SetupFXAtBone(effect, static_cast<int>(p->effectBone.Get()));
    }
    jaw->Start();
}

// A jaw that was never set up has nothing to ease shut: left stopping, it would never finish (the
// bend skips it) and every frame would restart the talk counter all jaws share.
void JawAnimateOff(zPlatform* plat) {
    if (plat->jawFlapper && plat->jawFlapper->enabled) plat->jawFlapper->Stop();
}

} // namespace

// `to` must be a platform. An event passes first through the destructible, then the free-motion
// family, then the switch; the first never ends the handling, the second does when the id is its
// own. Both ways out report the change to xEntTraceChange, even for an event nobody knows.
void zPlatformEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    auto* plat = static_cast<zPlatform*>(to);
    // Goes first because it may swap the model and bodies, so the handlers below work on the new
    // ones.
    DestructibleStep(plat, from, event, params);
    if (FreeMotionEvent(plat, event, params)) {
        xEntTraceChange(plat);
        return;
    }
    switch (event) {
    case kPlatEvOn: plat->plat_flags |= kPlatOn; break;
    case kPlatEvOff: plat->plat_flags &= static_cast<uint16_t>(~kPlatOn); break;
    // Flips the on bit alone: flags 0x03 become 0x02, and a free-motion pause is kept.
    case kPlatEvToggle: plat->plat_flags ^= kPlatOn; break;
    case kEventRun: RunOrStop(plat, true); break;
    case kEventStop: RunOrStop(plat, false); break;
    case kEventDrivenBy: Carry(plat, from, params); break;
    case kEventDrivenByOn: plat->DriveOn(); break;
    case kEventDrivenByOff: plat->DriveOff(); break;
    case kEventDrivenByDestroy: plat->DriveDetach(); break;
    case kPlatEvForward:
        if (plat->subType == Zozu::kMotionMech) xEntMechForward(&plat->motion);
        break;
    case kPlatEvReverse: Reverse(plat); break;
    case kEventReset: plat->Reset(); break;
    case kEventResetInPlace: ResetInPlace(plat); break;
    case kEventFastVisible:
    case kEventVisible: xEntShow(plat); break;
    case kEventFastInvisible:
    case kEventInvisible: xEntHide(plat); break;
    case kEventVisibleWithCollision:
        xEntShow(plat);
        CollisionOnEvent(plat);
        break;
    case kEventInvisibleWithoutCollision:
        xEntHide(plat);
        plat->CollisionOff();
        break;
    case kEventCollisionOn: CollisionOnEvent(plat); break;
    case kEventCollisionOff: plat->CollisionOff(); break;
    case kEventCollisionReset:
        // Goes by the record's motion flag, not by the last collision event, so it undoes both an
        // on and an off.
        if (plat->MotionFlags() & kPlatMotionCollisionOn) plat->CollisionFlagOn();
        else plat->CollisionOff();
        break;
    // Changes the layer only; unlike the collision events, these two leave `chkby` as it is.
    case kEventCameraCollideOn: SetLayer(plat, eKeyFrameObjLayer); break;
    case kEventCameraCollideOff: SetLayer(plat, eFixedNoCamLayer); break;
    case kEventPhysicsOn: WakeOrSleep(plat, true); break;
    case kEventPhysicsOff: WakeOrSleep(plat, false); break;
    case kEventAnimPlay:
    case kEventAnimPlayLoop:
    case kEventAnimPlayMaybe:
    case kEventAnimPlayRandom:
    case kEventAnimStop:
    case kEventAnimPause:
    case kEventAnimResume:
    case kEventAnimTogglePause: zEntAnimEvent(plat, event, params); break;
    case kEventRefModelPlay:
    case kEventRefModelStop: zEntAnimEventRefModel(plat->ogModel, event, params); break;
    case kPlatEvJawAnimateOn: JawAnimateOn(plat, params); break;
    case kPlatEvJawAnimateOff: JawAnimateOff(plat); break;
    case kPlatEvSetSpeed: SetSpeed(plat, FloatsOf(params, 1).p[0]); break;
    case kPlatEvIncreaseSpeed: SetSpeed(plat, SpeedBase(plat) + FloatsOf(params, 1).p[0]); break;
    // A result below 0 depends on the motion: 3 less 5 stops a move-point platform at 0 but runs a
    // spline at -2.
    case kPlatEvDecreaseSpeed: SetSpeed(plat, SpeedBase(plat) - FloatsOf(params, 1).p[0]); break;
    case kPlatEvAccelerate: Accelerate(plat, FloatsOf(params, 2)); break;
    case kPlatEvSetNewMovePoint: SetNewMovePoint(plat, params); break;
    case kEventSetUpdateDistance: SetUpdateDistance(plat, FloatsOf(params, 1)); break;
    case kEventSetLightKit: SetLightKit(plat, params); break;
    case kPlatEvRegisterFX:
        if (plat->destructible) zDestructible_RegisterFX(plat->destructible);
        break;
    case kPlatEvReverseBelt:
        if (plat->subType == Zozu::kMotionCB) plat->beltReverse = !plat->beltReverse;
        break;
    case kEventSetSkyDome: CameraRelative(plat, params); break;
    case kEventCustomiserSet18: CustomiserMask(plat, 0x18, true); break;
    case kEventCustomiserClear18: CustomiserMask(plat, 0x18, false); break;
    case kEventCustomiserSet19: CustomiserMask(plat, 0x19, true); break;
    case kEventCustomiserClear19: CustomiserMask(plat, 0x19, false); break;
    case kEventOutlineOff:
        if (plat->ogModel) plat->ogModel->SetOutlineAlpha(0.0f);
        break;
    case kEventOutlineOn:
        if (plat->ogModel) plat->ogModel->SetOutlineAlpha(1.0f);
        break;
    case kEventSetTextureBlend: SetTextureBlend(plat, params); break;
    case kPlatEvSetShadowCastDepth: SetShadowCastDepth(plat, FloatsOf(params, 1)); break;
    case kPlatEvOrientToTarget: {
        xBase* target = PlatObjectOf(params ? static_cast<const Zozu::EventActionEnt*>(params)->id.Get() : 0);
        // Only an entity can be a target. Id 0, an unknown id or another kind of object clears the
        // target, which is how the orienting is ended.
        plat->motion.target = target && (target->baseFlags & kBaseIsEntity) ? static_cast<xEnt*>(target) : nullptr;
        break;
    }
    default: break;
    }
    xEntTraceChange(plat);
}
