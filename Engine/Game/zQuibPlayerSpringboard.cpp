/*
 * Bends the bird over as a springboard and plays the bounces that the linked springboard asks for.
 * The two talk through the link's quibReady: the springboard's request is matched by a transition
 * test, which writes back the bounce now playing, and the return to idle sets it to waiting again.
 * Begin swaps the bird's shape and picks a facing, which Move then turns it toward while the link
 * lasts. End, when no hit is on the bird, resets and drops the link and stands the bird up.
 */
#include "Engine/Game/zQuibPlayerSpringboard.h"

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zQuibSpringboard.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/InteractionDeviceRecords.h"

#include <cmath>
#include <numbers>

namespace {

constexpr uint16_t kSpringboardPriority = 1100;
// Set while the bird bends over; the movement step itself does not read it.
constexpr uint32_t kSpringboardFrameStill = 0x4;
// The package's middle clip, the one a state plays without a variation.
constexpr int kSpringboardDefaultVariation = -1;
// A marker's direction shorter than this, across the ground, gives no facing.
constexpr float kSpringboardShortFacingSq = 1e-6f;

// Only what differs between the states is kept here; AddStates gives the remaining settings, the
// same for each row.
struct SpringboardStateRow {
    const char* name;
    uint32_t endMode;
};
constexpr SpringboardStateRow kSpringboardStates[] = {
    {"SpringboardBegin", AnimState_EndTransition},       {"SpringboardIdle", AnimState_EndLoop},
    {"SpringboardBounce", AnimState_EndTransition},      {"SpringboardOsricBounce", AnimState_EndTransition},
    {"SpringboardBigBounce", AnimState_EndTransition},   {"SpringboardEnd", AnimState_EndTransition},
};

// The destination is looked up rather than the source because SpringboardBegin is entered from
// other actions' states. The cast is unchecked, so these tests belong only on transitions into
// this action.
zQuibPlayerSpringboard* SpringboardAction(const xAnimTransition* transition) {
    return static_cast<zQuibPlayerSpringboard*>(zVYRNPlayerAction::DestinationVYRNAction(transition));
}

// The springboard the action's bird is linked to, or null. Only the bird's table holds the action.
zQuibSpringboard* SpringboardLink(const zQuibPlayerSpringboard* action) {
    const zPlayer* bird = action ? action->player : nullptr;
    return bird ? static_cast<const zQuibPlayer*>(bird)->sbLink : nullptr;
}

// A bounce test: the springboard asks for `due`, and the bird answers that it plays `playing`.
uint32_t SpringboardAnswer(const xAnimTransition* transition, int due, int playing) {
    zQuibSpringboard* link = SpringboardLink(SpringboardAction(transition));
    if (!link || link->quibReady != due) return 0;
    // The test changes what it tests, so a request is answered once: kBounceDue becomes kBouncing,
    // and the next look finds no bounce due. Calling it without taking the transition would lose
    // the bounce.
    link->quibReady = playing;
    return 1;
}

void SpringboardInternal(xAnimTable* table, const char* from, const char* to, xAnimTransitionCB test, uint32_t flags) {
    xAnimTableNewTransition(table, from, to, nullptr, test, nullptr, flags, 0, 0.0f, 0.0f, kSpringboardPriority, 0, kActionStandardBlend,
                            nullptr);
}

} // namespace

void zQuibPlayerSpringboard::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                                uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "SpringboardBegin", anSpringboardBegin, check, callback, priority, blendTime, flags, userFlags);
}

uint32_t zQuibPlayerSpringboard::GetID() { return zQuibActionID::Springboard; }

void zQuibPlayerSpringboard::AddStates(xAnimTable* table) {
    for (const SpringboardStateRow& row : kSpringboardStates)
        NewState(table, row.name, row.endMode, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, zSpringboardBE, nullptr, nullptr, nullptr, 0);
}

