/*
 * Runs the swim as a set of animation states whose transition checks do much of the work. Begin
 * resets the shared player fields, Move draws the prompts and times the boost, and the static
 * checks read those results to choose the next state. Some checks also change state: starting or
 * ending a boost resets paddleTime, and ExitCheck can release the old man from the dog. The fields
 * timeInWater, bodyOfWater and guideDog link these parts, so a change to when one is cleared
 * affects both the exits and End.
 */
#include "Engine/Game/zVYRNPlayerActionSwim.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xHavokPhysicsObject.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zPlayerSwitcher.h"
#include "Engine/Game/zSwim.h"
#include "Engine/Game/zVYRNPlayerActionHit.h"

#include <cmath>

namespace {

constexpr uint8_t kSwimContext = 19;
// The swim's own transitions win over the standard exits into other actions.
constexpr uint16_t kSwimInternalPriority = 1100;

// User flags of the swim states.
constexpr uint32_t kSwimSideVariations = 0x8000;
constexpr uint32_t kSwimFast = 0x10000;
// The old man's states in which the dog's icon calls the dog over to hold him up.
constexpr uint32_t kSwimCallsDog = 0x40000;

// A stick component this small counts as still.
constexpr float kSwimStill = 0.00001f;
// The old man's first moments in the water.
constexpr float kSwimOldManFreedom = 0.3f;
// Begin puts this into the old man's timeInWater, and ExitCheck refuses to release him from the
// dog while that timer is above zero.
constexpr float kSwimContactTime = 0.2f;
// The boost prompt: its kind and the seconds between its icon flips.
constexpr int kSwimPromptKind = 1;
constexpr float kSwimPromptSwitchTime = 0.1f;
// The dog's icon over the old man's head.
constexpr float kSwimDogIconRise = 2.5f;
constexpr float kSwimDogIconScale = 1.5f;
constexpr float kSwimDogIconOuterRadius = 10.0f;
// After a swim the dog shakes the water off 1 to 4 seconds later.
constexpr float kSwimDogShakeDelay = 1.0f, kSwimDogShakeSpread = 3.0f;
// The layer the old man's proxy takes when the dog lets him go at the water's edge.
constexpr int kSwimReleasedLayer = 17;
// The swim control turns lastAngle to this when the stick is pushed forward in "SwimEnd01".
constexpr float kSwimReleaseAngle = 1.0f;

uint32_t SwimAnimFlags(const zPlayer* p) {
    const xAnimState* state = p->CurrentAnimState();
    return state ? state->UserFlags : 0;
}

// The cast goes down one class at a time so that the compiler can adjust the pointer at each base;
// casting the raw object pointer straight to the player class would skip that.
zVYRNPlayer* SwimPlayer(xEffectAttachIntf* attach) { return static_cast<zVYRNPlayer*>(static_cast<zPlayer*>(attach)); }

// The dog lets the old man go and rebuilds its shape.
void SwimDogDrops(zOsricPlayer* oldMan) {
    // The operation is a function pointer that may be unset. It needs guideDog, so callers must
    // clear that field only after this call.
    if (zOsricPlayer::dogOperations.dropDeadWeight) zOsricPlayer::dogOperations.dropDeadWeight(oldMan->guideDog, true);
}

} // namespace

// Looks at the action being left first and at the one being entered second, so one lookup serves
// transitions inside the swim and those into it. The ID is tested before the downcast, and the
// result is null when neither side is the swim.
zPlayerSwim* zPlayerSwim::SwimOf(const xAnimTransition* transition, const xAnimSingle* single) {
    zVYRNPlayerAction* a = SourceVYRNAction(single);
    if (!a || a->GetID() != zVYRNActionID::Swim) a = DestinationVYRNAction(transition);
    return a && a->GetID() == zVYRNActionID::Swim ? static_cast<zPlayerSwim*>(a) : nullptr;
}

