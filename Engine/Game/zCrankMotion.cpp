// The crank at work: the grab, the frame's turning, tilting, raising and falling back, the platform
// and handles placed, and the holders kept on and let go of their handles.
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCrank.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Host/Harness.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Source/Engine/World/xOGModel.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

// A crank speed has to exceed this to count as turning, so a frame whose holders are almost still
// neither rises nor tilts.
constexpr float kTurning = 0.01f;
constexpr float kTiltRate = 0.3f;   // radians per second per unit of speed difference (1.2 × 0.25)
constexpr float kRelaxRate = 0.6f;  // radians per second of a tilt going back to level (0.5 × 1.2)
constexpr float kTopMargin = 0.1f;
constexpr float kPartnerWait = 0.15f;
constexpr float kLevel = 0.00001f;
constexpr float kFallRate = 5.0f;
// Added to kFallRate while megaDrop is 0, so before the first grab the frame falls at 35 times the
// record's uncrank speed instead of 5.
constexpr float kFirstFallExtra = 30.0f;
constexpr float kUnwindRate = 2.0f; // phase units per second: one turn
constexpr int kLandingRumble = 3;
constexpr const char* kTurningState = "Crank01";


// The row vector v times the rows of m.
xVec3 CrankRowTimes(const xVec3& v, const xMat3x3& m) {
    return {v.x * m.right.x + v.y * m.up.x + v.z * m.at.x, v.x * m.right.y + v.y * m.up.y + v.z * m.at.y, v.x * m.right.z + v.y * m.up.z + v.z * m.at.z};
}

// With row vectors the product applies a first and b second; UpdatePlatform and Relative depend on
// this order.
xMat3x3 CrankTimes(const xMat3x3& a, const xMat3x3& b) {
    xMat3x3 o{};
    o.right = CrankRowTimes(a.right, b);
    o.up = CrankRowTimes(a.up, b);
    o.at = CrankRowTimes(a.at, b);
    return o;
}

// The unit axis along v; false when v has no usable length.
bool CrankUnitAxis(const xVec3& v, xVec3& out) {
    const float length2 = xVec3Dot(v, v);
    // The negated test also refuses a NaN length. out is written last and just on success, so
    // CrankNormalised can pass the same row as input and output.
    if (!(length2 > 0.0f) || !std::isfinite(length2)) return false;
    out = xVec3Scaled(v, 1.0f / std::sqrt(length2));
    return true;
}

