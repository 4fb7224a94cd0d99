/*
 * Drives a slide from the moment a slope is linked to the player until the character leaves it.
 * The states run from begin to wait, then idle once the partner slides too or cannot come, with a
 * detour for hits and an end state. Move decides from the state's flags whether the character may
 * move, and Steer turns stick input into braking and sideways motion before the slope carries the
 * character on. A person's slider leaves its brake and stick side in two statics, from which an
 * AI-driven slider steers. Begin and End bracket the changes made to the player, such as its lean
 * speed.
 */
#include "Engine/Game/zVYRNPlayerActionSlide.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSlope.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <algorithm>

// Steer writes these for a person and reads them for an AI-driven slider. Begin does not reset
// them, so they carry over from one slide to the next.
float zPlayerSlide::lastPlayerSlowDownRatio = 0.0f;
float zPlayerSlide::lastPlayersStickPos = 0.0f;

namespace {

constexpr uint32_t kSlideMovingStateFlags = zPlayerSlide::kSlopeMovesFlag | 0x400;
// Lacks kSlopeMovesFlag, so in the waiting state Move depends on the timer alone.
constexpr uint32_t kSlideWaitStateFlags = zPlayerSlide::kWaitingFlag | 0x400;
// The idle state also lets the lean write its blend space.
constexpr uint32_t kSlideIdleStateFlags = zPlayerSlide::kSlopeMovesFlag | 0x410;
constexpr float kSlideStartAcceleration = 10.0f;
constexpr float kSlideLeanBlendSpeed = 4.0f;
// Pulling the stick back brakes by up to this share; the brake tires while held and recovers.
constexpr float kBrakeShare = 0.7f;
// Shares of the meter per second: a fresh brake is worn out after about 3.3 s of pulling, and a
// worn one is fresh again after 2.5 s.
constexpr float kBrakeTiring = 0.3f;
constexpr float kBrakeRecovery = 0.4f;
// An AI-driven slider drifts toward the person's slider by this share of the side it lies on.
constexpr float kAIDriftShare = 0.2f;
// A squared length, equal to a distance of 0.00001, below which a direction is not normalized.
constexpr float kNoDirectionSq = 1e-10f;
// The package's blob for a state, its left variation.
constexpr int kSlideVariation = 0;

// Returns the first match in list order and ignores later ones, or null when nobody has the name.
zVYRNPlayer* FirstListed(ePlayerName name) {
    zVYRNPlayer* found = nullptr;
    globals.players.ForEach([&](zPlayer* p) {
        if (!found && p->eName == name) found = static_cast<zVYRNPlayer*>(p);
    });
    return found;
}

bool Slides(zPlayer* p) { return p && p->actionManager.GetCurrentActionID() == zVYRNActionID::Slide; }

// Whether the slider waits for nobody: only the old man and the boy slide as a pair, and the partner
// must be in the scene and shown to come.
bool NoPartnerCanJoin(const zVYRNPlayer* p) {
    ePlayerName partnerName;
    if (p->eName == PLAYER_OSRIC) partnerName = PLAYER_JORY;
    else if (p->eName == PLAYER_JORY) partnerName = PLAYER_OSRIC;
    else return true;
    const zVYRNPlayer* partner = FirstListed(partnerName);
    return !partner || partner->hidden;
}

// A player without input reads as a centred stick.
xVec2 Stick(zPlayer* p) { return p->playerInput ? p->playerInput->GetStickOffset(0, zPlayerInputNS::PADTYPE_GAME) : xVec2{0.0f, 0.0f}; }

// The character's right, laid into the floor: n x (right x n).
xVec3 FloorRight(zVYRNPlayer* p) {
    // The two cross products remove the part of the right vector that points along the normal.
    // With right (1, 0, 0) and normal (0.6, 0.8, 0) the result is (0.64, -0.48, 0). It is not
    // normalized: its length here is 0.8, so sideways steps shorten as the floor tilts to the
    // side.
    const xVec3 n = *p->GetFloorNormal();
    xVec3 across;
    across.cross(p->frame->mat.right, n);
    xVec3 r;
    r.cross(n, across);
    return r;
}

// Moves by at most the given step and stops exactly on the target: from 1.0 toward 0.3 with a step
// of 0.01 it gives 0.99, and from 0.305 it gives 0.3. The step must not be negative.
float Toward(float value, float target, float most) {
    return value < target ? std::min(value + most, target) : std::max(value - most, target);
}

} // namespace