void zPlayerSwim::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                     uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "SwimBegin01", anSwimCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerSwim::AddStates(xAnimTable* table) {
    struct Row {
        const char* name;
        uint32_t endMode, userFlags;
        float speed;
    };
    // The user flags are sums of the bits above. For example 0x48010 holds 0x40000 (calls the dog)
    // and 0x8000 (side variations), while 0x50010 holds 0x40000 and 0x10000 (fast), which is the
    // bit that makes Move count the boost time.
    static constexpr Row kRows[] = {
        {"SwimBegin01", AnimState_EndTransition, 0x40000, 1.0f}, {"SwimIdle01", AnimState_EndLoop, 0x40000, 1.0f},
        {"SwimMove01", AnimState_EndLoop, 0x48010, 1.0f},        {"SwimMoveFast01", AnimState_EndLoop, 0x50010, 2.0f},
        {"SwimEnd01", AnimState_EndTransition, 0x4000, 1.0f},    {"SwimSummon01", AnimState_EndTransition, 0, 1.0f},
        {"SwimStart01", AnimState_EndTransition, 0, 1.0f},       {"SwimStop01", AnimState_EndTransition, 0, 1.0f},
        {"SwimGrab01", AnimState_EndTransition, 0x20000, 1.0f},  {"SwimHold01", AnimState_EndLoop, 0, 1.0f},
        {"SwimStruggle01", AnimState_EndTransition, 0, 1.0f},
    };
    for (const Row& r : kRows)
        NewState(table, r.name, r.endMode, r.userFlags, r.speed, nullptr, nullptr, 0.0f, nullptr, zSwimBE, nullptr, nullptr, nullptr, 0);
}

void zPlayerSwim::AddInternalTransitions(xAnimTable* table) {
    struct Row {
        const char* from;
        const char* to;
        xAnimTransitionCB check; ///< none: taken when the source's animation ends
    };
    // The start and stop states each have two ways out to the same target. The old man's check
    // passes at once, so he leaves without waiting for the clip, while the row without a check
    // lets the other characters play it to the end.
    static constexpr Row kRows[] = {
        {"SwimBegin01", "SwimIdle01", nullptr},
        {"SwimStop01", "SwimIdle01", anIsOsricCheck},
        {"SwimStart01", "SwimMove01", anIsOsricCheck},
        {"SwimStop01", "SwimIdle01", nullptr},
        {"SwimStart01", "SwimMove01", nullptr},
        {"SwimIdle01", "SwimStruggle01", anSplashCheck},
        {"SwimMove01", "SwimStruggle01", anSplashCheck},
        {"SwimStruggle01", "SwimIdle01", nullptr},
        {"SwimMove01", "SwimStop01", anNotMovingCheck},
        {"SwimMove01", "SwimMoveFast01", anStartPaddleCheck},
        {"SwimMoveFast01", "SwimMove01", anNoPaddleCheck},
        {"SwimMoveFast01", "SwimStop01", anNotMovingCheck},
        {"SwimIdle01", "SwimStart01", anMovingCheck},
        {"SwimIdle01", "SwimGrab01", anGrabCheck},
        {"SwimGrab01", "SwimHold01", nullptr},
        {"SwimHold01", "SwimEnd01", anExitCheck},
        {"SwimMove01", "SwimEnd01", anExitCheck},
        {"SwimMoveFast01", "SwimEnd01", anExitCheck},
        {"SwimIdle01", "SwimEnd01", anExitCheck},
    };
    // The flag follows from the check: a row without one gets AnimTran_Default and waits for the
    // end of its clip, while a row with one gets 0 and depends on the check alone.
    for (const Row& r : kRows)
        xAnimTableNewTransition(table, r.from, r.to, r.check, nullptr, nullptr, r.check ? 0 : AnimTran_Default, 0, 0.0f, 0.0f,
                                kSwimInternalPriority, 0, kActionStandardBlend, nullptr);
}

