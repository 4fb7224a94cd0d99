/*
 * Walks a player to a crank's handle, stores it there and turns remote shakes into a speed for the
 * crank and its animation. The player's crankHold ties the parts together: entry needs it, Move
 * does no crank work without it, and losing it opens the way to CrankOut01. Move calls WalkIn
 * until attached is set, then CheckRotate, which writes the crankSpeed that the start and stop
 * checks compare with kTurningSpeed. Begin and End bracket this by changing the player's layer and
 * flags and putting them back.
 */
#include "Engine/Game/zVYRNPlayerActionCrank.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCrank.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Source/Engine/World/xOGModel.h"

#include <algorithm>
#include <cmath>

namespace {

// The head tracker bends the bones while the character waits at the handle.
constexpr uint32_t kCrankIdleFlags = 0x400;
// The prompt: shake the remote, its icons flipping every tenth of a second, shown at once.
constexpr int kCrankPromptKind = 5;
constexpr float kCrankPromptSwitchTime = 0.1f;
// Closer than this on an axis, the character has reached its handle.
constexpr float kCrankArrived = 0.002f;
// The rumble of the last degrees before the platform tilts out.
constexpr int kCrankTiltRumble = 4;
constexpr int kCrankVariation = -1;

} // namespace

// The ID is tested before the cast, so a state of another action gives null and the checks built
// on this answer false.
zPlayerCrank* zPlayerCrank::CrankOf(const xAnimSingle* single) {
    zVYRNPlayerAction* a = SourceVYRNAction(single);
    return a && a->GetID() == zVYRNActionID::Crank ? static_cast<zPlayerCrank*>(a) : nullptr;
}

void zPlayerCrank::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                      uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "CrankIn01", anCrankBegin, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerCrank::AddStates(xAnimTable* table) {
    auto add = [this, table](const char* name, uint32_t endMode, uint32_t userFlags) {
        NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zCrankBE, nullptr, nullptr, nullptr, 0);
    };
    // This is the one state given kTurningFlag; Update and anStopCheck rely on it to know that the
    // handle is turning.
    add("Crank01", AnimState_EndTranToSelf, kTurningFlag);
    add("CrankIn01", AnimState_EndTransition, 0);
    add("CrankOut01", AnimState_EndTransition, 0);
    add("CrankFail01", AnimState_EndTransition, 0);
    add("CrankIdle01", AnimState_EndTranToSelf, kCrankIdleFlags);
}

void zPlayerCrank::AddInternalTransitions(xAnimTable* table) {
    struct Row {
        const char* from;
        const char* to;
        xAnimTransitionCB check;
        uint32_t flags;
        float blend;
    };
    // Tilting out, giving up and being let go have rows from both Crank01 and CrankIdle01, so they
    // work whether or not the handle turns. CrankIn01 has none of them. Swaps between turning and
    // idling blend over 0 seconds, as do the self rows.
    const Row rows[] = {
        {"CrankIn01", "CrankIdle01", nullptr, AnimTran_Default, kActionStandardBlend},
        {"Crank01", "CrankIdle01", anStopCheck, AnimTran_Default, 0.0f},
        {"CrankIdle01", "Crank01", anStartCheck, 0, 0.0f},
        {"Crank01", "Crank01", nullptr, AnimTran_Default, 0.0f},
        {"CrankIdle01", "CrankIdle01", nullptr, AnimTran_Default, 0.0f},
        {"Crank01", "CrankFail01", anTiltedOut, 0, kActionStandardBlend},
        {"Crank01", "CrankFail01", anGiveUp, 0, kActionStandardBlend},
        {"Crank01", "CrankOut01", anCrankDone, 0, kActionStandardBlend},
        {"CrankIdle01", "CrankFail01", anTiltedOut, 0, kActionStandardBlend},
        {"CrankIdle01", "CrankFail01", anGiveUp, 0, kActionStandardBlend},
        {"CrankIdle01", "CrankOut01", anCrankDone, 0, kActionStandardBlend},
    };
    for (const Row& r : rows)
        xAnimTableNewTransition(table, r.from, r.to, r.check, nullptr, nullptr, r.flags, 0, 0.0f, 0.0f, kActionStandardPriority, 0, r.blend,
                                nullptr);
}

void zPlayerCrank::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "CrankOut01", "Idle01", nullptr, nullptr, ActionChange, kActionStandardPriority, kActionStandardBlend,
                        AnimTran_Default, 0);
    // CrankFail01 has two rows to Idle01: a pushed stick can take the first, and the default row
    // below needs no input.
    AddActionTransition(table, "CrankFail01", "Idle01", anStickCheck, nullptr, ActionChange, kActionStandardPriority, kActionStandardBlend, 0,
                        0);
    AddActionTransition(table, "CrankFail01", "Idle01", nullptr, nullptr, ActionChange, kActionStandardPriority, kActionStandardBlend,
                        AnimTran_Default, 0);
    // The pattern covers all five crank states, since their names all begin with "Crank", so a hit
    // can interrupt any of them.
    for (uint32_t id : {zCommonActionID::Hit, zCommonActionID::HitLaunch}) manager->AddStandardTransitionsTo(id, table, "Crank*");
}

