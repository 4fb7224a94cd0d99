/*
 * Flies the house and two players hanging below it from one recorded point to another. TimeStep
 * runs the states in order: Ready waits for both players in the start area, Rising lifts them to
 * the house, Going advances along the path while their sticks shift it, and Done and Reset release
 * everything and return to Ready. Setup derives the path, the hanging offset and the drift limits
 * from the record, so it must precede TimeStep. The house is moved by protected requests, which
 * keep ordinary ones out until Done releases it. Dead lasts until an event resets or revives the
 * device.
 */
#include "Engine/Game/zHouseFloat.h"

#include "Engine/Core/x/xHavokCharacterProxy.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zDeviceStateTrace.h"
#include "Engine/Game/zDragRope.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHouse.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVYRNHumanPlayer.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFloatTiny = 0.00001f;
constexpr uint32_t kFloatGravityOff = 0x10;
constexpr uint32_t kFloatLanding = 0x08;
// The players look this far above the first player's height, straight under the house.
constexpr float kLookAboveFirstPlayer = 8.0f;
// Indexed by the state's number in SetState, so the order must match the enum.
constexpr const char* kHouseFloatStateNames[] = {"", "HOUSEFLOAT_Ready", "HOUSEFLOAT_Rising", "HOUSEFLOAT_Going", "HOUSEFLOAT_Done", "HOUSEFLOAT_Reset", "HOUSEFLOAT_Dead"};

xVec3 FloatVec(const Zozu::vec3& v) { return {v.x.Get(), v.y.Get(), v.z.Get()}; }

// A zero vector comes back unchanged instead of being divided by zero, so a path without length
// gives a zero direction.
xVec3 FloatUnit(const xVec3& v) {
    const float l = std::sqrt(xVec3Dot(v, v));
    return l > 0.0f ? xVec3Scaled(v, 1.0f / l) : v;
}

// The four rows are right, up, at and position. The first three keep their length, which InBox
// takes as the box's full size along that axis.
void FloatBoxOf(xEntFrame& box, const BE<float> (&m)[4][3]) {
    auto row = [&m](int r) { return xVec3{m[r][0].Get(), m[r][1].Get(), m[r][2].Get()}; };
    box.mat.right = row(0);
    box.mat.up = row(1);
    box.mat.at = row(2);
    box.mat.pos = row(3);
}

bool IsAnimal(const zPlayer* p) { return p->eName == PLAYER_BOSK || p->eName == PLAYER_QUIB; }

// The flag means gravity off, so switching gravity on clears it.
void SetGravity(zPlayer* p, bool on) {
    if (on) p->zPlayerFlags &= ~kFloatGravityOff;
    else p->zPlayerFlags |= kFloatGravityOff;
}

// The size is checked before the fields are read, and the first fault found is returned.
Util::RecordFault FloatRecordFault(const World::EntityHandleBase* handle, const Zozu::zHouseFloatAsset* r) {
    if (!World::xOGEntityRecordFits(handle, r)) return {"record", "shorter than a house float's record"};
    for (const Util::RecordFault fault :
         {zRecordNotFinite("entryZ", r->entryZ), zRecordNotFinite("entryA", r->entryA), zRecordNotFinite("entryB", r->entryB),
          Util::NotFinite("horizontalWidth", {r->horizontalWidth}), Util::NotFinite("verticalWidth", {r->verticalWidth}),
          Util::NotFinite("houseSpeed", {r->houseSpeed}), Util::NotFinite("adjustmentSpeed", {r->adjustmentSpeed})})
        if (fault) return fault;
    return {};
}

} // namespace

World::Entity* Zozu::zHouseFloatAsset::Create(World::EntityHandleBase* handle, zHouseFloatAsset* asset) {
    return World::xOGEntityCreate<zHouseFloat>(handle, asset, "house float", FloatRecordFault(handle, asset));
}

