/*
 * Runs a character's side of moving a push/pull object: it registers four animation states with
 * their links, and Move pins the character to its spot. Pushes is the one test behind the push,
 * stop and release checks. It reads the device's attach record for the player afresh on each call,
 * so the states follow the stick without any flag kept here. Move looks up the same record to
 * place and turn the character. On entering a state, zInteractionBeforeEnter swaps in the
 * animation that the current device supplies.
 */
#include "Engine/Game/zVYRNPlayerActionPushPull.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zPushPull.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <numbers>

namespace {

// The head tracker bends the bones while the character holds on.
constexpr uint32_t kPushPullIdleFlags = 0x400;
// One full turn a second, in radians.
constexpr float kPushPullTurnSpeed = 2.0f * std::numbers::pi_v<float>;
// Below this length on the ground a facing counts as having no direction, which keeps Move from
// dividing by almost nothing.
constexpr float kPushPullNoFacingLength = 0.00001f;
constexpr int kInteractionVariation = -1;

// The id is compared before the downcast, so a state owned by another action yields null and the
// transition tests below answer false.
zPlayerPushPull* PushPullOf(const xAnimSingle* single) {
    zVYRNPlayerAction* a = zVYRNPlayerAction::SourceVYRNAction(single);
    return a && a->GetID() == zVYRNActionID::PushPull ? static_cast<zPlayerPushPull*>(a) : nullptr;
}

} // namespace

int zPlayerPushPull::GetType() { return zPushPull::kInteractionType; }

zPushPull* zPlayerPushPull::Device() const {
    // The entry admits only a device of the push/pull type.
    return theInteraction && theInteraction->GetType() == zPushPull::kInteractionType ? static_cast<zPushPull*>(theInteraction) : nullptr;
}

// A missing device, record or spot counts as not pushing. Otherwise the sign of the dot product
// decides: for a spot facing (0, 0, 1), a stick of (0.6, 0, 0.8) gives 0.8 and pushes, while one
// straight to the side gives 0 and does not. The vectors are compared as stored, so both must be
// in the same space.
bool zPlayerPushPull::Pushes() const {
    const zPushPull* device = Device();
    if (!device || !device->alive || !device->viss) return false;
    const zPushPull::AttachRecord* record = device->RecordOf(player);
    const zPushPull::AttachPoint* point = record ? device->PointOf(*record) : nullptr;
    return point && xVec3Dot(record->localStickDir, point->localFacing) > 0.0f;
}

void zPlayerPushPull::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                         uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "PushPullStart01", anStartInteractionCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerPushPull::AddStates(xAnimTable* table) {
    auto add = [this, table](const char* name, uint32_t endMode, uint32_t userFlags) {
        NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zInteractionBeforeEnter, nullptr, nullptr, nullptr, 0);
    };
    add("PushPullStart01", AnimState_EndTransition, 0);
    add("PushPullIdle01", AnimState_EndLoop, kPushPullIdleFlags);
    add("PushPullPush01", AnimState_EndLoop, 0);
    add("PushPullRelease01", AnimState_EndTransition, 0);
}

void zPlayerPushPull::AddInternalTransitions(xAnimTable* table) {
    struct Row {
        const char* from;
        const char* to;
        xAnimTransitionCB check;
        uint32_t flags;
    };
    // The release leads back to the push, so a stick turned to the object again resumes pushing
    // without replaying the start.
    const Row rows[] = {
        {"PushPullStart01", "PushPullPush01", anPushCheck, AnimTran_Default},
        {"PushPullStart01", "PushPullIdle01", nullptr, AnimTran_Default},
        {"PushPullStart01", "PushPullRelease01", anReleaseCheck, AnimTran_Default},
        {"PushPullPush01", "PushPullIdle01", anMoveStopCheck, 0},
        {"PushPullPush01", "PushPullRelease01", anReleaseCheck, 0},
        {"PushPullIdle01", "PushPullRelease01", anReleaseCheck, 0},
        {"PushPullIdle01", "PushPullPush01", anPushCheck, 0},
        {"PushPullRelease01", "PushPullPush01", anPushCheck, 0},
    };
    for (const Row& r : rows) zPlayerActionNewInternalTransition(table, r.from, r.to, r.check, nullptr, r.flags);
}

