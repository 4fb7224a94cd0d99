/*
 * Runs the dog's lever pull as a chain of three animation states, each entered when the one before
 * it has played out. The states carry user flags, and Move reads them to tell the lever first that
 * the pull has begun and later that it is done. Two booleans, cleared in Begin, keep each message
 * to once per action. End sends a report still owed and only then cuts the dog's link to the
 * lever, which Move and the clip hook both look up.
 */
#include "Engine/Game/zBoskPlayerLever.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zBoskLever.h"
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zEntEvent.h"

#include <utility>

namespace {

constexpr const char* kLeverInState = "BoskLeverIn01";
constexpr const char* kLeverPullState = "BoskLever01";
constexpr const char* kLeverOutState = "BoskLeverOut01";
// User flags the move reads: the pull, and letting go.
constexpr uint32_t kLeverPullFlag = 0x4000;
constexpr uint32_t kLeverOutFlag = 0x8000;
// The lever's own transitions win over the ways out into other actions.
constexpr uint16_t kLeverInternalPriority = 1100;
// The package's clip for a state, not one of its side variations.
constexpr int kLeverAnyVariation = -1;

// The character test comes before the cast, since only the dog has a leverLink; another character
// or a null player gives null.
zBoskLever* LeverOfDog(zPlayer* p) { return p && p->eName == PLAYER_BOSK ? static_cast<zBoskPlayer*>(p)->leverLink : nullptr; }

} // namespace

uint32_t zBoskPlayerLever::GetID() { return zBoskPlayerNS::kActionLever; }

int zBoskPlayerLever::GetType() { return zBoskLever::kInteractionType; }

zBoskLever* zBoskPlayerLever::Lever() const { return LeverOfDog(player); }

void zBoskPlayerLever::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                          uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, kLeverInState, anStartInteractionCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zBoskPlayerLever::AddStates(xAnimTable* table) {
    // Reaching in carries no flag, so Move tells the lever nothing until the pull state plays.
    const std::pair<const char*, uint32_t> states[] = {{kLeverInState, 0u}, {kLeverPullState, kLeverPullFlag}, {kLeverOutState, kLeverOutFlag}};
    for (const auto& [name, userFlags] : states)
        NewState(table, name, AnimState_EndTransition, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zBoskLeverBE, nullptr, nullptr, nullptr,
                 0);
}

void zBoskPlayerLever::AddInternalTransitions(xAnimTable* table) {
    for (const auto& [from, to] : {std::pair{kLeverInState, kLeverPullState}, std::pair{kLeverPullState, kLeverOutState}})
        xAnimTableNewTransition(table, from, to, nullptr, nullptr, nullptr, AnimTran_Default, 0, 0.0f, 0.0f, kLeverInternalPriority, 0,
                                kActionStandardBlend, nullptr);
}

void zBoskPlayerLever::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, kLeverOutState, "Idle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, AnimTran_Default,
                        0);
    // Only the pull state gets the hit exits here; reaching in and letting go get none.
    zCommonPlayerActionsStandardTransitions(manager, table, kLeverPullState, {zCommonActionID::Hit, zCommonActionID::HitLaunch});
}

void zBoskPlayerLever::Begin() {
    zVYRNPlayerInterAction::Begin();
    sentA = sentB = false;
    // Only the horizontal speed is cleared; vel.y stays as it was.
    if (player->frame) player->frame->vel.x = player->frame->vel.z = 0.0f;
}

void zBoskPlayerLever::Move(xScene*, float, xEntFrame*) {
    zBoskLever* lever = Lever();
    if (!lever) return;
    const uint32_t flags = xEntGetAnimFlags(player);
    if ((flags & kLeverPullFlag) && !sentA) {
        sentA = true;
        lever->boskReady = true;
    }
    if ((flags & kLeverOutFlag) && !sentB) ReportPulled(lever);
}

void zBoskPlayerLever::ReportPulled(zBoskLever* lever) {
    // Set before the event goes out, so if handling the event ends the action, End does not report
    // a second time.
    sentB = true;
    zEntEvent(player, 0, lever, kEventLeverPulled, nullptr, FE_NO);
    lever->icon.Kill();
}

void zBoskPlayerLever::End() {
    zVYRNPlayerInterAction::End();
    player->fallingTime = 0.0f;
    // RotateCharacterProxy does not turn his phantom while this flag is down.
    player->zPlayerFlags |= kPlayerFlagFloorReady;
    player->interactionManager.StopCurrentInteraction();
    // The link is read before it is cleared below, because ReportPulled needs the lever. A hit
    // while he pulls finds sentA true and sentB false and reports; an end while he still reaches
    // in finds both false and reports nothing.
    zBoskLever* lever = Lever();
    if (!lever) return;
    // A pull cut short after it had begun still counts as done: the lever fires its links.
    if (sentA && !sentB) ReportPulled(lever);
    static_cast<zBoskPlayer*>(player)->leverLink = nullptr;
}

void zBoskLeverBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object));
    zBoskLever* lever = LeverOfDog(p);
    // Without a lever or a package the state keeps the clip data it already has.
    zAnimPackage* package = lever ? lever->GetAnimPackage(p->eName) : nullptr;
    if (package) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, kLeverAnyVariation), 0);
}