void zHouseFloat::Init(const Zozu::zHouseFloatAsset* record) {
    InitDevice(record->base.base, record->EventLinksNew);
    asset = record;
    xBase* house = zSceneFindObject(record->house.Get());
    // The lookup can fail here; Setup tries again while theHouse is null, and TimeStep reports it
    // once if it still is.
    theHouse = xBaseIsA(house, zHouse::kTypeIndex) ? static_cast<zHouse*>(house) : nullptr;
}

void zHouseFloat::SetState(houseFloatState to) {
    // Setting the current state again does nothing, so the trace shows changes only.
    if (to == theState) return;
    theState = to;
    zDeviceTraceState(id, kHouseFloatStateNames[to]);
}

void zHouseFloat::Setup() {
    if (!theHouse) {
        xBase* house = zSceneFindObject(asset->house.Get());
        theHouse = xBaseIsA(house, zHouse::kTypeIndex) ? static_cast<zHouse*>(house) : nullptr;
    }
    Alive = asset->Alive != 0;
    SetState(HOUSEFLOAT_Ready);
    // Used as recorded; unlike the start and end points it is not shifted by playerOffset.
    prePos = FloatVec(asset->entryZ);
    startPos = FloatVec(asset->entryA);
    endPos = FloatVec(asset->entryB);
    xVec3 ahead = xVec3Difference(endPos, startPos);
    // Flattened first, so the 4 units ahead are measured horizontally however steep the path is.
    ahead.y = 0.0f;
    playerOffset = xVec3Scaled(FloatUnit(ahead), 4.0f);
    playerOffset.y = 10.0f;
    // The recorded points are where the players go; the house flies 4 units ahead and 10 above.
    // From (0, 0, 0) to (30, 0, 40) the offset is (2.4, 10, 3.2), so the house goes from (2.4, 10,
    // 3.2) to (32.4, 10, 43.2), still 50 units.
    startPos = xVec3Sum(startPos, playerOffset);
    endPos = xVec3Sum(endPos, playerOffset);
    toVec = FloatUnit(xVec3Difference(endPos, startPos));
    // The path direction turned a quarter about the vertical: (0.6, 0, 0.8) gives (-0.8, 0, 0.6).
    // Normalised again because a sloping path has a horizontal part shorter than 1.
    sideVec = FloatUnit({-toVec.z, 0.0f, toVec.x});
    sideVecNOY = {sideVec.x, 0.0f, sideVec.z};
    // Not normalised: on a slope of (0.6, 0.8, 0) one unit of curZ moves the house only 0.6 units.
    toVecNOY = {toVec.x, 0.0f, toVec.z};
    const xVec3 path = xVec3Difference(endPos, startPos);
    pointLength = std::sqrt(xVec3Dot(path, path));
    // Despite its name this counts distance along the path, not seconds; the flight ends when it
    // reaches pointLength.
    pointTime = 0.0f;
    FloatBoxOf(frame, asset->startArea);
    FloatBoxOf(preFrame, asset->preStartArea);
    // The widths are full widths, so 10 allows a drift of 5 to either side of the path.
    maxX = asset->horizontalWidth.Get() / 2.0f;
    minX = -maxX;
    maxZ = asset->verticalWidth.Get() / 2.0f;
    minZ = -maxZ;
    curX = curZ = 0.0f;
    offsetSpeed = asset->adjustmentSpeed.Get();
    moveSpeed = asset->houseSpeed.Get();
    const xVec3 iconAt{frame.mat.pos.x + asset->base.IconOffset[0].Get(), frame.mat.pos.y + asset->base.IconOffset[1].Get() + 2.5f,
                       frame.mat.pos.z + asset->base.IconOffset[2].Get()};
    iconOsricJory.Setup(xStrHash("use_osric_or_jory_reference"), &iconAt, 1.5f, 10.0f, 2.0f);
    iconOsricJory.Reset();
    iconOsricJory.enabled = true;
}

void zHouseFloat::Reset() {
    xBaseReset(this, &asset->base.base);
    SetState(HOUSEFLOAT_Ready);
    Alive = asset->Alive != 0;
    pointTime = 0.0f;
    lookingAtHouse = false;
    iconOsricJory.Reset();
    iconOsricJory.enabled = true;
    // Setup reads everything from the record again, which also returns the drift offsets to the
    // middle. The drift speeds are cleared on entering Going instead.
    Setup();
}