void zPlayerPushPull::AddActionTransitions(xAnimTable* table) {
    for (uint32_t id : {zCommonActionID::Idle, zCommonActionID::Walk, zCommonActionID::Run})
        manager->AddTransitionsTo(id, table, "PushPullRelease01", nullptr, nullptr, kActionStandardPriority, kActionStandardBlend,
                                  AnimTran_Default, 0, DefaultAction);
    for (uint32_t id : {zCommonActionID::Walk, zCommonActionID::Run}) manager->AddStandardTransitionsTo(id, table, "PushPullRelease01");
    // The wildcard lets these actions interrupt whichever push/pull state is playing, not just the
    // release. The casts give the braced list a single element type, which the loop needs to
    // deduce it.
    for (uint32_t id : {zCommonActionID::Hit, zCommonActionID::HitLaunch, static_cast<uint32_t>(zVYRNActionID::Trapped),
                        static_cast<uint32_t>(zVYRNActionID::Plant), static_cast<uint32_t>(zVYRNActionID::CaveWorm),
                        static_cast<uint32_t>(zVYRNActionID::LeverLaunch), static_cast<uint32_t>(zVYRNActionID::Fainted)})
        manager->AddStandardTransitionsTo(id, table, "PushPull*");
}

// Works in the object's space first and converts to world space last, so the character follows the
// object as it moves and turns. Without a spot or an object frame it leaves the frame untouched.
void zPlayerPushPull::Move(xScene*, float dt, xEntFrame* frame) {
    const zPushPull* device = Device();
    const zPushPull::AttachRecord* record = device ? device->RecordOf(player) : nullptr;
    const zPushPull::AttachPoint* point = record ? device->PointOf(*record) : nullptr;
    if (!point || !frame || !device->theObject || !device->theObject->frame) return;

    xVec3 local = point->localPosition;
    // Stepping back before the conversion keeps the offset along the spot's own facing. A spot at
    // (0, 0, -2) facing (0, 0, 1) becomes (0, 0, -2.95) for this character.
    if (player->eName == PLAYER_OSRIC) local = xVec3Difference(local, xVec3Scaled(point->localFacing, kOsricStepBack));
    const xMat4x3& objectMat = device->theObject->frame->mat;
    xVec3 target;
    xMat4x3ToWorld(&target, &objectMat, &local);
    xVec3 facing;
    xMat3x3RMulVec(&facing, &objectMat, &point->localFacing);
    // Flattened before it is measured, so a tilted object still gives a level unit facing. A
    // facing that was vertical falls back to +z.
    facing.y = 0.0f;
    const float length = facing.length();
    facing = length < kPushPullNoFacingLength ? xVec3{0.0f, 0.0f, 1.0f} : xVec3Scaled(facing, 1.0f / length);

    // Assigned rather than added: it replaces any displacement already in the frame and covers the
    // whole distance at once. From x = 4 to a spot at x = 4.5 the step is 0.5. Height is left out,
    // and the turn below is limited by its speed, unlike this step.
    frame->dpos = {target.x - frame->mat.pos.x, 0.0f, target.z - frame->mat.pos.z};
    frame->mode |= kFrameDpos;
    xEntTurnToFace(player, &facing, kPushPullTurnSpeed, dt);
}

uint32_t zPlayerPushPull::anPushCheck(xAnimTransition*, xAnimSingle* single, void*) {
    const zPlayerPushPull* a = PushPullOf(single);
    return a && a->Pushes();
}

// Without a push/pull action the answer is false, not "stopped", so the negation applies only to
// an action that was found.
uint32_t zPlayerPushPull::anMoveStopCheck(xAnimTransition*, xAnimSingle* single, void*) {
    const zPlayerPushPull* a = PushPullOf(single);
    return a && !a->Pushes();
}

uint32_t zPlayerPushPull::anReleaseCheck(xAnimTransition*, xAnimSingle* single, void*) {
    // Holding no spot never pushes, so this is the stop test's condition.
    const zPlayerPushPull* a = PushPullOf(single);
    return a && !a->Pushes();
}

// The pointer goes from void back to the interface type first and only then down to the player,
// because a direct cast would skip the address adjustment between base and derived class. With no
// device or no package for this character, the state keeps the data it already has.
void zInteractionBeforeEnter(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object));
    zInteractionVYRN* device = p->interactionManager.currentInteraction;
    zAnimPackage* package = device ? device->GetAnimPackage(p->eName) : nullptr;
    if (package) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, kInteractionVariation), 0);
}