// The action has to prove itself a game-level one before its id is compared, since the downcast
// relies on both.
zPlayerSlide* zPlayerSlide::CurrentOf(zPlayer* p) {
    zPlayerAction* current = p ? p->actionManager.currentAction : nullptr;
    zCommonPlayerAction* common = current ? current->AsCommonAction() : nullptr;
    // The only game-level action of the id is the slide.
    return common && common->AsVYRNAction() && current->GetID() == zVYRNActionID::Slide ? static_cast<zPlayerSlide*>(current) : nullptr;
}

// Finds the slide through the state that owns it, so the transition tests work on that instance
// rather than on whatever action is current.
zPlayerSlide* zPlayerSlide::SlideOf(const xAnimState* state) {
    zVYRNPlayerAction* action = StateVYRNAction(state);
    return action && action->GetID() == zVYRNActionID::Slide ? static_cast<zPlayerSlide*>(action) : nullptr;
}

void zPlayerSlide::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                      uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "SlideBegin01", anSlideCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerSlide::AddStates(xAnimTable* table) {
    auto add = [this, table](const char* name, uint32_t endMode, uint32_t userFlags) {
        NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zSlideBE, nullptr, nullptr, nullptr, 0);
    };
    add("SlideBegin01", AnimState_EndTransition, kSlideMovingStateFlags);
    add("SlideWait01", AnimState_EndLoop, kSlideWaitStateFlags);
    add("SlideIdle01", AnimState_EndLoop, kSlideIdleStateFlags);
    add("SlideEnd01", AnimState_EndTransition, kSlideMovingStateFlags);
    add("SlideHit01", AnimState_EndTransition, kSlideMovingStateFlags);
}