// Null when the slot is beyond the current number of players, so callers must test the result.
zVYRNPlayer* zHouseFloat::Player(int i) const {
    return i < globals.players.numPlayers && i < kMaxPlayers ? static_cast<zVYRNPlayer*>(globals.players.playerArray[i]) : nullptr;
}

bool zHouseFloat::InBox(const xEntFrame& box, const xVec3& at) const {
    const xVec3 d = xVec3Difference(at, box.mat.pos);
    for (const xVec3* row : {&box.mat.right, &box.mat.up, &box.mat.at}) {
        const float len2 = xVec3Dot(*row, *row);
        if (!(len2 > 0.0f)) return false;
        // Dividing by the squared length gives the position as a fraction of the box's size, with
        // 0 at the centre and 0.5 at a face. For a row of (4, 0, 0), an offset of 1.5 gives 6 / 16
        // = 0.375, inside; 3 gives 0.75, outside. A row without length would divide by zero, so
        // such a box contains nothing.
        const float local = xVec3Dot(d, *row) / len2;
        if (local < -0.5f || local > 0.5f) return false;
    }
    return true;
}

// `pre` selects the preparation area instead of the start area. The name test must come before the
// cast to a human player, and a player without a rope does not count.
bool zHouseFloat::checkPlayer(zVYRNPlayer* p, bool pre) const {
    if (!p || p->cheatMode || p->balloonTimeLeft < 0.0f || !(asset->base.base.baseFlags.Get() & 1) || !Alive) return false;
    if (p->eName != PLAYER_OSRIC && p->eName != PLAYER_JORY) return false;
    const xVec3 at = p->frame ? p->frame->mat.pos : p->Position();
    return InBox(pre ? preFrame : frame, at) && static_cast<zVYRNHumanPlayer*>(p)->rope != nullptr;
}

// Returns a factor for the speed limit, not a speed. An edge factor near 0 stands for no edge
// nearby and gives the full limit; otherwise the factor applies only while the house already moves
// the way the vote points, so turning back from an edge is not slowed.
float zHouseFloat::maxminSpeed(float speed, float edgeFactor, int vote) {
    if (std::fabs(edgeFactor) <= kFloatTiny) return 1.0f;
    if ((vote > 0 && speed > 0.0f) || (vote < 0 && speed < 0.0f)) return edgeFactor;
    return 1.0f;
}

void zHouseFloat::SteerAxis(int vote, float& speed, float& cur, float lo, float hi, float dt) const {
    using namespace zVYRNHouseFloatNS;
    if (vote > 0) {
        // Two players pushing the same way make a vote of 2 and double the acceleration, while the
        // speed limit stays the same.
        speed += static_cast<float>(vote) * dt * driftAccel;
        // If the slowdown distance were 2, with hi at 5 and cur at 4, the factor would be 0.5 and
        // the limit half of maxDriftSpeed.
        const float e = cur > hi - slowdownFromEdge ? (hi - cur) / slowdownFromEdge : 0.0f;
        const float cap = maxDriftSpeed * maxminSpeed(speed, e, vote);
        speed = std::min(speed, cap);
    } else if (vote < 0) {
        speed += static_cast<float>(vote) * dt * driftAccel;
        const float e = cur < lo + slowdownFromEdge ? (cur - lo) / slowdownFromEdge : 0.0f;
        const float cap = -maxDriftSpeed * maxminSpeed(speed, e, vote);
        speed = std::max(speed, cap);
    } else if (speed > 0.0f) {
        // Without a vote the drift slows to a stop; the bound at zero keeps it from reversing.
        speed = std::max(0.0f, speed - driftDecel * dt);
    } else if (speed < 0.0f) {
        speed = std::min(0.0f, speed + driftDecel * dt);
    }
    // Moves only while there is room in the direction of travel. Exactly at an edge the outward
    // speed is dropped in the last branch, so none is stored up against the wall.
    if ((speed < 0.0f && cur > lo) || (speed > 0.0f && cur < hi)) {
        cur += speed * dt * offsetSpeed;
        if (cur <= lo || cur >= hi) {
            cur = std::clamp(cur, lo, hi);
            speed = 0.0f;
        }
    } else if (speed != 0.0f) {
        speed = 0.0f;
    }
}

