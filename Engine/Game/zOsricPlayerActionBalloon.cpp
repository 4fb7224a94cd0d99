/*
 * Runs the old man's balloon blowing, in which the player has to shake the pad often enough before
 * the blowing state ends. CheckEnter admits the action at a balloon generator or a floating
 * bridge, Begin starts the press count, and Update feeds it each step. When the blowing is left,
 * the count decides between the success and the fail state. Success at a bridge ties a balloon to
 * it through the transition's callback, and End then closes the interaction.
 */
#include "Engine/Game/zOsricPlayerActionBalloon.h"

#include "Engine/Game/zBalloonGenerator.h"
#include "Engine/Game/zOsricPlayerActionEntries.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVyrnFloatingBridge.h"

namespace {

// The bridge's balloons come from their own group of the generator, kept for as long as it stands.
constexpr int kBridgeBalloonGroup = 2;
constexpr float kBridgeBalloonValue = 1000.0f;
// The cord from the bridge up to the balloon.
constexpr float kCordHalfLength = 0.05f;
constexpr int kCordNodes = 2;
constexpr xVec3 kCordForce = {0.0f, 16.0f, 0.0f};
constexpr int kCordRefinements = 10;
constexpr int kCordAlignPasses = 20;

// The ID is compared before the cast because a single may belong to another action; the callers
// then get null and do nothing.
zOsricPlayer_BlowBalloon* BalloonPlaying(const xAnimSingle* single) {
    zVYRNPlayerAction* a = zVYRNPlayerAction::SourceVYRNAction(single);
    return a && a->GetID() == zOsricActionID::BlowBalloon ? static_cast<zOsricPlayer_BlowBalloon*>(a) : nullptr;
}

void BalloonState(zPlayerAction* action, xAnimTable* table, const char* name, uint32_t userFlags) {
    action->NewState(table, name, AnimState_EndTransition, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, xAnimDefaultBeforeEnter, nullptr,
                     nullptr, nullptr, 0);
}

void TieBalloonToBridge(zVyrnFloatingBridge* bridge) {
    bridge->balloon = zBalloonGenerator::GetInstance()->ActivateNextAvailable(&bridge->balloonAdapter, bridge->balloonPos, kBridgeBalloonValue,
                                                                              kBridgeBalloonGroup);
    // The rise timer is set whether or not a balloon was obtained.
    bridge->balloonRiseTimer = zVyrnFloatingBridge::kBalloonRiseTime;
    // With no cluster free the bridge stays without a balloon, and there is no cord to lay out.
    if (zBalloonCluster* balloon = bridge->balloon) {
        zVyrnSpring& cord = balloon->cord;
        cord.Setup(kCordHalfLength, kCordNodes, kCordForce, kCordRefinements);
        // The cord must be set up and have its root on the bridge before Align lays it out to the
        // balloon's attach point.
        cord.root = bridge->StringRoot(1.0f);
        cord.Align(balloon->GetCurrentAbsAttachPoint(), kCordAlignPasses);
    }
}

} // namespace

// The caller's check is passed along beside the action's own entry check. The last parameter is
// unnamed because this action makes no use of it.
void zOsricPlayer_BlowBalloon::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                                  uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "BlowBalloonIn", anBlowBalloon_CheckEnter, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zOsricPlayer_BlowBalloon::GetID() { return zOsricActionID::BlowBalloon; }

int zOsricPlayer_BlowBalloon::GetType() { return zVyrnFloatingBridge::kInteractionType; }

// The first two states carry the same prompt flag that CountPresses hands to the masher; the two
// closing states carry none, as the outcome is settled by then.
void zOsricPlayer_BlowBalloon::AddStates(xAnimTable* table) {
    BalloonState(this, table, "BlowBalloonIn", kPromptFlag);
    BalloonState(this, table, "BlowBalloon", kPromptFlag);
    BalloonState(this, table, "BlowBalloonOut", 0);
    BalloonState(this, table, "BlowBalloonFail", 0);
}