// The begin state passes to the wait without a test, and the wait is where a pair is gathered.
// Hits are tested from the idle state alone, so one taken while waiting stays pending until the
// idle is reached. The hit state has no exit test of its own and returns to the idle, which then
// notices that the slope has been left.
void zPlayerSlide::AddInternalTransitions(xAnimTable* table) {
    zPlayerActionNewInternalTransition(table, "SlideBegin01", "SlideWait01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalTransition(table, "SlideWait01", "SlideIdle01", anBothSlidingCheck, nullptr, 0);
    zPlayerActionNewInternalTransition(table, "SlideIdle01", "SlideEnd01", anSlideExitCheck, nullptr, 0);
    zPlayerActionNewInternalTransition(table, "SlideEnd01", "Idle01", nullptr, nullptr, AnimTran_Default);
    zPlayerActionNewInternalTransition(table, "SlideWait01", "SlideEnd01", anSlideExitCheck, nullptr, 0);
    zPlayerActionNewInternalTransition(table, "SlideIdle01", "SlideHit01", anSlideHitCheck, nullptr, 0);
    zPlayerActionNewInternalTransition(table, "SlideHit01", "SlideIdle01", nullptr, nullptr, AnimTran_Default);
}

void zPlayerSlide::AddActionTransitions(xAnimTable* table) {
    manager->AddDefaultTransitionsTo(zCommonActionID::Idle, table, "SlideEnd01");
    manager->AddStandardTransitionsTo(zVYRNActionID::Swim, table, "Slide*");
    manager->AddTransitionsTo(zVYRNActionID::Fainted, table, "Slide*", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                              DefaultAction);
}

// The order matters: the link is checked for null first, and the position is tested only against a
// slope that is usable.
bool zPlayerSlide::OnSlope() const {
    const zSlope* slope = Player()->slideSurface;
    return slope && slope->Usable() && slope->Contains(zSlopeTestPosition(player));
}

void zPlayerSlide::Begin() {
    zVYRNPlayer* p = Player();
    // Saved before it is overwritten on the next line, because End restores the player's lean
    // speed from here.
    RestoreLeanValue = p->leanBlendSpeed;
    p->leanBlendSpeed = kSlideLeanBlendSpeed;
    ForwardAcceleration = kSlideStartAcceleration;
    ForwardSpeed = LeftRightSpeed = actualLeftRightSpeed = 0.0f;
    CurrentSpeedMult = 1.0f;
    lastStickPos = 0;
    SlowDownMeter = 0.0f;
    PlayersTakeHit = false;
    WaitingButSlidingTimer = kWaitingButSlidingTime;

    const zPlayerContainer& listed = globals.players;
    // Looks at the first two listed players at most. An empty entry or a missing second player
    // leaves this true, so a person alone in the list never triggers the request below.
    bool bothHuman = true;
    for (int i = 0; i < 2 && i < listed.numPlayers; ++i)
        if (listed.playerArray[i] && listed.playerArray[i]->IsAI()) bothHuman = false;
    const uint32_t scene = globals.sceneCur ? globals.sceneCur->sceneID : 0;
    const bool opensWithSlide = scene == zSceneIdOf("JUA3") || scene == zSceneIdOf("CVA3");
    // Asked only from the NotSliding stage, so a slide that begins at any later stage leaves the
    // choice alone.
    if (zVYRNPlayer::slidePlayerLock == zVYRNPlayer::NotSliding && opensWithSlide && !bothHuman)
        zVYRNPlayer::SetSlidePlayerLock(zVYRNPlayer::SetSlidingMsg);
}

void zPlayerSlide::End() {
    zVYRNPlayer* p = Player();
    p->currentHitType = eHitType_None;
    p->fallingTime = 0.0f;
    p->slideCooldown = kCooldown;
    // Unlinking makes anSlideCheck fail, so the slide cannot start again until a slope links the
    // player anew.
    p->slideSurface = nullptr;
    p->leanBlendSpeed = RestoreLeanValue;
    p->interactionManager.StopCurrentInteraction();
    // Velocity gathered during the slide is dropped here rather than carried into the next action.
    p->accumulatedExternalVelocity = {0.0f, 0.0f, 0.0f};
    // Only a choice that has reached Sliding moves on to its exit, and not while the player's
    // switch lock holds.
    if (zVYRNPlayer::slidePlayerLock == zVYRNPlayer::Sliding && !p->IsSwitchLock()) zVYRNPlayer::SetSlidePlayerLock(zVYRNPlayer::ExitingSlide);
}

// Adds one frame of steering to the frame's displacement and has the slope carry the player. The
// caller must have checked that a slope is linked, because it is used here without a test.
float zPlayerSlide::Steer(float dt, xEntFrame* frame) {
    zVYRNPlayer* p = Player();
    float slowRatio, stickPos;
    xVec3 lateral;
    const xVec3 r = FloorRight(p);
    if (!p->IsAI()) {
        const xVec2 stick = Stick(p);
        // Only a stick pulled back brakes, and the brake weakens as the meter fills. Fully back
        // with the meter at 0.5, the ratio is 0.7 * 0.5 = 0.35, so the speed heads for 0.65 of
        // normal. The meter fills at the same rate however far the stick is pulled.
        const float brake = kBrakeShare * std::max(-stick.y, 0.0f);
        SlowDownMeter = brake > 0.0f ? std::min(SlowDownMeter + kBrakeTiring * dt, 1.0f) : std::max(SlowDownMeter - kBrakeRecovery * dt, 0.0f);
        slowRatio = brake * (1.0f - SlowDownMeter);
        lastPlayerSlowDownRatio = slowRatio;
        stickPos = lastPlayersStickPos = stick.x;
        float speed = 0.0f;
        // An exact comparison: any other reading, however small, counts as a push and sets the
        // remembered side. Before the first push there is no side and so no drift.
        if (stick.x == 0.0f) {
            // Released, the slider keeps drifting toward the side last pushed.
            speed = lastStickPos == 1 ? -minAccel : lastStickPos == 2 ? minAccel : 0.0f;
        } else {
            lastStickPos = stick.x < 0.0f ? 1 : 2;
            speed = stick.x * maxAccel;
        }
        LeftRightSpeed = actualLeftRightSpeed = speed;
        // The sign is negative because a positive stick x moves the character against the floor's
        // right vector. A full push for 0.02 s gives -5 * 0.02 = -0.1 along it.
        lateral = xVec3Scaled(r, -speed * dt);
    } else {
        slowRatio = lastPlayerSlowDownRatio;
        stickPos = lastPlayersStickPos;
        const zPlayer* human = GetActiveHumanPlayer(p);
        xVec3 toHuman = human ? xVec3Difference(human->frame ? human->frame->mat.pos : human->Position(), frame->mat.pos) : xVec3{};
        // With no person to follow, or one at the same place, the vector stays near zero and there
        // is next to no drift.
        if (toHuman.length2() >= kNoDirectionSq) toHuman = xVec3Scaled(toHuman, 1.0f / toHuman.length());
        // Here the sign stays positive: the dot product already tells on which side of the right
        // vector the person lies.
        lateral = xVec3Scaled(r, kAIDriftShare * xVec3Dot(toHuman, p->frame->mat.right));
    }
    // The multiplier follows the brake gradually, by 0.5 a second: at 0.02 s a frame it falls from
    // 1 to 0.99 on the first braking frame. It is updated before use, so the sideways step and the
    // slope's carry share the same value.
    CurrentSpeedMult = Toward(CurrentSpeedMult, 1.0f - slowRatio, speedMultRate * dt);
    frame->dpos = xVec3Sum(frame->dpos, {lateral.x * CurrentSpeedMult, lateral.y, lateral.z * CurrentSpeedMult});
    frame->mode |= kFrameDpos;
    p->slideSurface->MovePlayerDownSlope(dt, p, CurrentSpeedMult);
    return stickPos;
}

// Two states of affairs permit movement: a state flagged as slope-driven while the character is on
// the slope, or the waiting state while its timer lasts. Everything after the gate, the lean
// included, is skipped otherwise.
void zPlayerSlide::Move(xScene* scene, float dt, xEntFrame* frame) {
    zVYRNPlayer* p = Player();
    if (!frame || !p->frame) return;
    const xAnimState* state = p->CurrentAnimState();
    const uint32_t flags = state ? state->UserFlags : 0;
    bool allow = (flags & kSlopeMovesFlag) && OnSlope();
    // The character glides on for the first second of waiting, about 50 frames at 0.02 s, and this
    // does not ask whether it is still on the slope.
    if ((flags & kWaitingFlag) && WaitingButSlidingTimer > 0.0f) {
        WaitingButSlidingTimer -= dt;
        allow = true;
    }
    // Held still: a slider that waits for its partner does not move, not even by gravity.
    if (!allow) return;

    // The waiting timer can permit movement with no slope linked, so steering is skipped then
    // while the common movement below still runs.
    const float stickPos = p->slideSurface ? Steer(dt, frame) : 0.0f;
    // Naming the base class runs the common player's version even if the game's player class
    // overrides it.
    p->zCommonPlayer::HandleMovement(scene, dt, frame);
    // Axis 0 is centred on 1, so a stick from -1 to 1 gives 0 to 2. Axis 1 takes just the backward
    // pull, from 0 to 1.
    p->UpdateLean(dt, leanValue + stickPos, 0);
    p->UpdateLean(dt, std::clamp(-Stick(p).y, 0.0f, 1.0f), 1);
    p->GoodPosUpdate(dt);
}

uint32_t zPlayerSlide::anSlideCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->Player()->slideSurface != nullptr;
}

