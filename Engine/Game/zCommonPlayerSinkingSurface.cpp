/*
 * Runs a character's time in a sinking surface as a set of animation states, with static tests on
 * one shared action object deciding the changes between them. Begin settles the surface level and
 * the starting flags; after that the tests read isMoving, isFalling and jumpTimer to choose
 * between idle, walk, jump, fall and drowning. Two of the tests also write: anFallCheck raises
 * isFalling, and anLandCheck clears it together with the timer, so running them changes what the
 * other tests see. The player must be linked to a surface before entry, and End drops that link.
 */
#include "Engine/Game/zCommonPlayerSinkingSurface.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zSinkingSurface.h"
#include "Engine/Game/zSlope.h"
#include "Engine/Game/zVYRNPlayer.h"

namespace {

// The package's blob for a state, its first variation.
constexpr int kSinkingVariation = -1;

zCommonPlayerSinkingSurface* SinkingOfState(const xAnimState* state) {
    // The ID is compared before the downcast, so a state of another action gives null instead of a
    // wrongly typed pointer.
    zVYRNPlayerAction* action = zVYRNPlayerAction::StateVYRNAction(state);
    return action && action->GetID() == zVYRNActionID::SinkingSurface ? static_cast<zCommonPlayerSinkingSurface*>(action) : nullptr;
}

// The sinking action a test belongs to: the one playing the source state, else the destination's.
zCommonPlayerSinkingSurface* SinkingOf(const xAnimTransition* transition, const xAnimSingle* single) {
    // The source goes first because on the way out, say from Sinking_Walk01 to a run state, only
    // the source belongs to the sinking action.
    if (zCommonPlayerSinkingSurface* a = single ? SinkingOfState(single->State) : nullptr) return a;
    return transition ? SinkingOfState(transition->Dest) : nullptr;
}

// Begin, anFallCheck and anLandCheck all take the height from here, so the level and what is
// compared with it come from the same point.
float FrameY(const zPlayer* p) { return p->frame ? p->frame->mat.pos.y : p->Position().y; }

} // namespace

zCommonPlayerSinkingSurface* zCommonPlayerSinkingSurface::CurrentOf(zPlayer* p) {
    zPlayerAction* current = p ? p->actionManager.currentAction : nullptr;
    zCommonPlayerAction* common = current ? current->AsCommonAction() : nullptr;
    // The only game-level action of the id is the sinking one.
    return common && common->AsVYRNAction() && current->GetID() == zVYRNActionID::SinkingSurface
               ? static_cast<zCommonPlayerSinkingSurface*>(current)
               : nullptr;
}

void zCommonPlayerSinkingSurface::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check,
                                                     xAnimTransitionCB callback, uint16_t priority, float blendTime, uint32_t flags,
                                                     uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Sinking_Idle01", anSinkEnterCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zCommonPlayerSinkingSurface::AddStates(xAnimTable* table) {
    auto add = [this, table](const char* name, uint32_t endMode, uint32_t userFlags) {
        // With zSinkingSurfaceBE as the callback of all seven states, the animation is picked at
        // each entry, for the surface and character of that moment, not when the table is built.
        NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zSinkingSurfaceBE, nullptr, nullptr, nullptr, 0);
    };
    add("Sinking_Idle01", AnimState_EndLoop, 0);
    add("Sinking_Walk01", AnimState_EndLoop, 0);
    add("Sinking_JumpIn01", AnimState_EndTransition, kJumpingFlag);
    add("Sinking_JumpCycle01", AnimState_EndLoop, kJumpingFlag);
    add("Sinking_JumpLand01", AnimState_EndTransition, 0);
    add("Sinking_Fall01", AnimState_EndLoop, 0);
    add("Sinking_Drown01", AnimState_EndTransition, 0);
}

void zCommonPlayerSinkingSurface::AddInternalTransitions(xAnimTable* table) {
    auto add = [table](const char* from, const char* to, xAnimTransitionCB check, uint32_t flags) {
        xAnimTableNewTransition(table, from, to, check, nullptr, nullptr, flags, 0, 0.0f, 0.0f, kInternalPriority, 0, 0.0f, nullptr);
    };
    add("Sinking_Idle01", "Sinking_Fall01", anFallCheck, 0);
    add("Sinking_Walk01", "Sinking_Idle01", anIdleCheck, 0);
    add("Sinking_Idle01", "Sinking_Walk01", anWalkCheck, 0);
    add("Sinking_Idle01", "Sinking_JumpIn01", anJumpCheck, 0);
    add("Sinking_Walk01", "Sinking_JumpIn01", anJumpCheck, 0);
    // No test here: the jump passes into its cycle unconditionally, and the cycle's own
    // transitions decide between landing and falling.
    add("Sinking_JumpIn01", "Sinking_JumpCycle01", nullptr, AnimTran_Default);
    add("Sinking_JumpCycle01", "Sinking_JumpLand01", anLandCheck, 0);
    add("Sinking_JumpCycle01", "Sinking_Fall01", anFallCheck, 0);
    add("Sinking_Fall01", "Sinking_JumpLand01", anLandCheck, 0);
    // anLandCheck has cleared isFalling on the way in, so isMoving alone decides and exactly one
    // of these two tests passes.
    add("Sinking_JumpLand01", "Sinking_Idle01", anIdleCheck, AnimTran_Default);
    add("Sinking_JumpLand01", "Sinking_Walk01", anWalkCheck, AnimTran_Default);
    // JumpIn and JumpLand have no transition to the drowning, so a character that dies in one of
    // them reaches it only from the state that follows.
    for (const char* from : {"Sinking_Idle01", "Sinking_Walk01", "Sinking_JumpCycle01", "Sinking_Fall01"})
        add(from, "Sinking_Drown01", anFaintCheck, 0);
}