void zQuibPlayerSpringboard::AddInternalTransitions(xAnimTable* table) {
    SpringboardInternal(table, "SpringboardBegin", "SpringboardIdle", anSpringboardIdle, AnimTran_Default);
    SpringboardInternal(table, "SpringboardIdle", "SpringboardBounce", anSpringboardBounce, 0);
    SpringboardInternal(table, "SpringboardIdle", "SpringboardBigBounce", anSpringboardBigBounce, 0);
    SpringboardInternal(table, "SpringboardIdle", "SpringboardOsricBounce", anSpringboardOsricBounce, 0);
    SpringboardInternal(table, "SpringboardBounce", "SpringboardIdle", anSpringboardIdle, AnimTran_Default);
    SpringboardInternal(table, "SpringboardBigBounce", "SpringboardIdle", anSpringboardIdle, AnimTran_Default);
    SpringboardInternal(table, "SpringboardOsricBounce", "SpringboardIdle", anSpringboardIdle, AnimTran_Default);
    SpringboardInternal(table, "SpringboardIdle", "SpringboardEnd", anSpringboardEnd, 0);
}

void zQuibPlayerSpringboard::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "SpringboardEnd", "Idle01", nullptr, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend,
                        AnimTran_Default, 0);
    // The wildcard relies on the shared name prefix: a new state named otherwise could not be
    // interrupted by a hit or by the unsummon.
    for (uint32_t id : {zCommonActionID::Hit, zCommonActionID::HitLaunch, zQuibActionID::Unsummon})
        manager->AddStandardTransitionsTo(id, table, "Springboard*");
}

void zQuibPlayerSpringboard::Move(xScene* scene, float dt, xEntFrame* frame) {
    zQuibPlayer* bird = Bird();
    bird->HandleMovement(scene, dt, frame);
    if (!bird->sbLink) return;
    // lookPos is a direction on the ground, not a place: its x is the world's x and its y the
    // world's z, as Begin stores them.
    const xVec3 facing{lookPos.x, 0.0f, lookPos.y};
    xEntTurnToFace(bird, &facing, kTurnRate, dt);
}

void zQuibPlayerSpringboard::Begin() {
    zVYRNPlayerInterAction::Begin();
    zQuibPlayer* bird = Bird();
    bird->SwapCapsule(true);
    xEntFrame* frame = bird->frame;
    if (!frame) return;
    // Only the motion across the ground is stopped; the vertical parts are left alone, so a bird
    // that is still coming down keeps its fall.
    frame->vel.x = frame->vel.z = 0.0f;
    frame->dvel.x = frame->dvel.z = 0.0f;
    frame->mode |= kSpringboardFrameStill;
    // Without a facing from the marker the bird keeps the one it has.
    xVec3 facing = frame->mat.at;
    // The result can be ignored because MarkerFacing writes `facing` only when it succeeds;
    // otherwise the bird's own direction set above remains.
    if (bird->sbLink) MarkerFacing(*bird->sbLink, facing);
    const float across = std::sqrt(facing.x * facing.x + facing.z * facing.z);
    if (across * across < kSpringboardShortFacingSq) return;
    // Scaled to length one: a facing of (3, 0, 4) has a length of 5 and gives (0.6, 0.8). The
    // length test above also keeps this from dividing by zero.
    lookPos = {facing.x / across, facing.z / across};
    destAngle = std::atan2(facing.x, facing.z);
    // The angle is counted from +z toward +x, and atan2 gives negative values for the -x side. A
    // facing of (-1, 0, 0) comes out as -1.571 and is stored as 4.712.
    if (destAngle < 0.0f) destAngle += 2.0f * std::numbers::pi_v<float>;
}

void zQuibPlayerSpringboard::End() {
    zQuibPlayer* bird = Bird();
    if (bird->currentHitType != eHitType_None) return;
    zVYRNPlayerInterAction::End();
    // The springboard is reset while the bird still knows it; once sbLink is null there is no way
    // left to reach it from here.
    if (zQuibSpringboard* link = bird->sbLink) link->Reset();
    bird->sbLink = nullptr;
    bird->fallingTime = 0.0f;
    bird->SwapCapsule(false);
}

int zQuibPlayerSpringboard::GetType() { return zQuibSpringboard::kInteractionType; }

