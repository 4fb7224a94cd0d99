// The lever's frame: the riders weighed side by side, the bar tipping toward the heavier side and
// thudding at its stops, the post-launch swing and the soft reset; then the launches.
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zLever.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/TraversalPointRecords.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"

#include <cmath>

namespace {

constexpr float kLeverTipSpeed = 2.0f;        // radians a second toward the heavier side
constexpr float kLeverSwingSpeed = 5.0f;      // after an event's launch
constexpr float kLeverSoftResetSpeed = 1.0f;  // back to the default tilt
constexpr float kLeverSoftResetAfter = -0.8f; // the dismount timer's start (-1) plus 0.2 s
constexpr float kLeverLaunchIdle = -0.5f;     // a launch countdown below this is idle
constexpr int kLeverThudRumble = 3;
constexpr int kLeverSideA = 1, kLeverSideB = 2;

// Stops at the target instead of passing it: 0.29 toward 0.3 with a step of 0.08 gives exactly
// 0.3. The soft reset's equality test depends on that. The step must not be negative.
float LeverMoveToward(float from, float to, float step) {
    if (from < to) return from + step > to ? to : from + step;
    return from - step < to ? to : from - step;
}

bool LeverStandsOn(const zPlayer* p, const zLever* lever) {
    // The type is tested first, as the pointer means an xBase just for that floor type. The lever
    // is cast to xBase so that both sides are addresses of the same base.
    return p->floor_object.type == FLOOR_XBASE && p->floor_object.pointer == static_cast<const xBase*>(lever);
}

// The character a launch rule names; none for nobody or a code out of range.
bool LeverRowCharacter(uint8_t code, ePlayerName* name) {
    // The index is the code stored in the record, so reordering this table would change which
    // character each launch rule names.
    static constexpr ePlayerName kNames[] = {PLAYER_JORY, PLAYER_OSRIC, PLAYER_QUIB, PLAYER_BOSK};
    if (code >= 4) return false;
    *name = kNames[code];
    // On a false return the name is left untouched, so callers must test the result before using
    // it.
    return true;
}

xVec3 LeverProxyPosition(zPlayer* p) {
    if (p->pCharacterProxy) {
        const PhysicsKit::Vec3 at = p->pCharacterProxy->getPosition();
        return {at.x, at.y, at.z};
    }
    return p->frame ? p->frame->mat.pos : p->Position();
}

xVec3 LeverHorizontalUnit(xVec3 v) {
    v.y = 0.0f;
    const float length = std::sqrt(xVec3Dot(v, v));
    // A direction that is almost vertical has no heading and gives a zero vector instead of a
    // division by nearly zero. For example (3, 7, 4) becomes (0.6, 0, 0.8).
    return length > 0.00001f ? xVec3Scaled(v, 1.0f / length) : xVec3{0.0f, 0.0f, 0.0f};
}

} // namespace

// Just the comparison of the two sums matters: Osric at 1.5 outweighs Jory at 1, Jory and Bosk
// together at 2 outweigh Osric, and Jory against Bosk leaves the bar where it is.
float zLever::WeightOf(const zPlayer* player) {
    switch (player->eName) {
    case PLAYER_OSRIC: return 1.5f;
    case PLAYER_JORY: return 1.0f;
    case PLAYER_BOSK: return 1.0f;
    case PLAYER_QUIB: return 1.3f;
    default: return 0.0f;
    }
}

int zLever::SideOf(zPlayer* player) const {
    // The direction is made unit length, so the middle band is an angle and not a distance. On a
    // level bar, a rider 1.8 above the pivot and 0.3 along it gives 0.16, the middle; at 0.5 along
    // it gives 0.27, a side.
    const xVec3 d = xVec3UnitOrSelf(xVec3Difference(LeverProxyPosition(player), barMat.pos));
    const float across = xVec3Dot(barMat.right, d);
    if (std::fabs(across) < kMiddleBand) return 0;
    return across > 0.0f ? kLeverSideA : kLeverSideB;
}

void zLever::Weigh(zPlayer* player, int side) {
    // Leaving here also leaves lastLandHeight as it is, so a landing in the middle band or on a
    // locked lever is not used up by this call.
    if (leverLock || side == 0) return;
    const bool a = side == kLeverSideA;
    float& weight = a ? sideAWeight : sideBWeight;
    int& total = a ? onSideATotal : onSideBTotal;
    zPlayer** list = a ? onSideA : onSideB;
    weight += WeightOf(player);
    // A fifth rider on a side still adds weight but is not listed, so the array is not overrun.
    if (total < 4) list[total++] = player;
    // A landing from high enough on one side launches the other.
    if (player->lastLandHeight - originalMat.pos.y >= asset->minLaunchHeight.Get()) (a ? launchOnSideB : launchOnSideA) = true;
    // Measured from the bar's rest height, not its current one: with the pivot at 10 and a minimum
    // of 3, a stored height of 13 triggers and 12.9 does not. Overwriting the height uses the
    // landing up, otherwise the same drop would trigger again next frame.
    player->lastLandHeight = player->frame ? player->frame->mat.pos.y : player->Position().y;
}