void zPlayerCrank::Begin() {
    zVYRNPlayer* p = Player();
    // A second pointer is kept because anGiveUp clears crankHold before End runs, and End still
    // needs the crank to lower megaDrop.
    theCrank = p->crankHold;
    p->zPlayerFlags |= kPlayerFlagNoSlopeGravity;
    timer = kWalkInTime;
    attached = false;
    if (p->frame) {
        p->frame->vel = {0.0f, 0.0f, 0.0f};
        p->frame->dpos = {0.0f, 0.0f, 0.0f};
    }
    // A speed left from an earlier crank would pass anStartCheck and turn the handle without a
    // shake.
    p->crankSpeed = 0.0f;
    p->SetProxyLayer(eNPCNoPlayerLayer);
    p->zPlayerFlags &= ~kPlayerFlagFloorReady;
    masher.Setup(p, kCrankPromptKind, kCrankPromptSwitchTime, false);
}

void zPlayerCrank::End() {
    zVYRNPlayer* p = Player();
    // This goes through theCrank, as crankHold may already be null by now.
    if (theCrank) --theCrank->megaDrop;
    p->interactionManager.StopCurrentInteraction();
    p->zPlayerFlags |= kPlayerFlagFloorReady;
    // After a give-up crankHold is null, and this test keeps the player from being released twice.
    if (p->crankHold) {
        p->crankHold->ReleasePlayer(p);
        p->crankHold = nullptr;
    }
    // Some of the checks have already restored the layer, but an exit by a hit passes through none
    // of them, so it is set here too.
    BackOnPlayerLayer();
}

void zPlayerCrank::BackOnPlayerLayer() { player->SetProxyLayer(ePlayerLayer); }

void zPlayerCrank::Move(xScene* scene, float dt, xEntFrame* frame) {
    zVYRNPlayer* p = Player();
    p->HandleMovement(scene, dt, frame);
    zCrank* crank = p->crankHold;
    if (!crank) return;
    // Once attached, the order matters: CheckRotate sets crankSpeed before PlayerUpdate, so the
    // crank works with this frame's speed. Without an input the crank is still updated and
    // crankSpeed keeps its last value.
    if (attached) {
        masher.UpdateAndRender(dt);
        zPlayerInput* input = p->playerInput;
        if (input) {
            p->UpdateStickFlick(input->GetStickMag(0, zPlayerInputNS::PADTYPE_GAME), dt);
            CheckRotate(input->GetStickDir(0, zPlayerInputNS::PADTYPE_GAME), dt);
        }
        crank->PlayerUpdate(p);
        return;
    }
    if (frame) WalkIn(dt, frame);
}

// Takes one step of the walk. The player counts as arrived when it has finished turning and is
// within kCrankArrived of the handle on both x and z, all in the same frame.
void zPlayerCrank::WalkIn(float dt, xEntFrame* frame) {
    zVYRNPlayer* p = Player();
    zCrank* crank = p->crankHold;
    timer -= dt;
    const xVec3 dir = crank->GetDir(p);
    // The turn gives attached its first value; the distance tests below can only take it back.
    attached = xEntTurnToFace(p, &dir, kWalkInTurnSpeed, dt);
    const xVec3 target = crank->GetPos(p);
    // The cap is the distance for this frame, 2.0 * 0.02 = 0.04 units at a dt of 0.02. The clamp
    // also makes the last step exactly as long as the gap, so the walk doesn't overshoot. In the
    // half second allowed, an axis can cover about 1 unit.
    const float most = kWalkInSpeed * dt;
    const float dx = target.x - frame->mat.pos.x;
    const float dz = target.z - frame->mat.pos.z;
    if (dx < -kCrankArrived || dx > kCrankArrived) {
        attached = false;
        frame->dpos.x = std::clamp(dx, -most, most);
        frame->mode |= kFrameDpos;
    }
    if (dz < -kCrankArrived || dz > kCrankArrived) {
        attached = false;
        frame->dpos.z = std::clamp(dz, -most, most);
        frame->mode |= kFrameDpos;
    }
    // Height isn't stepped like x and z; the player takes the handle's height at once.
    frame->mat.pos.y = target.y;
    // A character that has not arrived in time is stored where it stands.
    if (attached || timer <= 0.0f) {
        // Setting attached sends Move down its other branch from the next frame, so the player is
        // stored once for each Begin.
        crank->PlayerStore(p);
        attached = true;
    }
}

