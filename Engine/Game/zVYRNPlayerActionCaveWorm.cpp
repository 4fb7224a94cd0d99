/*
 * Puts a player through being held by a cave worm: the animation states, the moves between them
 * and the struggle counted while the worm has hold. Two fields on the player carry the link,
 * wormLink and holdingWorm; the transition checks read them to pick the next state. Move turns
 * mashing into struggle events for the worm. End clears both fields, so the entry check fails
 * until a new hold sets them again.
 */
#include "Engine/Game/zVYRNPlayerActionCaveWorm.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zCaveWorm.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerActionPlant.h"

namespace {

constexpr uint16_t kWormPriority = 1100;
constexpr int kWormPromptKind = 5;
constexpr float kWormPromptSwitchTime = 0.1f;
constexpr int kWormVariation = -1;
// Both marks must stay negative, because anReleaseCheck takes any wormLink of 0 or more as let go.
constexpr int32_t kWormHolds = -1;
constexpr int32_t kWormBites = -2;

} // namespace

// The ID test makes the downcast valid. A state owned by another action gives null, and the checks
// then answer false.
zPlayerCaveWorm* zPlayerCaveWorm::WormOf(const xAnimSingle* single) {
    zVYRNPlayerAction* a = SourceVYRNAction(single);
    return a && a->GetID() == zVYRNActionID::CaveWorm ? static_cast<zPlayerCaveWorm*>(a) : nullptr;
}

void zPlayerCaveWorm::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                         uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "CaveWormGrabIn01", anWormCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerCaveWorm::AddStates(xAnimTable* table) {
    auto add = [this, table](const char* name, uint32_t endMode) {
        NewState(table, name, endMode, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, zCaveWormBeforeEnter, nullptr, nullptr, nullptr, 0);
    };
    add("CaveWormGrabIn01", AnimState_EndTransition);
    add("CaveWormGrab01", AnimState_EndLoop);
    add("CaveWormGrabStruggle01", AnimState_EndTransition);
    add("CaveWormGrabBit01", AnimState_EndTransition);
    add("CaveWormGrabOut01", AnimState_EndLoop);
}

void zPlayerCaveWorm::AddInternalTransitions(xAnimTable* table) {
    struct Row {
        const char* from;
        const char* to;
        xAnimTransitionCB check;
        uint32_t flags;
    };
    // A bite during CaveWormGrabIn01 takes two steps: anBiteCheck leads to CaveWormGrab01 and, as
    // it leaves wormLink at -2, passes again there to reach CaveWormGrabBit01. The grab-in has no
    // release row, so a release that early is acted on from CaveWormGrab01.
    const Row rows[] = {
        {"CaveWormGrabIn01", "CaveWormGrab01", nullptr, AnimTran_Default},
        {"CaveWormGrabIn01", "CaveWormGrab01", anBiteCheck, 0},
        {"CaveWormGrab01", "CaveWormGrabBit01", anBiteCheck, 0},
        {"CaveWormGrab01", "CaveWormGrabOut01", anReleaseCheck, 0},
        {"CaveWormGrabStruggle01", "CaveWormGrab01", nullptr, AnimTran_Default},
        {"CaveWormGrabStruggle01", "CaveWormGrabOut01", anReleaseCheck, 0},
        {"CaveWormGrabBit01", "CaveWormGrabOut01", nullptr, AnimTran_Default},
    };
    for (const Row& r : rows)
        xAnimTableNewTransition(table, r.from, r.to, r.check, nullptr, nullptr, r.flags, 0, 0.0f, 0.0f, kWormPriority, 0, kActionStandardBlend,
                                nullptr);
}

void zPlayerCaveWorm::AddActionTransitions(xAnimTable* table) {
    // The ordinary actions are reachable from the bitten and let-go states alone, so standing or
    // walking can't cut the hold short.
    for (uint32_t id : {zCommonActionID::Land, zCommonActionID::Idle, zCommonActionID::Walk, zCommonActionID::Run})
        manager->AddStandardTransitionsTo(id, table, "CaveWormGrabBit01 CaveWormGrabOut01");
}

void zPlayerCaveWorm::Begin() {
    zVYRNPlayer* p = Player();
    if (p->frame) p->frame->vel.x = p->frame->vel.z = 0.0f;
    // The two flags change in opposite directions here, and End swaps them back.
    p->zPlayerFlags = (p->zPlayerFlags | kPlayerFlagNoSlopeGravity) & ~kPlayerFlagFloorReady;
    buttonsMashed = 0.0f;
    masher.Setup(p, kWormPromptKind, kWormPromptSwitchTime, true);
}

void zPlayerCaveWorm::End() {
    zVYRNPlayer* p = Player();
    // The entry check needs wormLink at -1 and a worm; clearing both keeps the old hold from
    // starting the action again.
    p->holdingWorm = nullptr;
    p->wormLink = 0;
    p->interactionManager.StopCurrentInteraction();
    p->currentHitType = eHitType_None;
    p->zPlayerFlags = (p->zPlayerFlags & ~kPlayerFlagNoSlopeGravity) | kPlayerFlagFloorReady;
    p->fallingTime = 0.0f;
}

void zPlayerCaveWorm::Move(xScene* scene, float dt, xEntFrame* frame) {
    zVYRNPlayer* p = Player();
    // While wormLink is -1 the default movement is skipped and the player stays put. A bite (-2)
    // or a release (0 or more) brings it back, even though this action is still running.
    if (p->wormLink != kWormHolds) p->DefaultMove(scene, dt, frame);
    zCaveWorm* worm = p->holdingWorm;
    if (!worm) return;
    // The count restarts after an event, so the next one needs fresh mashing.
    if (zPlayerHeldStruggle(buttonsMashed, p->playerInput, dt)) {
        zEntEvent(worm, zCaveWorm::kEventStruggle, nullptr);
        buttonsMashed = 0.0f;
    }
    masher.UpdateAndRender(dt);
}

uint32_t zPlayerCaveWorm::anWormCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    // The action comes from the transition's destination, since the playing state still belongs to
    // whatever the player was doing before.
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->Player()->wormLink == kWormHolds && a->Player()->holdingWorm != nullptr;
}

uint32_t zPlayerCaveWorm::anBiteCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerCaveWorm* a = WormOf(single);
    if (!a || a->Player()->wormLink != kWormBites) return false;
    // This check has a side effect: a passing bite gives the player its slope gravity back.
    a->player->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    return true;
}

uint32_t zPlayerCaveWorm::anReleaseCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerCaveWorm* a = WormOf(single);
    // For example, -1 and -2 both fail here, while 0 or 3 passes.
    if (!a || a->Player()->wormLink < 0) return false;
    zVYRNPlayer* p = a->Player();
    // With no worm left the flag is dropped at once. With one still set, wormLink is brought to 0
    // and the flag is left for End to clear.
    if (!p->holdingWorm) p->zPlayerFlags &= ~kPlayerFlagNoSlopeGravity;
    else p->wormLink = 0;
    return true;
}

void zCaveWormBeforeEnter(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zVYRNPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    // The animation data belongs to the worm and is looked up by character. Without a worm or a
    // package the state keeps the data it has.
    zAnimPackage* package = p->holdingWorm ? p->holdingWorm->GetAnimPackage(p->eName) : nullptr;
    if (package) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, kWormVariation), 0);
}