void zLever::TeeterTotterUpdate(float dt) {
    onSideATotal = onSideBTotal = 0;
    sideAWeight = sideBWeight = 0.0f;
    for (int i = 0; i < 4; ++i) onSideA[i] = onSideB[i] = nullptr;
    const float oldTilt = pitchAngle;

    // Side B's swing has precedence, and A's timer waits until B's has run out. At 5 radians a
    // second the full 0.6 takes 0.12 s and the bar is then held for the rest of the timer. The
    // stops are not tested here, so no thud sounds during a swing.
    if (postLaunchTimerB > 0.0f) {
        postLaunchTimerB -= dt;
        pitchAngle = LeverMoveToward(pitchAngle, -kMaxTilt, kLeverSwingSpeed * dt);
    } else if (postLaunchTimerA > 0.0f) {
        postLaunchTimerA -= dt;
        pitchAngle = LeverMoveToward(pitchAngle, kMaxTilt, kLeverSwingSpeed * dt);
    } else {
        bool somebody = false;
        globals.players.ForEach([&](zPlayer* p) {
            // A character already flying from a launch may still have the lever as its floor, so
            // the action is checked to keep it from being weighed.
            if (!LeverStandsOn(p, this) || p->actionManager.GetCurrentActionID() == kActionLeverLaunch) return;
            // Set before Weigh, so a rider in the middle or on a locked lever still counts as
            // present and cancels a soft reset.
            somebody = true;
            doingSoftReset = false;
            Weigh(p, SideOf(p));
        });

        if (somebody) {
            // The timer is held at -1 while occupied and counts up once everybody is off. Past
            // -0.8 it starts the soft reset and goes to 0, which is not negative, so nothing
            // restarts until someone stands on the bar again.
            hadSomeoneOnItTime = -1.0f;
        } else if (asset->SoftResetOnDismount && hadSomeoneOnItTime < 0.0f) {
            hadSomeoneOnItTime += dt;
            if (hadSomeoneOnItTime > kLeverSoftResetAfter) {
                doingSoftReset = true;
                hadSomeoneOnItTime = 0.0f;
            }
        } else {
            hadSomeoneOnItTime = 0.0f;
        }

        // Any rider has cleared the flag above, so both weights are zero while this runs and the
        // tipping below does not work against it.
        if (doingSoftReset) {
            pitchAngle = LeverMoveToward(pitchAngle, DefaultTiltAngle(), kLeverSoftResetSpeed * dt);
            if (pitchAngle == DefaultTiltAngle()) doingSoftReset = false;
        }

        bool leftStop = false;
        if (sideAWeight != sideBWeight && !leverLock) {
            // Noted before the move, since the sound should play only if the bar really leaves the
            // stop. From 0.3 with side A heavier, a 1/60 s frame gives about 0.267 and the sound;
            // with side B heavier the bar is clamped back to 0.3 and stays silent.
            leftStop = pitchAngle >= kMaxTilt || pitchAngle <= -kMaxTilt;
            pitchAngle += (sideBWeight > sideAWeight ? kLeverTipSpeed : -kLeverTipSpeed) * dt;
        }

        if (pitchAngle >= kMaxTilt) {
            pitchAngle = kMaxTilt;
            AtStop(1.0f);
        } else if (pitchAngle <= -kMaxTilt) {
            pitchAngle = -kMaxTilt;
            AtStop(-1.0f);
        } else {
            if (leftStop) {
                soundTilt.SetPosition(&barMat.pos);
                soundTilt.Play(0, -1, nullptr);
            }
            // Off the stops, the next arrival may thud again.
            dusted = false;
        }
    }

    if (pitchAngle != oldTilt) {
        ApplyTilt();
        barModel.PositionUpdate();
        DriveMoved();
    }
}

void zLever::AtStop(float sign) {
    if (dusted) return;
    // Marked before the quiet-time test, so a bar that starts at its stop stays silent after the
    // quiet time too, until it has left the stop.
    dusted = true;
    if (initialWait > 0.0f) return;
    const float reach = asset->BigLever ? 7.0f : 3.0f;
    // At the positive stop side B's end is down, and side B lies along minus right, hence the
    // negated sign.
    xVec3 thud = xVec3Sum(barMat.pos, xVec3Scaled(barMat.right, -sign * reach));
    if (!asset->BigLever) thud.y -= 1.0f;
    soundThud.SetPosition(&thud);
    soundThud.Play(0, -1, nullptr);
    for (int i = 0; i < onSideATotal; ++i) static_cast<zCommonPlayer*>(onSideA[i])->Rumble(kLeverThudRumble);
    for (int i = 0; i < onSideBTotal; ++i) static_cast<zCommonPlayer*>(onSideB[i])->Rumble(kLeverThudRumble);
    if (!fxSpawnPtReveal_Asset) return;
    // The earlier point goes back before a new one is taken, so a lever holds at most one pooled
    // point.
    if (fxSpawnPtReveal) zFXScriptSpawnPtMgr::ReturnPoolSpawnPoint(fxSpawnPtReveal);
    fxSpawnPtReveal = zFXScriptSpawnPtMgr::GetNewPoolSpawnPoint("Lever");
    if (!fxSpawnPtReveal) return;
    fxSpawnPtReveal->Init(fxSpawnPtReveal_Asset, nullptr, nullptr, -1, nullptr, nullptr, &thud, nullptr, true);
    fxSpawnPtReveal->SetForcedAgeRate(3.0f);
}