// Adds up the votes of the first two players, so each sum lies between -2 and 2 and opposite
// sticks cancel out. AI players and those without input are skipped.
dirPair zHouseFloat::checkDir(float dt) {
    dirPair votes;
    for (int i = 0; i < 2; ++i) {
        zVYRNPlayer* p = Player(i);
        if (!p || p->IsAI() || !p->playerInput) continue;
        const xVec2 stick = p->playerInput->GetStickOffset(0, zPlayerInputNS::PADTYPE_GAME);
        // Done before the dead zone test, so the camera is updated even when the stick is at rest.
        p->UpdateCameraMatrix(-stick.y, stick.x, dt);
        if (std::sqrt(stick.x * stick.x + stick.y * stick.y) <= 0.6f) continue;
        // Stick y feeds the sideways drift and stick x the drift along the path. Each axis must
        // reach 0.6 by itself: a stick at (0.5, 0.5) passes the length test with 0.71 but casts no
        // vote.
        if (stick.y >= 0.6f) ++votes.horizontal;
        else if (stick.y <= -0.6f) --votes.horizontal;
        if (stick.x >= 0.6f) ++votes.vertical;
        else if (stick.x <= -0.6f) --votes.vertical;
    }
    return votes;
}

// The cast holds because TimeStep calls this only after checkPlayer has passed both players as
// Osric or Jory. The rope is shortened for the flight until stopHFPlayer resets its length.
xVec3 zHouseFloat::startHFPlayer(zVYRNPlayer* p) {
    if (auto* rope = static_cast<zVYRNHumanPlayer*>(p)->rope) rope->SetLength(2.0f);
    p->houseFloat = this;
    SetGravity(p, false);
    if (p->frame) p->frame->vel = {0.0f, 0.0f, 0.0f};
    return startPos;
}

// Runs twice per flight, as Going ends and again in Done, so repeating it must give the same
// result. It leaves gravity on, the landing flag set and a slight downward speed.
void zHouseFloat::stopHFPlayer(zVYRNPlayer* p) {
    if (auto* rope = static_cast<zVYRNHumanPlayer*>(p)->rope) rope->ResetLength();
    p->houseFloat = nullptr;
    p->zPlayerFlags &= ~(kFloatGravityOff | kFloatLanding);
    p->zPlayerFlags |= kFloatLanding;
    if (p->frame) p->frame->vel = {0.0f, -2.0f, 0.0f};
}

void zHouseFloat::updateHFPlayerToHouse(zVYRNPlayer* p, const xVec3& offset, const xVec3& housePoint, float dt) {
    const xVec3 at = p->frame ? p->frame->mat.pos : p->Position();
    const xVec3 goal = xVec3Difference(housePoint, offset);
    xVec3 step = xVec3Difference(goal, at);
    const float dist = std::sqrt(xVec3Dot(step, step));
    const float most = zVYRNHouseFloatNS::playerMoveSpeed * dt;
    // Limits the step to what playerMoveSpeed allows in dt; a player closer than that lands
    // exactly on the goal instead of passing it.
    if (dist > most) step = xVec3Scaled(step, most / dist);
    const xVec3 to = xVec3Sum(at, step);
    // The facing is worked out from the current frame, so being pulled along does not turn the
    // player.
    p->PlaceFrame(to, p->frame ? std::atan2(p->frame->mat.at.x, p->frame->mat.at.z) : 0.0f);
    // The character proxy has to follow the placed frame, or physics would keep the player at the
    // old spot.
    if (p->pCharacterProxy) xHavok_UpdateCharacterProxyMotionCheat(p->pCharacterProxy, {to.x, to.y, to.z, 0.0f});
}