void zCommonPlayerSinkingSurface::AddActionTransitions(xAnimTable* table) {
    // Declared as the game has it: with neither test the animation table never takes it; the fainted
    // entry below is the way out of a drowning.
    AddActionTransition(table, "Sinking_Drown01", "Faint01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0);
    // anSinkExitCheck goes along as the caller's test, so each of the three actions can take over
    // only once the surface lets the character go. The pattern relies on the common "Sinking"
    // prefix of the state names.
    for (uint32_t id : {zCommonActionID::Idle, zCommonActionID::Walk, zCommonActionID::Run})
        manager->AddTransitionsTo(id, table, "Sinking*", anSinkExitCheck, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                                  DefaultAction);
    manager->AddTransitionsTo(zVYRNActionID::Fainted, table, "Sinking*", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0,
                              0, DefaultAction);
}

void zCommonPlayerSinkingSurface::Update(float dt) { player->DefaultUpdate(dt); }

void zCommonPlayerSinkingSurface::Begin() {
    zVYRNPlayer* p = Player();
    if (zSinkingSurface* surface = p->sinkingSurface) {
        // The level is written into the surface itself. A character entering at 2.5 makes the
        // level 2.5 and so is not above it, while a surface with a set level of 2.0 starts the
        // same character falling.
        if (!surface->hasSurfaceLevelSet) surface->surfaceYValue = FrameY(p);
        if (FrameY(p) > surface->surfaceYValue) isFalling = true;
    }
    isMoving = false;
    // Time left from an interrupted jump would count towards the next one and let its fall or
    // landing test pass too early.
    jumpTimer = 0.0f;
}

void zCommonPlayerSinkingSurface::End() {
    zVYRNPlayer* p = Player();
    // Without the link anSinkEnterCheck fails, so the action cannot be entered again until the
    // player is linked to a surface anew.
    p->sinkingSurface = nullptr;
    p->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
}

uint32_t zCommonPlayerSinkingSurface::anSinkEnterCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    // The source state belongs to some other action here, so the sinking action is found through
    // the destination.
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->Player()->sinkingSurface != nullptr;
}

uint32_t zCommonPlayerSinkingSurface::anIdleCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    const zCommonPlayerSinkingSurface* a = SinkingOf(transition, single);
    // isFalling blocks this test and anWalkCheck alike: a character above the level cannot go back
    // to idle or walk before anLandCheck has cleared the flag.
    return a && !a->isMoving && !a->isFalling;
}

uint32_t zCommonPlayerSinkingSurface::anWalkCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    const zCommonPlayerSinkingSurface* a = SinkingOf(transition, single);
    return a && a->isMoving && !a->isFalling;
}

uint32_t zCommonPlayerSinkingSurface::anJumpCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    const zCommonPlayerSinkingSurface* a = SinkingOf(transition, single);
    if (!a) return false;
    const zVYRNPlayer* p = a->Player();
    return p->sinkingSurface && p->sinkingSurface->canJump && p->playerInput &&
           p->playerInput->Pressed(zPlayerInputNS::GAMEACTION_NAVIGATION, false, true) != 0;
}

uint32_t zCommonPlayerSinkingSurface::anFallCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zCommonPlayerSinkingSurface* a = SinkingOf(transition, single);
    if (!a) return false;
    // Begin may have set the flag already; that is how a character entering above the level leaves
    // Sinking_Idle01 for the fall.
    if (a->isFalling) return true;
    const zVYRNPlayer* p = a->Player();
    const zSinkingSurface* surface = p->sinkingSurface;
    // Both limits are strict. With a jumpTimerMax of 0.5 and a level of 2.0, a timer of 0.6 at
    // height 2.3 starts the fall; a timer of exactly 0.5 or a height of exactly 2.0 does not.
    if (!surface || a->jumpTimer <= surface->jumpTimerMax || FrameY(p) <= surface->surfaceYValue) return false;
    a->isFalling = true;
    return true;
}

uint32_t zCommonPlayerSinkingSurface::anLandCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zCommonPlayerSinkingSurface* a = SinkingOf(transition, single);
    if (!a) return false;
    const zVYRNPlayer* p = a->Player();
    const zSinkingSurface* surface = p->sinkingSurface;
    // The timer condition keeps a jump from landing in its first moments, when the character is
    // still at the level it rises from. A fall needs no timer, since it may begin without any
    // jump.
    if (!surface || !(a->jumpTimer > surface->jumpTimerMax || a->isFalling) || FrameY(p) > surface->surfaceYValue) return false;
    a->jumpTimer = 0.0f;
    a->isFalling = false;
    return true;
}

uint32_t zCommonPlayerSinkingSurface::anFaintCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    const zCommonPlayerSinkingSurface* a = SinkingOf(transition, single);
    return a && a->Player()->IsDead();
}

uint32_t zCommonPlayerSinkingSurface::anSinkExitCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zCommonPlayerSinkingSurface* a = SinkingOf(transition, single);
    if (!a || !a->IsEnabled()) return false;
    const zVYRNPlayer* p = a->Player();
    const zSinkingSurface* surface = p->sinkingSurface;
    // The null test must come first, as the rest reads the surface. Contains is asked last, only
    // for a surface that is still working and has triggers.
    if (!surface || !surface->Alive || !surface->Enabled() || !surface->triggers) return true;
    return !surface->Contains(zSlopeTestPosition(p));
}

void zSinkingSurfaceBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zVYRNPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    zAnimPackage* package = p->sinkingSurface ? p->sinkingSurface->GetAnimPackage(p->eName) : nullptr;
    // Without a linked surface or a package for this character, the state keeps the animation data
    // it already has.
    if (package) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, kSinkingVariation), 0);
}