const Zozu::LeverLaunch* zLever::Rows() const { return reinterpret_cast<const Zozu::LeverLaunch*>(asset->launches.data.Get()); }

// Without a row table the count is taken as zero, whatever the record says.
uint32_t zLever::RowCount() const { return Rows() ? asset->launches.count.Get() : 0; }

void zLever::LaunchUpdate(float dt) {
    for (uint32_t r = 0; r < RowCount(); ++r) {
        const Zozu::LeverLaunch& row = Rows()[r];
        // A landing arms a side only if some row is for that side, and arming again during the
        // countdown restarts it. No swing timer is set, so here the bar keeps tipping by weight.
        if (row.onSide == 0 && launchOnSideA) delayToLaunchA = kLaunchDelay, aIndex = -1;
        if (row.onSide == 1 && launchOnSideB) delayToLaunchB = kLaunchDelay, bIndex = -1;
    }
    const bool launchedA = LaunchSide(delayToLaunchA, aIndex, 0, dt);
    // Both results are stored before they are combined, because a short-circuit would skip side
    // B's countdown whenever A launches.
    const bool launchedB = LaunchSide(delayToLaunchB, bIndex, 1, dt);
    if (launchedA || launchedB) {
        soundLaunch.SetPosition(&barMat.pos);
        soundLaunch.Play(0, -1, nullptr);
    }
    launchOnSideA = launchOnSideB = false;
}

bool zLever::LaunchSide(float& delay, int index, uint8_t side, float dt) {
    if (!(delay > kLeverLaunchIdle)) return false;
    delay -= dt;
    // The countdown fires in the frame it drops below zero: 0.06 s at 60 frames a second fires on
    // the fourth call.
    if (!(delay < 0.0f)) return false;
    zEntEventInternal(this, kEventLaunching);
    bool launched = false;
    const uint32_t count = RowCount();
    for (uint32_t r = 0; r < count; ++r) {
        if (index >= 0 && r != static_cast<uint32_t>(index)) continue;
        const Zozu::LeverLaunch& row = Rows()[r];
        // The launch stands left of the || so that later rows are still launched after one has
        // succeeded.
        if (row.onSide == side && RowApplies(row)) launched = LaunchCharacterOnThisSide(row) || launched;
    }
    delay = -1.0f;
    return launched;
}

// Whether the rider stands on the rule's side is asked of the bar now: the lists of the frame's
// weighing stay empty during a swing, which an event's launch starts together with its countdown.
bool zLever::RowApplies(const Zozu::LeverLaunch& row) const {
    ePlayerName name{};
    if (!LeverRowCharacter(row.player, &name)) return false;
    const int wanted = row.onSide == 0 ? kLeverSideA : kLeverSideB;
    bool applies = true;
    globals.players.ForEach([&](zPlayer* p) {
        if (p->eName != name) return;
        // With nobody by that name in play nothing clears the result, so the row applies, but
        // LaunchCharacterOnThisSide then finds nobody to launch.
        if (!LeverStandsOn(p, this) || SideOf(p) != wanted || !p->MountCheck(this)) applies = false;
    });
    return applies;
}

bool zLever::LaunchCharacterOnThisSide(const Zozu::LeverLaunch& row) {
    ePlayerName name{};
    // Only the humans have a launch to fly; the bird's and the dog's rules launch nobody.
    if (!LeverRowCharacter(row.player, &name) || (name != PLAYER_JORY && name != PLAYER_OSRIC)) return false;
    const zDirection* target = zDirectionOf(zSceneFindObject(row.target.Get()));
    bool launched = false;
    globals.players.ForEach([&](zPlayer* p) {
        if (p->eName != name) return;
        static_cast<zCommonPlayer*>(p)->Rumble(kLeverThudRumble);
        zPlayerActionLaunchData& launch = p->actionLaunch;
        launch.start = 1;
        launch.useRagdoll = asset->RagdollLaunch;
        if (!target) return;
        target->GetLocation(&launch.targetPos);
        // The launch data belongs to the player and may hold an earlier launch's rotation, so the
        // flag is cleared first. Rule 1 then faces the way to the target, rule 2 the target's own
        // direction, and other values set no facing.
        launch.hasRotation = 0;
        if (row.rotateTo == 1) {
            launch.targetDir = LeverHorizontalUnit(xVec3Difference(launch.targetPos, p->frame ? p->frame->mat.pos : p->Position()));
            launch.hasRotation = 1;
        } else if (row.rotateTo == 2) {
            xVec3 facing{};
            target->GetDirection(&facing);
            launch.targetDir = LeverHorizontalUnit(facing);
            launch.hasRotation = 1;
        }
        launched = true;
    });
    return launched;
}