zQuibPlayer* zQuibPlayerSpringboard::Bird() const { return static_cast<zQuibPlayer*>(player); }

bool zQuibPlayerSpringboard::MarkerFacing(const zQuibSpringboard& springboard, xVec3& out) const {
    const zDirection* marker = springboard.asset ? zDirectionOf(zSceneFindObject(springboard.asset->quibLookDir.Get())) : nullptr;
    if (!marker) return false;
    xVec3 facing{};
    // With ForceQuibPos the bird looks at the marker's place, otherwise along the marker's own
    // direction. The first case reads the bird's frame unchecked, so a caller has to make sure
    // there is one, as Begin does.
    if (springboard.asset->ForceQuibPos) facing = xVec3Difference(*marker->GetLocation(), player->frame->mat.pos);
    else marker->GetDirection(&facing);
    // The limit is on the squared length, so it stands for 0.001 units. Height is ignored: a
    // marker straight above the bird gives no facing.
    if (facing.x * facing.x + facing.z * facing.z < kSpringboardShortFacingSq) return false;
    out = facing;
    return true;
}

uint32_t zQuibPlayerSpringboard::anSpringboardBegin(xAnimTransition* transition, xAnimSingle*, void*) {
    zQuibPlayerSpringboard* action = SpringboardAction(transition);
    zQuibSpringboard* link = SpringboardLink(action);
    if (!action || !action->IsEnabled() || !link) return 0;
    // Whatever an earlier use left in quibReady is dropped, so the bird does not start with an old
    // bounce or an old wish to stand up.
    link->quibReady = zQuibSpringboard::kWaiting;
    return 1;
}

uint32_t zQuibPlayerSpringboard::anSpringboardIdle(xAnimTransition* transition, xAnimSingle*, void*) {
    zQuibSpringboard* link = SpringboardLink(SpringboardAction(transition));
    // With the link gone the bird still goes to idle, where anSpringboardEnd passes for the same
    // reason and leads it out.
    if (!link) return 1;
    // A request to stand up is left in place, since writing kWaiting over it would hide it from
    // anSpringboardEnd.
    if (link->quibReady == zQuibSpringboard::kStandUp) return 0;
    link->quibReady = zQuibSpringboard::kWaiting;
    return 1;
}

uint32_t zQuibPlayerSpringboard::anSpringboardBounce(xAnimTransition* transition, xAnimSingle*, void*) {
    return SpringboardAnswer(transition, zQuibSpringboard::kBounceDue, zQuibSpringboard::kBouncing);
}

uint32_t zQuibPlayerSpringboard::anSpringboardBigBounce(xAnimTransition* transition, xAnimSingle*, void*) {
    return SpringboardAnswer(transition, zQuibSpringboard::kBigBounceDue, zQuibSpringboard::kBigBouncing);
}

uint32_t zQuibPlayerSpringboard::anSpringboardOsricBounce(xAnimTransition* transition, xAnimSingle*, void*) {
    return SpringboardAnswer(transition, zQuibSpringboard::kOsricBounceDue, zQuibSpringboard::kOsricBouncing);
}

uint32_t zQuibPlayerSpringboard::anSpringboardEnd(xAnimTransition* transition, xAnimSingle*, void*) {
    zQuibPlayerSpringboard* action = SpringboardAction(transition);
    zQuibSpringboard* link = SpringboardLink(action);
    // A null action also gives a null link and ends here, so the line below can use the action
    // unchecked.
    if (!link || link->quibReady == zQuibSpringboard::kStandUp) return 1;
    return action->manager->contextManager.IsActivity(Zozu::eContextActionID_MeleeAttack);
}

void zSpringboardBE(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity; only
    // the bird's table holds these states.
    auto* bird = static_cast<zQuibPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    zAnimPackage* package = bird->sbLink ? bird->sbLink->GetAnimPackage(bird->eName) : nullptr;
    if (void* data = package ? package->GetRawData(bird->eName, state->ID, kSpringboardDefaultVariation) : nullptr) xAnimSetRawData(state, data, 0);
}