// The rotation of `angle` about the unit axis, for row vectors.
xMat3x3 CrankRotationAbout(const xVec3& k, float angle) {
    // Rodrigues' formula turns the three unit axes into the rows of the result. A quarter turn
    // about (0, 1, 0) takes the right row from (1, 0, 0) to (0, 0, -1). k must have unit length.
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    auto rotate = [&](const xVec3& v) {
        const xVec3 cross{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
        const float along = xVec3Dot(k, v) * t;
        return xVec3{v.x * c + cross.x * s + k.x * along, v.y * c + cross.y * s + k.y * along, v.z * c + cross.z * s + k.z * along};
    };
    xMat3x3 m{};
    m.right = rotate({1.0f, 0.0f, 0.0f});
    m.up = rotate({0.0f, 1.0f, 0.0f});
    m.at = rotate({0.0f, 0.0f, 1.0f});
    return m;
}

xQuat CrankQuatAbout(const xVec3& k, float angle) {
    const float s = std::sin(0.5f * angle);
    return xQuat{{k.x * s, k.y * s, k.z * s}, std::cos(0.5f * angle)};
}

// The axis an axis number names: the rest transform's right row (0, 1) or at row (2, 3); the odd
// numbers turn the other way.
bool CrankAxisOf(const xMat4x3& rest, uint8_t number, xVec3& axis, float& sign) {
    sign = (number == 1 || number == 3) ? -1.0f : 1.0f;
    if (number > 3) return false;
    return CrankUnitAxis(number < 2 ? rest.right : rest.at, axis);
}

// The rotation rows of m with each row of unit length.
xMat3x3 CrankNormalised(const xMat3x3& m) {
    // UpdatePlatform makes a quaternion from the result, which needs unit rows. A row with no
    // usable length becomes (0, 1, 0) instead of being divided by zero.
    xMat3x3 o = m;
    for (xVec3* row : {&o.right, &o.up, &o.at})
        if (!CrankUnitAxis(*row, *row)) *row = {0.0f, 1.0f, 0.0f};
    return o;
}

PhysicsKit::Quat CrankKitQuat(const xQuat& q) { return {q.v.x, q.v.y, q.v.z, q.s}; }

bool CrankFinite(const xVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool CrankFinite(const xQuat& q) { return CrankFinite(q.v) && std::isfinite(q.s); }
bool CrankFinite(const xMat3x3& m) { return CrankFinite(m.right) && CrankFinite(m.up) && CrankFinite(m.at); }

zVYRNPlayer* CrankHolder(zPlayer* p) { return static_cast<zVYRNPlayer*>(p); }

float CrankSpeedOf(zPlayer* p) { return p ? CrankHolder(p)->crankSpeed : 0.0f; }

// Where the player stands: its character proxy's position.
xVec3 CrankProxyPlace(zPlayer* p) {
    if (p->pCharacterProxy) {
        const PhysicsKit::Vec3 at = p->pCharacterProxy->getPosition();
        return {at.x, at.y, at.z};
    }
    return p->frame ? p->frame->mat.pos : p->Position();
}

// The handle's phase from its holder's animation: twice the share of "Crank01" played.
void CrankPhaseFromHolder(zPlayer* holder, float& phase) {
    const xAnimState* state = holder ? holder->CurrentAnimState() : nullptr;
    // In another state the phase is left alone, so the handle keeps its angle.
    if (!state || state->ID != xStrHash(kTurningState)) return;
    const xAnimPlay* play = holder->ogModel ? holder->ogModel->Anim : nullptr;
    const float duration = state->Data ? state->Data->Duration : 0.0f;
    if (!play || play->NumSingle <= 0) return;
    // PlaceHandle multiplies the phase by pi, so 2 is a whole turn: 0.5 s into a 2 s animation
    // gives 0.5, a quarter turn. A zero duration gives 0 instead of a division by zero.
    phase = duration > 0.0f ? 2.0f * (play->Single[0].Time / duration) : 0.0f;
}

} // namespace

void zCrank::Fire(uint32_t event) { zEntEvent(nullptr, 0, this, event, nullptr, FE_YES); }

void zCrank::ContextCheckForActivity(zPlayer* p) {
    if (!Alive || !(std::fabs(radsPlatformRotated) < maxTilt)) return;
    if (!Allowed(p)) return;
    if (p->actionManager.GetCurrentActionID() == zVYRNActionID::Crank) {
        if (p == playerA || p == playerB) p->actionManager.contextManager.DisplayContextActionText(Zozu::eContextActionID_WiiShake, p);
        return;
    }
    // A player outside A's box may still stand in B's; one inside it is A's, button or not.
    if (!playerA && TryGrab(p, true)) return;
    if (Dual() && !playerB) TryGrab(p, false);
}

// Returns true when the player stands in the box, even if the offer is not taken, and false when
// the player is outside it or already holds a crank. ContextCheckForActivity uses this to decide
// whether handle B is still to be tried.
bool zCrank::TryGrab(zPlayer* p, bool first) {
    zVYRNPlayer* holder = CrankHolder(p);
    if (!InGrabBox(first ? frameA : frameB, CrankProxyPlace(p)) || holder->crankHold) return false;
    (first ? playerInA : playerInB) = true;
    zVyrnContextActionManager& context = p->actionManager.contextManager;
    const uint8_t id = static_cast<uint8_t>(GetActivityContextID());
    if (!context.OfferActivity(p, id, this)) return true;
    // From here on the handle is taken. The stored mark is cleared so that a release before
    // PlayerStore has run leaves the player's rotation alone, rather than restoring one from an
    // earlier hold.
    ++megaDrop;
    holder->crankHold = this;
    (first ? playerA : playerB) = p;
    (first ? playerAStored : playerBStored) = false;
    (first ? crankARot : crankBRot) = 0.0f;
    forceMove = true;
    Fire(first ? kEventGrabA : kEventGrabB);
    Fire(kEventGrab);
    p->MountPlayer(this);
    SwapIcons();
    return true;
}

void zCrank::TimeStep(float dt) {
    const float height = asset->Height.Get();
    const float dirSign = static_cast<float>(direction);
    const bool dual = Dual();
    const bool tiltable = platformLength > 0.0f && !asset->NoPlat;
    bool moved = false;
    // The icons, while the crank can be grabbed.
    if (Alive) {
        // TryGrab sets playerInA and playerInB between steps. They are cleared once read, so the
        // icon of a free handle comes back after a step in which nobody was found in its box.
        iconEnabled = !playerInA && !playerA;
        iconBEnabled = !playerInB && !playerB;
        UpdateIcons(dt);
        playerInA = playerInB = false;
    }
    if (initialWait > 0.0f) initialWait -= dt;
    // The handles turn with their holders' animation.
    if (playerA) CrankPhaseFromHolder(playerA, crankARot);
    if (playerB) CrankPhaseFromHolder(playerB, crankBRot);
    // The full height lets everybody go and spends the crank.
    bool fullHeight = false;
    // The tilt is compared with exactly zero. Near the top, the code further down sets the tilt to
    // zero and the height to its full value, and this test then passes on the next step.
    if (std::fabs(heightRaised) >= height && radsPlatformRotated == 0.0f && !asset->NoPlat && playerA && (playerB || !dual)) {
        Fire(kEventFullHeight);
        ReleasePlayer(playerA);
        if (dual && playerB) ReleasePlayer(playerB);
        MoveOrigin(height * dirSign);
        direction = -direction;
        // A hundredth is left in the new direction, so the falling-back code below finds something
        // to bring down and can land it with the thud. At zero the travel would end without one.
        heightRaised = 0.01f * static_cast<float>(direction);
        moved = fullHeight = true;
        Alive = false;
    }
    const float travel = static_cast<float>(direction);
    const float sA = CrankSpeedOf(playerA), sB = CrankSpeedOf(playerB);
    const bool turning = (playerA && sA > kTurning) || (playerB && sB > kTurning);
    bool tilting = false;
    if (turning) {
        moved = true;
        tilting = !asset->NoTilt;
    }
    // Two handles raise the frame at their mean speed and tilt it by their difference. Speeds of 1
    // at A and 0.5 at B give -0.5, so 0.1 s of travel in direction 1 adds 0.5 × 0.3 × 0.1 = 0.015
    // radians. A single handle gives no difference and so no tilt.
    const float difference = dual ? sB - sA : 0.0f;
    const float speed = dual ? 0.5f * (sA + sB) : (playerA ? sA : sB);
    // A difference in speeds tilts the platform.
    if (tilting && !asset->ZPlat) radsPlatformRotated -= difference * kTiltRate * travel * dt;
    // Steps the tilt towards level and stops there: with a step of 0.01, a tilt of 0.004 becomes
    // 0, not -0.006.
    auto relax = [this, dt] {
        const float step = kRelaxRate * dt;
        if (radsPlatformRotated > 0.0f) radsPlatformRotated = radsPlatformRotated > step ? radsPlatformRotated - step : 0.0f;
        else if (radsPlatformRotated < 0.0f) radsPlatformRotated = radsPlatformRotated < -step ? radsPlatformRotated + step : 0.0f;
    };
    // The low end stays above the start.
    const float halfLength = 0.5f * platformLength;
    // The low end hangs halfLength × sin(tilt) under the centre. With a length of 4 and a tilt of
    // 0.5 that is about 0.96, so a held platform raised by 0.5 is lifted to 0.96, while one nobody
    // holds loses tilt instead.
    if (tiltable && std::fabs(halfLength * std::sin(std::fabs(radsPlatformRotated))) > std::fabs(heightRaised)) {
        if (playerA || playerB) heightRaised = travel * std::fabs(halfLength * std::sin(radsPlatformRotated));
        else relax();
    }
    // The tilt the room left under the top allows.
    const float maxRot = tiltable ? std::fabs(std::atan((height - std::fabs(heightRaised) - kTopMargin) / halfLength)) : 0.0f;
    // Raising, slowed by a difference in speeds; near the top the tilt is held to what the room left allows.
    if (turning || fullHeight) {
        const float before = std::fabs(heightRaised);
        // Uneven cranking slows the rise twice: speeds of 1 and 0.5 give a mean of 0.75 and a
        // factor of 0.5, so 0.375 of what two holders at speed 1 reach. One holder alone at speed
        // 1 on a dual crank makes the factor 0 and gains no height here.
        heightRaised += speed * asset->CrankSpeed.Get() * travel * dt * (1.0f - std::fabs(difference));
        // The limit applies once the end of a fully tilted platform could pass the top. With a
        // height of 5, 4 of it raised and a half length of 2, maxRot is atan(0.9 / 2), about 0.42
        // radians.
        if (tiltable && std::fabs(halfLength * std::sin(std::fabs(maxTilt))) > height - before)
            radsPlatformRotated = std::fmin(std::fmax(radsPlatformRotated, -maxRot), maxRot);
    }
    // Near the top: level and full with every handle held, else waiting for the partner.
    if (std::fabs(heightRaised) >= height - kTopMargin && turning && std::fabs(radsPlatformRotated) > kLevel) {
        if (playerA && (playerB || !dual)) {
            radsPlatformRotated = 0.0f;
            heightRaised = height * travel;
        } else {
            // This lies just below the margin tested above, so the finish has to be cranked up to
            // again once the partner holds on.
            heightRaised = (height - kPartnerWait) * travel;
        }
    }
    // Falling back while nobody holds a handle.
    if (!playerA && !playerB && !stopRot) {
        if (std::fabs(heightRaised) < height) {
            // Above the origin in the travel's own sense: a crank whose travel runs downward sinks
            // back up to its origin as one that rises sinks down.
            if (heightRaised * travel > 0.0f) {
                const float uncrank = asset->UncrankSpeed.Get();
                heightRaised -= kFallRate * uncrank * travel * dt;
                if (megaDrop == 0) heightRaised -= kFirstFallExtra * uncrank * travel * dt;
                moved = true;
                // A changed sign means the origin was passed in this step. Setting the height to 0
                // leaves nothing to fall on the next step, so the landing is not repeated.
                if (heightRaised * travel < 0.0f) {
                    if (initialWait <= 0.0f) Land();
                    heightRaised = 0.0f;
                }
            }
            // Noted before relax runs, so the step that brings the tilt to exactly zero still
            // counts as movement and the level platform gets placed.
            const bool tilted = radsPlatformRotated != 0.0f;
            relax();
            if (tilted) moved = true;
        }
        if (Uncrank(dt)) moved = true;
    }
    // Whatever moved carries the passengers, the platform and the handles along.
    if (moved || forceMove) {
        DriveMoved();
        forceMove = false;
        // AttachCranks reads platformMat, so the platform has to be placed first or the handles
        // would trail it by a step.
        if (!asset->NoPlat) UpdatePlatform(dt);
        AttachCranks();
        TracePlatform();
    }
    // The handles' models show where their bodies are.
    crankModelA.PositionUpdate();
    if (dual) crankModelB.PositionUpdate();
}

void zCrank::Land() {
    soundThud.SetPosition(&platformMat.pos);
    soundThud.Play(0, -1, nullptr);
    for (int i = 0; i < globals.players.numPlayers && i < kMaxPlayers; ++i)
        if (zPlayer* p = globals.players.playerArray[i]) static_cast<zCommonPlayer*>(p)->Rumble(kLandingRumble);
}

void zCrank::TracePlatform() const {
    if (Host::TraceOn(Host::Trace::Device))
        Host::TracePrint(Host::Trace::Device, "device 0x%016llX crank h=%.9g tilt=%.9g", static_cast<unsigned long long>(id), heightRaised,
                         radsPlatformRotated);
}

// Turns back a handle nobody holds at 2 phase units per second: a phase of 1.5 takes 0.75 s.
// Passing 0 fires the handle's own event and then the shared one, and the early return keeps them
// from repeating while the handle rests. The result tells TimeStep that a handle has to be placed.
bool zCrank::Uncrank(float dt) {
    bool moved = false;
    auto unwind = [&](zPlayer* holder, float& phase, uint32_t own) {
        if (holder || !(phase > 0.0f)) return;
        phase -= kUnwindRate * dt;
        moved = true;
        if (phase < 0.0f) {
            phase = 0.0f;
            Fire(own);
            Fire(kEventUnwound);
        }
    };
    unwind(playerA, crankARot, kEventUnwoundA);
    if (Dual()) unwind(playerB, crankBRot, kEventUnwoundB);
    return moved;
}

// TimeStep hands MoveOrigin the height times the old direction, then flips the direction. This
// gives the same signed amount back: with a height of 5, it is 5 once a record of direction 1 runs
// at -1, and -5 once a record of direction 0 runs at 1. Carried adds it to a rest point's distance
// from original_pos.
float zCrank::Offset() const {
    const float height = asset->Height.Get();
    if (direction == 1 && asset->direction == 0) return -height;
    if (direction == -1 && asset->direction == 1) return height;
    return 0.0f;
}

void zCrank::UpdatePlatform(float dt) {
    // Built anew from the rest transform instead of from the last step's matrix, so rounding
    // errors do not pile up over time.
    platformMat = original_matrix;
    platformMat.pos = original_pos;
    if (asset->ZPlat) {
        platformMat.pos = xVec3Sum(platformMat.pos, xVec3Scaled(platformMat.at, heightRaised));
    } else {
        xVec3 axis{};
        float sign = 1.0f;
        if (CrankAxisOf(original_matrix, asset->PlatformAxis, axis, sign)) {
            const xMat3x3 tilt = CrankRotationAbout(xVec3Scaled(axis, sign), radsPlatformRotated);
            static_cast<xMat3x3&>(platformMat) = CrankTimes(platformMat, tilt);
        }
        platformMat.pos.y = original_pos.y + heightRaised;
    }
    if (body && CrankFinite(platformMat.pos)) {
        body->setPosition({platformMat.pos.x, platformMat.pos.y, platformMat.pos.z});
        if (!asset->ZPlat) {
            xQuat q{};
            const xMat3x3 unit = CrankNormalised(platformMat);
            xQuatFromMat(&q, &unit);
            body->setRotation(CrankKitQuat(q));
        }
    }
    if (!ogModel) return;
    *xModelMat(ogModel) = platformMat;
    if (dt > 0.0f) xModelUpdate(ogModel, dt);
}

xMat3x3 zCrank::Relative() const {
    xMat3x3 inverse{};
    xMat3x3Invert(&inverse, &original_matrix);
    return CrankTimes(inverse, platformMat);
}

// The distance from the origin is turned by Relative and added to the platform's place. Untilted
// and with no offset, a point 3 to the side of a platform raised by 2 ends up 2 higher and still 3
// to the side.
xVec3 zCrank::Carried(const xVec3& rest) const {
    const xVec3 fromOrigin = xVec3Sum(xVec3Difference(rest, original_pos), {0.0f, Offset(), 0.0f});
    return xVec3Sum(platformMat.pos, CrankRowTimes(fromOrigin, Relative()));
}

// A fixed handle gets its spin but keeps its position; a carried one also takes the platform's
// tilt and a place from Carried. Both start from the rest rotation, so a repeated call with the
// same state gives the same result.
void zCrank::PlaceHandle(RenderedPhysicsModel& handle, const xVec3& position, const xQuat& rest, uint8_t spinAxis, float phase, bool fixed) {
    PhysicsKit::PhysicsBody* handleBody = handle.physicsRigidBody;
    if (!handleBody) return;
    xQuat spin{{0.0f, 0.0f, 0.0f}, 1.0f};
    xVec3 axis{};
    float sign = 1.0f;
    if (CrankAxisOf(original_matrix, spinAxis, axis, sign)) spin = CrankQuatAbout(axis, sign * std::numbers::pi_v<float> * phase);
    xQuat turned{};
    if (fixed) {
        xQuatMul(&turned, &spin, &rest);
    } else {
        xQuat tilt{{0.0f, 0.0f, 0.0f}, 1.0f};
        float tiltSign = 1.0f;
        if (!asset->ZPlat && CrankAxisOf(original_matrix, asset->PlatformAxis, axis, tiltSign)) tilt = CrankQuatAbout(axis, tiltSign * radsPlatformRotated);
        xQuat tilted{};
        xQuatMul(&tilted, &tilt, &rest);
        xQuatMul(&turned, &spin, &tilted);
        const xVec3 at = Carried(position);
        if (CrankFinite(at)) handleBody->setPosition({at.x, at.y, at.z});
    }
    if (CrankFinite(turned)) handleBody->setRotation(CrankKitQuat(turned));
}

void zCrank::AttachCranks() {
    const bool fixedA = asset->FieldAFixed != 0, fixedB = asset->FieldBFixed != 0;
    auto position = [](const Zozu::vec3& v) { return xVec3{v.x.Get(), v.y.Get(), v.z.Get()}; };
    PlaceHandle(crankModelA, position(asset->firstCrankPosition), quatA, asset->crankAAxis, crankARot, fixedA);
    if (Dual()) PlaceHandle(crankModelB, position(asset->secondCrankPosition), quatB, asset->crankBAxis, crankBRot, fixedB);
    const xMat3x3 relative = Relative();
    // Boxes are carried from their rest copies, so steps do not add up. They have to follow the
    // platform because TryGrab tests players against them.
    auto carryBox = [&](xEntFrame& box, const xEntFrame& rest) {
        box.mat.pos = Carried(rest.mat.pos);
        box.mat.right = CrankRowTimes(rest.mat.right, relative);
        box.mat.up = CrankRowTimes(rest.mat.up, relative);
        box.mat.at = CrankRowTimes(rest.mat.at, relative);
    };
    if (!fixedA) {
        posA = Carried(posAo);
        carryBox(frameA, frameAo);
    }
    if (Dual() && !fixedB) {
        posB = Carried(posBo);
        carryBox(frameB, frameBo);
    }
}

// The matrix kept here is the one PlayerUpdate turns with the platform and ReleasePlayer gives
// back. A player who holds neither handle is ignored.
void zCrank::PlayerStore(zPlayer* p) {
    if (!p || !p->frame) return;
    if (p == playerA) {
        playerAMatrix = p->frame->mat;
        playerAPos = p->frame->mat.pos;
        playerAStored = true;
    } else if (p == playerB) {
        playerBMatrix = p->frame->mat;
        playerBPos = p->frame->mat.pos;
        playerBStored = true;
    }
}

void zCrank::PlayerUpdate(zPlayer* p) {
    if (!p) return;
    if (p->DriveGetDriver()) p->DriveDetach();
    if (!p->frame || (p != playerA && p != playerB)) return;
    const bool first = p == playerA;
    const bool fixed = first ? asset->FieldAFixed != 0 : asset->FieldBFixed != 0;
    // Turned from the stored matrix, not from the last step's, so the tilt is applied once. On a
    // fixed handle the rotation is left alone, but the position below is still set.
    const xMat3x3 turned = CrankTimes(first ? playerAMatrix : playerBMatrix, Relative());
    if (!fixed && CrankFinite(turned)) static_cast<xMat3x3&>(p->frame->mat) = turned;
    const xVec3& at = first ? posA : posB;
    if (CrankFinite(at)) p->frame->mat.pos = at;
}

bool zCrank::ReleasePlayer(zPlayer* p) {
    if (!p || (p != playerA && p != playerB)) return false;
    const bool first = p == playerA;
    p->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    // A player let go before the crank stored its rotation keeps the one it has.
    if (first ? playerAStored : playerBStored) {
        const xMat3x3& stored = first ? playerAMatrix : playerBMatrix;
        if (p->frame) static_cast<xMat3x3&>(p->frame->mat) = stored;
        if (p->ogModel) static_cast<xMat3x3&>(*xModelMat(p->ogModel)) = stored;
    }
    // The hold is cleared before the events go out, so their receivers find the handle free. Until
    // crankHold is null, TryGrab refuses this player.
    CrankHolder(p)->crankHold = nullptr;
    (first ? playerA : playerB) = nullptr;
    Fire(first ? kEventReleaseA : kEventReleaseB);
    Fire(kEventRelease);
    SwapIcons();
    return true;
}