void zPlayerSwim::AddActionTransitions(xAnimTable* table) {
    auto add = [table](const char* from, const char* to, xAnimTransitionCB check, uint32_t flags) {
        AddActionTransition(table, from, to, check, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, flags, 0);
    };
    // The pattern "Swim*" covers the swim states by their common prefix, so a new state needs that
    // prefix to be open to hits and fainting.
    add("Swim*", "HitSwimming01", zVYRNPlayerHit::anSwimCheck, 0);
    add("Swim*", "HitSwimShockIn", zVYRNPlayerHit::anSwimShockCheck, 0);
    manager->AddStandardTransitionsTo(zVYRNActionID::Fainted, table, "Swim*");
    // Two exits to the same state: the check can let a character go before the clip is over, and
    // the default exit below catches whoever is still in it at the end.
    add("SwimEnd01", "Idle01", anReleaseCheck, 0);
    add("SwimEnd01", "Idle01", nullptr, AnimTran_Default);
}

// A player without an input object counts as not controlled by a person, so no boost prompt is
// shown.
bool zPlayerSwim::HumanControlled() const {
    return player->playerInput && player->playerInput->GetOwnerType() == zPlayerInputNS::OWNER_HUMAN;
}

void zPlayerSwim::PrepareBoostPrompt() {
    masher.Setup(Player(), kSwimPromptKind, kSwimPromptSwitchTime, false);
    iconRendered = true;
}

void zPlayerSwim::Begin() {
    zVYRNPlayer* p = Player();
    p->SetTurnRate(kSwimTurnRate);
    if (p->frame) p->frame->vel.x = p->frame->vel.z = 0.0f;
    // anReleaseCheck compares this field with a threshold, so a value left from before the swim
    // could end "SwimEnd01" too early.
    p->lastAngle = 0.0f;
    p->hitBoostButton = false;
    if (p->eName == PLAYER_OSRIC) {
        auto* oldMan = static_cast<zOsricPlayer*>(p);
        // The old man may be attached at once only if he has no summon. If the summon exists but
        // is hidden, the summon event is fired instead, and if it is already visible the flag
        // simply stays false here.
        oldMan->readyToAttachToBosk = false;
        oldMan->freedomInWaterTime = kSwimOldManFreedom;
        oldMan->timeInWater = kSwimContactTime;
        if (!oldMan->summon) oldMan->readyToAttachToBosk = true;
        else if (oldMan->summon->hidden) oldMan->SummonEventFired(false, nullptr);
        // The boost prompt below is not for the old man, whose paddle check is refused in
        // anStartPaddleCheck.
        return;
    }
    if (HumanControlled()) PrepareBoostPrompt();
    else iconRendered = false;
}

void zPlayerSwim::Setup() {
    const xVec3 origin{0.0f, 0.0f, 0.0f};
    // The origin is only a placeholder position; Move overwrites it with the old man's position
    // before each draw.
    iconBosk.Setup(xStrHash("use_bosk_reference"), &origin, kSwimDogIconScale, kSwimDogIconOuterRadius, 0.0f);
}

void zPlayerSwim::Move(xScene* scene, float dt, xEntFrame* frame) {
    zVYRNPlayer* p = Player();
    const uint32_t flags = SwimAnimFlags(p);
    if (p->eName == PLAYER_OSRIC) {
        if ((flags & kSwimCallsDog) && p->frame) {
            iconBosk.pos = p->frame->mat.pos;
            iconBosk.pos.y += kSwimDogIconRise;
            iconBosk.UpdateAndRender(dt);
        }
    } else {
        if (iconRendered) {
            if (!HumanControlled()) iconRendered = false;
            else masher.UpdateAndRender(dt);
        } else if (HumanControlled()) {
            // Control has just passed to a person: the prompt is prepared now and first drawn by
            // the next Move.
            PrepareBoostPrompt();
        }
    }
    if (flags & kSwimFast) {
        // Time counts only while the current state carries the fast flag; anNoPaddleCheck compares
        // the sum with the boost length.
        paddleTime += dt;
        // The choice that started the boost is not a second one.
        const bool chosenAgain = manager->contextManager.IsNavigation(kSwimContext) && !boostJustChosen;
        // The renewal is remembered rather than acted on, because the choice can come at any
        // moment of the boost while anNoPaddleCheck uses it only when the time has run out.
        if (!p->hitBoostButton && chosenAgain) p->hitBoostButton = true;
    }
    // Cleared on every Move, fast or not, so it masks the choice for one update only.
    boostJustChosen = false;
    p->DefaultMove(scene, dt, frame);
}