// The stick direction and dt are unused; the shake count alone sets the speed.
void zPlayerCrank::CheckRotate(const xVec2&, float) {
    zVYRNPlayer* p = Player();
    // For an AI player, or one without input, crankSpeed is left as it is.
    if (!attached || p->IsAI() || !p->playerInput) return;
    // This must be read before crankSpeed is overwritten, as the change between the two values is
    // what triggers the events.
    const bool wasTurning = p->crankSpeed > kTurningSpeed;
    const float shakes = static_cast<float>(p->playerInput->GetShakeCount(Zozu::ePad_Primary));
    // The speed grows with the count up to a cap: 2 shakes give 0.75 * 2 / 5 = 0.3, and 5 or more
    // give 0.75.
    p->crankSpeed = kFullSpeed * std::min(shakes / kFullSpeedShakes, 1.0f);
    const bool isTurning = p->crankSpeed > kTurningSpeed;
    zCrank* crank = p->crankHold;
    // Steady shaking sends nothing; events go out just on the frame in which turning starts or
    // stops.
    if (isTurning == wasTurning || !crank) return;
    const bool firstHandle = crank->playerA == p;
    // A change sends a pair, the general event first and then the one for the handle. If playerA
    // starts, that is kEventTurnStart followed by kEventTurnStartFirstHandle.
    const uint32_t events[2] = {isTurning ? kEventTurnStart : kEventTurnStop,
                                isTurning ? (firstHandle ? kEventTurnStartFirstHandle : kEventTurnStartOtherHandle)
                                          : (firstHandle ? kEventTurnStopFirstHandle : kEventTurnStopOtherHandle)};
    for (uint32_t event : events) zEntEvent(nullptr, 0, crank, event, nullptr, FE_YES);
}

void zPlayerCrank::Update(float dt) {
    zVYRNPlayerAction::Update(dt);
    const xAnimState* state = player->CurrentAnimState();
    xAnimPlay* play = player->ogModel ? player->ogModel->Anim : nullptr;
    // At full speed the animation runs at 2 * 0.75 = 1.5. The flag test leaves the speed of the
    // other states alone.
    if (state && (state->UserFlags & kTurningFlag) && play && play->NumSingle > 0) play->Single[0].CurrentSpeed = 2.0f * Player()->crankSpeed;
}

// Clearing the time instead of adding to it means that a stay on the crank isn't counted as a fall
// afterwards.
void zPlayerCrank::UpdateFall(float) { player->fallingTime = 0.0f; }

uint32_t zPlayerCrank::anCrankBegin(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->Player()->crankHold != nullptr;
}

uint32_t zPlayerCrank::anStartCheck(xAnimTransition*, xAnimSingle* single, void*) {
    const zPlayerCrank* a = CrankOf(single);
    // Begin zeroes crankSpeed and CheckRotate does nothing before the player is attached, so
    // shaking during the walk has no effect here.
    return a && a->Player()->crankHold && a->Player()->crankSpeed > kTurningSpeed;
}

uint32_t zPlayerCrank::anStopCheck(xAnimTransition*, xAnimSingle* single, void*) {
    const zPlayerCrank* a = CrankOf(single);
    if (!a || !a->Player()->crankHold) return false;
    const xAnimState* state = a->player->CurrentAnimState();
    // The negated test mirrors anStartCheck: a speed of exactly 0.01 counts as not turning in
    // both.
    return state && (state->UserFlags & kTurningFlag) && a->attached && !(a->Player()->crankSpeed > kTurningSpeed);
}

uint32_t zPlayerCrank::anTiltedOut(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerCrank* a = CrankOf(single);
    zCrank* crank = a ? a->Player()->crankHold : nullptr;
    if (!crank) return false;
    // The absolute value treats a tilt to either side alike. With a greatest tilt of 0.5, the
    // rumble begins at about 0.413 and the check passes at 0.5.
    const float tilt = std::fabs(crank->radsPlatformRotated);
    const float most = crank->GetMaxTilt();
    if (tilt >= most - kTiltWarning) a->Player()->Rumble(kCrankTiltRumble);
    if (tilt < most) return false;
    a->BackOnPlayerLayer();
    return true;
}

uint32_t zPlayerCrank::anGiveUp(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerCrank* a = CrankOf(single);
    zVYRNPlayer* p = a ? a->Player() : nullptr;
    if (!p || !p->crankHold || !p->playerInput || !p->playerInput->Pressed(zPlayerInputNS::GAMEACTION_ACTIVITY, false, true)) return false;
    p->crankHold->ReleasePlayer(p);
    // Clearing the pointer after the release tells End that there is nothing left to let go.
    p->crankHold = nullptr;
    a->BackOnPlayerLayer();
    return true;
}

uint32_t zPlayerCrank::anCrankDone(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerCrank* a = CrankOf(single);
    // Here a null crankHold is the passing case: the player is still in a crank state but no
    // longer has a crank.
    if (!a || a->Player()->crankHold) return false;
    a->BackOnPlayerLayer();
    return true;
}

uint32_t zPlayerCrank::anStickCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerCrank* a = CrankOf(single);
    zPlayerInput* input = a ? a->player->playerInput : nullptr;
    if (!a || !a->IsEnabled() || !input) return false;
    const xVec2 stick = input->GetStickDir(0, zPlayerInputNS::PADTYPE_GAME);
    // Any push counts, however slight, as no dead zone is applied at this point.
    return stick.x != 0.0f || stick.y != 0.0f;
}

void zCrankBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zVYRNPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    // The crank supplies the animation by character and state. If it has no package, the state's
    // present data stays.
    zAnimPackage* package = p->crankHold ? p->crankHold->GetAnimPackage(p->eName) : nullptr;
    if (package) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, kCrankVariation), 0);
}