void zOsricPlayer_BlowBalloon::AddInternalTransitions(xAnimTable* table) {
    struct Row {
        const char* from;
        const char* to;
        xAnimTransitionCB check;
        xAnimTransitionCB callback;
        uint16_t priority;
    };
    // Out of the blowing, the success is tried first; its failure leaves the fail.
    const Row rows[] = {
        {"BlowBalloonIn", "BlowBalloon", nullptr, nullptr, kActionStandardPriority},
        {"BlowBalloon", "BlowBalloonOut", anBalloonSuccessCheck, anBalloonSuccessCB, kSuccessPriority},
        {"BlowBalloon", "BlowBalloonFail", nullptr, nullptr, kActionStandardPriority},
    };
    // The fail row has no check, so it would always be allowed; the success row needs its separate
    // priority to be considered before it. With numPressed one short of kPressesNeeded the success
    // check is false and the fail state follows.
    for (const Row& r : rows)
        xAnimTableNewTransition(table, r.from, r.to, r.check, nullptr, r.callback, AnimTran_Default, 0, 0.0f, 0.0f, r.priority, 0,
                                kActionStandardBlend, nullptr);
}

// Success and failure both lead back to the idle without a condition, so neither can hold the
// player in the action.
void zOsricPlayer_BlowBalloon::AddActionTransitions(xAnimTable* table) {
    for (const char* from : {"BlowBalloonOut", "BlowBalloonFail"})
        AddActionTransition(table, from, "Idle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default, 0);
}

// The base action begins first, then the mash is started, so counting is ready before the first
// Update.
void zOsricPlayer_BlowBalloon::Begin() {
    zVYRNPlayerInterAction::Begin();
    BeginMash(false);
}

void zOsricPlayer_BlowBalloon::End() {
    zVYRNPlayerInterAction::End();
    // Releases the device once the action is over. This cannot move to an earlier point, because
    // the success callback still reads currentInteraction to find the bridge.
    player->interactionManager.StopCurrentInteraction();
}

void zOsricPlayer_BlowBalloon::Update(float dt) {
    zVYRNPlayerInterAction::Update(dt);
    CountPresses(dt);
}

void zOsricPlayer_BlowBalloon::CountPresses(float dt) {
    // The shake count must exceed kShakesNeeded; a count equal to it is not enough. The result
    // gathers in numPressed, which the success check reads.
    masher.Mash(dt, numPressed, kPressesNeeded, [](zPlayerInput& input) { return input.GetShakeCount(Zozu::ePad_Primary) > kShakesNeeded; },
                kPromptFlag);
}

uint32_t zOsricPlayer_BlowBalloon::anBlowBalloon_CheckEnter(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    // The ID is tested as well as the pointer, since the transition's destination could be another
    // action; a disabled action is refused too.
    if (!a || a->GetID() != zOsricActionID::BlowBalloon || !a->IsEnabled()) return false;
    const int type = a->player->interactionManager.GetCurrentInteractionType();
    // Wider than GetType, which names the bridge alone: a generator also lets him blow, so the
    // success callback has to tell the two devices apart.
    return type == kGeneratorType || type == zVyrnFloatingBridge::kInteractionType;
}

uint32_t zOsricPlayer_BlowBalloon::anBalloonSuccessCheck(xAnimTransition*, xAnimSingle* single, void*) {
    const zOsricPlayer_BlowBalloon* a = BalloonPlaying(single);
    // Reaching kPressesNeeded exactly is enough.
    return a && a->numPressed >= kPressesNeeded;
}

// Runs as the success transition is taken, while the interaction is still current. If the action
// or its device is gone, nothing is tied.
uint32_t zOsricPlayer_BlowBalloon::anBalloonSuccessCB(xAnimTransition*, xAnimSingle* single, void*) {
    zOsricPlayer_BlowBalloon* a = BalloonPlaying(single);
    zInteractionVYRN* device = a ? a->player->interactionManager.currentInteraction : nullptr;
    // A floating-object generator gets no balloon from here.
    if (device && device->GetType() == a->GetType()) TieBalloonToBridge(static_cast<zVyrnFloatingBridge*>(device));
    return 0;
}