void zPlayerSwim::End() {
    zVYRNPlayer* p = Player();
    // The flag is tested and cleared first, so the event is sent once, and not at all if something
    // else has already taken the player out of the water.
    if (p->inWater) {
        p->inWater = false;
        zEntEvent(nullptr, 0, p, kEventLeftWater, nullptr, FE_NO);
    }
    p->RestoreTurnRate();
    p->bodyOfWater = nullptr;
    p->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    p->fallingTime = 0.0f;
    if (p->eName == PLAYER_BOSK) {
        // Dividing by 2 to the 32nd scales the random integer to a fraction. A fraction of 0.5
        // gives 1 + 3 * 0.5 = 2.5 seconds on the dog's timer.
        const float r = static_cast<float>(static_cast<double>(xrand_GenRandInt32()) / 4294967296.0);
        p->timeInWater = kSwimDogShakeDelay + kSwimDogShakeSpread * r;
    }
    // A light hit interrupts the swim without ending the hold, so the layer, the dog and the
    // current interaction are all left as they are in that case.
    const bool lightHit = p->currentHitType == eHitType_Light;
    if (p->eName == PLAYER_OSRIC) {
        auto* oldMan = static_cast<zOsricPlayer*>(p);
        oldMan->boskAttachWait = 0.0f;
        if (!lightHit) {
            oldMan->SetProxyLayer(ePlayerLayer);
            if (oldMan->guideDog) {
                // The drop reads guideDog, so it has to come before the field is cleared below. If
                // ExitCheck has already released him, guideDog is null and there is no second
                // drop.
                SwimDogDrops(oldMan);
                oldMan->uCommonPlayerFlags &= ~kCommonNoDamage;
            }
            oldMan->guideDog = nullptr;
            zPlayerSwitcher::Update(0.0f, zPlayerSwitcher::kDogToOldMan);
        }
    }
    if (!lightHit) p->interactionManager.StopCurrentInteraction();
}

// Answers whether the swim may end, but also releases the old man when the dog is holding him, so
// it is not a plain query. Asking again after a release still gives true: guideDog is then null,
// and the last line finds the timer already at or below zero.
bool zPlayerSwim::ExitCheck() {
    zVYRNPlayer* p = Player();
    if (p->eName == PLAYER_OSRIC) {
        auto* oldMan = static_cast<zOsricPlayer*>(p);
        if (oldMan->summon && oldMan->guideDog) {
            if (oldMan->timeInWater > 0.0f) return false;
            oldMan->SetProxyLayer(kSwimReleasedLayer);
            SwimDogDrops(oldMan);
            oldMan->guideDog = nullptr;
            zPlayerSwitcher::Update(0.0f, zPlayerSwitcher::kDogToOldMan);
            oldMan->uCommonPlayerFlags &= ~kCommonNoDamage;
            return true;
        }
    }
    return p->timeInWater <= 0.0f || !p->bodyOfWater;
}

uint32_t zPlayerSwim::anSwimCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->Player()->bodyOfWater;
}

uint32_t zPlayerSwim::anIsOsricCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerSwim* a = SwimOf(transition, single);
    return a && a->Player()->eName == PLAYER_OSRIC;
}

// The same context action that boosts the other characters makes the old man splash.
uint32_t zPlayerSwim::anSplashCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerSwim* a = SwimOf(transition, single);
    return a && a->Player()->eName == PLAYER_OSRIC && a->manager->contextManager.IsNavigation(kSwimContext);
}