void zHouseFloat::LookAtHouse(zVYRNPlayer* a, zVYRNPlayer* b, const xVec3* point) {
    // The heads ease into the look when it begins and then follow the house.
    const bool blend = point && !lookingAtHouse;
    // Must come after `blend` has been worked out, since that needs the previous frame's value.
    lookingAtHouse = point != nullptr;
    a->HeadTrackingSetFocusVec(point, blend);
    b->HeadTrackingSetFocusVec(point, blend);
}

bool zHouseFloat::posCheck(const xVec3& a, const xVec3& b, float r) {
    const xVec3 d = xVec3Difference(a, b);
    return std::sqrt(xVec3Dot(d, d)) < r;
}

void zHouseFloat::TimeStep(float dt) {
    // Runs before the state checks, so the icon is updated even when the device is dead or has no
    // house.
    iconOsricJory.UpdateAndRender(dt);
    if (theState == HOUSEFLOAT_Dead) return;
    if (!theHouse) {
        if (!noHouseReported) OSReport("house float 0x%016llX: its house does not resolve; it does nothing\n", static_cast<unsigned long long>(id));
        noHouseReported = true;
        return;
    }
    zVYRNPlayer* a = Player(0);
    zVYRNPlayer* b = Player(1);
    // Both players must be present; if one drops out, the current state stands still.
    if (!a || !b) return;
    const xVec3 h = theHouse->BodyPosition();
    const xVec3 lookAt{h.x, (a->frame ? a->frame->mat.pos.y : a->Position().y) + kLookAboveFirstPlayer, h.z};
    switch (theState) {
    case HOUSEFLOAT_Ready: {
        const bool anyPre = checkPlayer(a, true) || checkPlayer(b, true);
        // toldToPrep makes the event and the request go out once per approach. When nobody is left
        // in the preparation area the house is released and the next approach sends them again.
        if (!toldToPrep && anyPre) {
            toldToPrep = true;
            zEntEvent(this, kEventPrepare, nullptr);
            theHouse->MoveToLocation(2.0f * moveSpeed, prePos, true, true, false);
        }
        if (toldToPrep) LookAtHouse(a, b, &lookAt);
        if (toldToPrep && !anyPre) {
            toldToPrep = false;
            theHouse->Stop();
            // The house is no longer wanted here: the heads let go of the point they followed.
            LookAtHouse(a, b, nullptr);
        }
        if (checkPlayer(a, false) && checkPlayer(b, false)) {
            humanLean = 1.0f;
            zEntEvent(this, kEventTakeOff, nullptr);
            SetState(HOUSEFLOAT_Rising);
            startHFPlayer(a);
            startHFPlayer(b);
            // Adding the side vector for one player and subtracting it for the other hangs them 1
            // unit to either side of the middle, 2 units apart.
            playerAvector = xVec3Sum(playerOffset, sideVec);
            playerBvector = xVec3Difference(playerOffset, sideVec);
            // No acceleration here, so the house keeps full speed up to startPos; with easing it
            // would creep over the last stretch that Rising waits for.
            theHouse->MoveToLocation(2.0f * moveSpeed, startPos, true, true, true);
            p1Past = p2Past = false;
            // Starts negative and counts up to 0; meanwhile the players stay put and watch the
            // house rise.
            liftTime = -zVYRNHouseFloatNS::liftTimeStart;
            for (zVYRNPlayer* p : {a, b})
                if (!IsAnimal(p)) {
                    zEntEvent(p, kEventControlOff, nullptr);
                    SetGravity(p, false);
                }
        }
        return;
    }
    case HOUSEFLOAT_Rising:
        if (liftTime < 0.0f) {
            liftTime += dt;
            LookAtHouse(a, b, &lookAt);
            if (liftTime >= 0.0f) {
                lookingAtHouse = false;
                for (zVYRNPlayer* p : {a, b}) zEntEvent(p, kEventPlayerLookAtEnd, nullptr);
            }
            return;
        }
        updateHFPlayerToHouse(a, playerAvector, h, dt);
        updateHFPlayerToHouse(b, playerBvector, h, dt);
        // The flight starts from where the house really is, within 0.2 units of startPos, not
        // after a set time.
        if (posCheck(h, startPos, 0.2f)) {
            zEntEvent(this, kEventHousePeaked, nullptr);
            SetState(HOUSEFLOAT_Going);
            driftSpeedX = driftSpeedZ = 0.0f;
            liftTime = 1.0f;
            for (zVYRNPlayer* p : {a, b})
                if (!IsAnimal(p)) {
                    // Control and gravity return here, though Going still places both players
                    // under the house every frame.
                    zEntEvent(p, kEventControlOn, nullptr);
                    SetGravity(p, true);
                }
        }
        return;
    case HOUSEFLOAT_Going: {
        const dirPair votes = checkDir(dt);
        SteerAxis(votes.horizontal, driftSpeedX, curX, minX, maxX, dt);
        SteerAxis(votes.vertical, driftSpeedZ, curZ, minZ, maxZ, dt);
        // At a speed of 5, a path of 50 units takes 10 seconds. Drift along the path is kept apart
        // in curZ, so it neither shortens nor lengthens the flight.
        pointTime += dt * moveSpeed;
        const xVec3 point = xVec3Sum(xVec3Sum(startPos, xVec3Scaled(toVec, pointTime)),
                                     xVec3Sum(xVec3Scaled(sideVecNOY, curX), xVec3Scaled(toVecNOY, curZ)));
        // The warp is repeated every frame because it leaves the house with no target of its own,
        // and its Update would otherwise draw it back toward the rope.
        theHouse->WarpToLocation(&point, true, true);
        // Uses the new point rather than `h`, which was read before the warp and would leave the
        // players a frame behind.
        updateHFPlayerToHouse(a, playerAvector, point, dt);
        updateHFPlayerToHouse(b, playerBvector, point, dt);
        if (pointTime >= pointLength) {
            a->GoodPosFill(xVec3Difference(point, playerAvector));
            b->GoodPosFill(xVec3Difference(point, playerBvector));
            zEntEvent(this, kEventLanded, nullptr);
            SetState(HOUSEFLOAT_Done);
            stopHFPlayer(a);
            stopHFPlayer(b);
        }
        return;
    }
    case HOUSEFLOAT_Done:
        // Lasts a single step. The house is released here, so ordinary requests reach it again,
        // and clearing toldToPrep lets the next approach call it anew.
        SetState(HOUSEFLOAT_Reset);
        liftTime = -zVYRNHouseFloatNS::liftTimeStart;
        stopHFPlayer(a);
        stopHFPlayer(b);
        theHouse->Stop();
        theHouse->ClearProtectedMode();
        toldToPrep = false;
        return;
    case HOUSEFLOAT_Reset: Reset(); return;
    default: return;
    }
}

void zHouseFloat::HandleEvent(xBase*, uint32_t event, Zozu::EventAny*) {
    switch (event) {
    case kEventDebugReset: {
        const World::EntityManager* manager = World::GetEntityManager();
        const auto* record = manager ? static_cast<const Zozu::zHouseFloatAsset*>(manager->FindAsset(id)) : nullptr;
        // The fetched record replaces the old one only if it passes the check; the links are then
        // taken from whichever record is in use.
        if (record && !FloatRecordFault(handle, record)) asset = record;
        linkArray = &asset->EventLinksNew;
        Setup();
        Reset();
        return;
    }
    case kEventReset: Reset(); return;
    case kEventKill:
        // Reset puts Alive and the state back to their starting values, so both must be
        // overwritten after it, not before.
        Reset();
        Alive = false;
        SetState(HOUSEFLOAT_Dead);
        return;
    case kEventRevive:
        Reset();
        SetState(HOUSEFLOAT_Ready);
        // Makes the device usable even when its record says it starts out not alive.
        Alive = true;
        return;
    default: return;
    }
}
