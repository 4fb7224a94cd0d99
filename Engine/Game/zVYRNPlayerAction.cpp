/*
 * Decides when animation transitions may enter a player action, and supplies the begin, end and
 * fall steps shared by actions tied to an interaction device or to a partner. Each static check
 * finds the action through the transition's destination state and puts the question to it, so the
 * answer rests on the player's flags, falling time, surface and interactions at that moment. A
 * missing action, or one of another kind, makes a check fail. Combo actions take their animation
 * package from the partner's device, and it is put into the state just before the state is
 * entered.
 */
#include "Engine/Game/zVYRNPlayerAction.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zVYRNPlayer.h"

namespace {

// The contact listener's veto on landing.
constexpr uint32_t kVYRNNoLandingFlag = 0x2000;
// The package's blob for a state, not one of its side variations.
constexpr int kComboAnyVariation = -1;

} // namespace

zVYRNPlayer* zVYRNPlayerAction::Player() const { return static_cast<zVYRNPlayer*>(player); }

// Null when there is no manager, no running action, or an action of another kind, so callers must
// test the result.
zVYRNPlayerAction* zVYRNPlayerAction::CurrentVYRNAction() const {
    zPlayerAction* current = manager ? manager->currentAction : nullptr;
    zCommonPlayerAction* common = current ? current->AsCommonAction() : nullptr;
    return common ? common->AsVYRNAction() : nullptr;
}

zVYRNPlayerAction* zVYRNPlayerAction::StateVYRNAction(const xAnimState* state) {
    zCommonPlayerAction* a = StateAction(state);
    return a ? a->AsVYRNAction() : nullptr;
}

zVYRNPlayerAction* zVYRNPlayerAction::DestinationVYRNAction(const xAnimTransition* transition) {
    return transition ? StateVYRNAction(transition->Dest) : nullptr;
}

zVYRNPlayerAction* zVYRNPlayerAction::SourceVYRNAction(const xAnimSingle* single) {
    return single ? StateVYRNAction(single->State) : nullptr;
}

bool zVYRNPlayerAction::OnSticky() const { return Player()->IsOnStickySurface(kVYRNFallDelay); }

bool zVYRNPlayerAction::OnSlippery() const { return Player()->IsOnSlipperySurface(kVYRNFallDelay); }

// The running action can refuse first through its landing window; without a running action of this
// kind nothing refuses. Then ground support and walkable must both be set, and 0x2000 overrides
// them: with all three set the result is false.
bool zVYRNPlayerAction::LandingReady() const {
    if (zVYRNPlayerAction* current = CurrentVYRNAction(); current && !current->LandingWindowOpen()) return false;
    const uint32_t flags = player->zPlayerFlags;
    return (flags & kPlayerFlagGroundSupport) && (flags & kPlayerFlagWalkable) && !(flags & kVYRNNoLandingFlag);
}

uint32_t zVYRNPlayerAction::anMoveStickyCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->MoveCheck(transition, single) && a->OnSticky();
}

uint32_t zVYRNPlayerAction::anMoveSlipperyCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->MoveCheck(transition, single) && a->OnSlippery();
}

// Covers what the sticky and slippery checks leave over. On a surface that is both, those two can
// pass together while this one fails.
uint32_t zVYRNPlayerAction::anMoveRegularCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->MoveCheck(transition, single) && !a->OnSlippery() && !a->OnSticky();
}

// Leaves out MoveCheck, so the surface alone decides for an enabled action.
uint32_t zVYRNPlayerAction::anStickyCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->OnSticky();
}

uint32_t zVYRNPlayerAction::anSlipperyCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->OnSlippery();
}

uint32_t zVYRNPlayerAction::anVYRNLandCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->LandingReady();
}

// The falling time must exceed the delay, not just equal it. A player still flagged walkable does
// not fall, however long that time has grown.
uint32_t zVYRNPlayerAction::anVYRNFallCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && !(a->player->zPlayerFlags & kPlayerFlagWalkable) && a->player->fallingTime > kVYRNFallDelay;
}

// Replaces counting with a reset, so time spent in the interaction cannot add up and satisfy
// anVYRNFallCheck.
void zVYRNPlayerInterAction::UpdateFall(float) { player->fallingTime = 0.0f; }

void zVYRNPlayerInterAction::Begin() {
    theInteraction = player->interactionManager.currentInteraction;
    Player()->ClearLookAtTarget();
}

// The pointer is cleared before the manager stops the interaction, so code run by that stop finds
// it null already.
void zVYRNPlayerInterAction::End() {
    theInteraction = nullptr;
    player->interactionManager.StopCurrentInteraction();
}

// A matching type is not enough: while the player is still moving to the device, the state is not
// active and the action waits.
bool zVYRNPlayerInterAction::StartInteractionCheck(xAnimTransition*, xAnimSingle*) {
    const zInteractionManager& m = player->interactionManager;
    return m.GetCurrentInteractionType() == GetType() && m.state == eInteractionStateActive;
}

uint32_t zVYRNPlayerInterAction::anStartInteractionCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    zVYRNPlayerInterAction* inter = a ? a->AsInterAction() : nullptr;
    return inter && inter->StartInteractionCheck(transition, single);
}

void zVYRNPlayerComboAction::UpdateFall(float) { player->fallingTime = 0.0f; }

// The package is kept because zComboActionBeforeEnter falls back on it once the partner has no
// current interaction.
void zVYRNPlayerComboAction::Begin() {
    zPlayer* partner = GetPlayerByName(player, GetComboPlayerName());
    zInteractionVYRN* device = partner ? partner->interactionManager.currentInteraction : nullptr;
    currentPackage = device ? device->GetAnimPackage(player->eName) : nullptr;
}

// The partner leads: it must already be running the matching action, and that action must accept
// this one by ID. The name is compared again, so a lookup that returns another player is refused.
bool zVYRNPlayerComboAction::StartComboCheck(xAnimTransition*, xAnimSingle*) {
    const ePlayerName name = GetComboPlayerName();
    zPlayer* partner = GetPlayerByName(player, name);
    if (!partner || partner->eName != name) return false;
    if (partner->actionManager.GetCurrentActionID() != GetComboActionID()) return false;
    const zPlayerAction* partnerAction = partner->actionManager.currentAction;
    return partnerAction && partnerAction->CanStartCombo(GetID());
}

uint32_t zVYRNPlayerComboAction::anStartComboCheck(xAnimTransition* transition, xAnimSingle* single, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    zVYRNPlayerComboAction* combo = a ? a->AsComboAction() : nullptr;
    return combo && combo->StartComboCheck(transition, single);
}

// The cast goes through xEffectAttachIntf because a void pointer carries no base offset; casting
// straight to zPlayer could give a wrong address.
void zComboActionBeforeEnter(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object));
    zAnimPackage* package = nullptr;
    zPlayer* other = GetTheOtherActivePlayer(p);
    // The other player's device takes precedence. If it has no package for this player, the stored
    // one is not tried.
    if (zInteractionVYRN* device = other ? other->interactionManager.currentInteraction : nullptr) {
        package = device->GetAnimPackage(p->eName);
    } else if (zPlayerAction* current = p->actionManager.currentAction) {
        zCommonPlayerAction* common = current->AsCommonAction();
        zVYRNPlayerAction* vyrn = common ? common->AsVYRNAction() : nullptr;
        zVYRNPlayerComboAction* combo = vyrn ? vyrn->AsComboAction() : nullptr;
        package = combo ? combo->currentPackage : nullptr;
    }
    // Without a package the state keeps the animation data it already has.
    if (package) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, kComboAnyVariation), 0);
}