// A missing input means no movement here, while anNotMovingCheck treats it as a stick at rest. A
// swimmer who loses his input therefore comes to a stop and stays idle.
uint32_t zPlayerSwim::anMovingCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerSwim* a = SwimOf(transition, single);
    zPlayerInput* input = a ? a->player->playerInput : nullptr;
    if (!input) return 0;
    const xVec2 stick = input->GetStickDir(0, zPlayerInputNS::PADTYPE_GAME);
    return stick.x != 0.0f || stick.y != 0.0f;
}

uint32_t zPlayerSwim::anNotMovingCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerSwim* a = SwimOf(transition, single);
    if (!a) return 0;
    zPlayerInput* input = a->player->playerInput;
    const xVec2 stick = input ? input->GetStickDir(0, zPlayerInputNS::PADTYPE_GAME) : xVec2{0.0f, 0.0f};
    // Both axes must be within the tolerance, so a push along one axis alone keeps the swimmer
    // moving.
    return std::fabs(stick.x) <= kSwimStill && std::fabs(stick.y) <= kSwimStill;
}

uint32_t zPlayerSwim::anStartPaddleCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerSwim* a = SwimOf(transition, single);
    if (!a || a->Player()->eName == PLAYER_OSRIC || !a->manager->contextManager.IsNavigation(kSwimContext)) return 0;
    // These writes belong to taking the transition: the timer must start from zero, and the flag
    // stops the next Move from counting this same choice as a renewal.
    a->paddleTime = 0.0f;
    a->boostJustChosen = true;
    return 1;
}

// True ends the boost. With a boost time of 0.3, a paddleTime of 0.2 keeps it going; at 0.31 the
// timer returns to zero and the boost ends, unless hitBoostButton was set, which is then used up
// to buy one more full period. Losing the water volume ends it at once.
uint32_t zPlayerSwim::anNoPaddleCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerSwim* a = SwimOf(transition, single);
    if (!a) return 0;
    zVYRNPlayer* p = a->Player();
    if (!p->bodyOfWater) return 1;
    if (a->paddleTime < zSwim::GetSwimBoostTime()) return 0;
    a->paddleTime = 0.0f;
    if (!p->hitBoostButton) return 1;
    p->hitBoostButton = false;
    return 0;
}

uint32_t zPlayerSwim::anGrabCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerSwim* a = SwimOf(transition, single);
    return a && a->Player()->eName == PLAYER_OSRIC && static_cast<zOsricPlayer*>(a->Player())->guideDog;
}

uint32_t zPlayerSwim::anExitCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zPlayerSwim* a = SwimOf(transition, single);
    return a && a->ExitCheck();
}

uint32_t zPlayerSwim::anReleaseCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* idle = DestinationVYRNAction(transition);
    if (!idle || !idle->IsEnabled()) return 0;
    // The player is reached through the idle action being entered, so this check works without
    // looking up the swim.
    const zVYRNPlayer* p = idle->Player();
    switch (p->eName) {
    // The dog never leaves early; he plays the whole clip and takes the default exit.
    case PLAYER_BOSK: return 0;
    case PLAYER_JORY: return 1;
    default:
        // The old man and the bird step out as soon as they rise, or once the stick pushes on.
        if (p->frame && p->frame->dpos.y != 0.0f) return 1;
        return p->lastAngle > kSwimReleaseAngle;
    }
}

void zSwimBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    zVYRNPlayer* p = SwimPlayer(static_cast<xEffectAttachIntf*>(object));
    zAnimPackage* package = p->bodyOfWater ? p->bodyOfWater->GetAnimPackage(p->eName) : nullptr;
    // Without a water volume or a package for the character, the state keeps the data it has.
    if (!package) return;
    xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, 0), 0);
    if ((SwimAnimFlags(p) & (kSwimSideVariations | kSwimFast)) && p->eName != PLAYER_OSRIC) {
        // Slots 1 and 2 take the variations of the same numbers beside the main clip in slot 0.
        // The old man is left with slot 0 alone.
        xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, 1), 1);
        xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, 2), 2);
    }
}