// The partnerless case is answered first, because the pair test below needs both characters to be
// listed and sliding. A character absent from the list counts as not sliding.
uint32_t zPlayerSlide::anBothSlidingCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerSlide* a = single ? SlideOf(single->State) : nullptr;
    if (!a || !a->IsEnabled()) return false;
    // A slider whose partner cannot come would wait, held still, for ever: it slides on alone.
    if (NoPartnerCanJoin(a->Player())) return true;
    return Slides(FirstListed(PLAYER_OSRIC)) && Slides(FirstListed(PLAYER_JORY));
}

uint32_t zPlayerSlide::anSlideExitCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerSlide* a = single ? SlideOf(single->State) : nullptr;
    return a && a->IsEnabled() && !a->OnSlope();
}

// The test has a side effect: passing it uses the hit up, so one hit plays the hit state once. A
// disabled action returns before that and keeps the hit pending.
uint32_t zPlayerSlide::anSlideHitCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerSlide* a = single ? SlideOf(single->State) : nullptr;
    if (!a || !a->IsEnabled() || !a->PlayersTakeHit) return false;
    a->PlayersTakeHit = false;
    return true;
}

// Takes the package from the linked slope rather than from an interaction. If the link is gone or
// the slope has no package for this character, the state keeps its present data.
void zSlideBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zVYRNPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    zAnimPackage* package = p->slideSurface ? p->slideSurface->GetAnimPackage(p->eName) : nullptr;
    if (package) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, kSlideVariation), 0);
}
