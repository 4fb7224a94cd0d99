/*
 * Holds a player in a trap until he struggles free, is let go or faints. Begin stops him and
 * changes his collision layer, Move turns him and shifts him to his place in the trap's frame, and
 * the checks decide when the hold ends. Each struggle lowers the trap's Strength, which the
 * release check reads, so those two callbacks work as a pair. The trap is reached through
 * holdingTrap, which other code may clear, so it is tested before use, and End lets go of it last.
 */
#include "Engine/Game/zVYRNPlayerActionTrapped.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zAnimPackage.h"
#include "Engine/Game/zTrap.h"
#include "Engine/Game/zVYRNContextActionGesture.h"
#include "Engine/Game/zVYRNPlayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint16_t kTrappedPriority = 1100;
constexpr int kTrappedPromptKind = 5;
constexpr float kTrappedPromptSwitchTime = 0.1f;
constexpr float kTrappedTurnSpeed = 10.0f;
constexpr float kTrappedMoveSpeed = 10.0f;
constexpr float kTrappedTurnDone = 0.00001f;
// Compared with a squared length, so it stands for a distance of 0.00001.
constexpr float kTrappedNoOffsetSq = 1e-10f;
// Where the dog hangs in the trap's frame (across, up, along), the height shrinking over the release.
constexpr float kTrappedDogAcross = 0.08f;
constexpr float kTrappedDogLift = -1.53f;
constexpr float kTrappedDogAlong = 0.1f;
constexpr int kTrappedVariation = -1;
constexpr float kTrapHoldOver = -1.0f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// std::fmod keeps the sign of its input, so negative results are moved up by one turn: -1 becomes
// about 5.28.
float WrapPositive(float a) {
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

// Into [-pi, pi).
float WrapHalf(float a) { return WrapPositive(a + std::numbers::pi_v<float>) - std::numbers::pi_v<float>; }

uint32_t StateFlags(const zPlayer* p) {
    const xAnimState* state = p->CurrentAnimState();
    return state ? state->UserFlags : 0;
}

} // namespace

// Looks only at the action being left, which suits the checks on transitions that start in a
// trapped state. The result is null for any other action.
zPlayerTrapped* zPlayerTrapped::TrappedOf(const xAnimSingle* single) {
    zVYRNPlayerAction* a = SourceVYRNAction(single);
    return a && a->GetID() == zVYRNActionID::Trapped ? static_cast<zPlayerTrapped*>(a) : nullptr;
}

void zPlayerTrapped::AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback,
                                        uint16_t priority, float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions) {
    AddActionTransition(table, fromState, "Trapped01", anTrappedCheck, check, callback, priority, blendTime, flags, userFlags);
}

void zPlayerTrapped::AddStates(xAnimTable* table) {
    auto add = [this, table](const char* name, uint32_t endMode, uint32_t userFlags) {
        NewState(table, name, endMode, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, zTrapBeforeEnter, nullptr, nullptr, nullptr, 0);
    };
    add("Trapped01", AnimState_EndTransition, 0);
    add("TrappedIdle01", AnimState_EndLoop, kHoldFlag);
    add("TrappedStruggle01", AnimState_EndTransition, 0);
    add("TrappedRelease01", AnimState_EndTransition, kReleaseFlag);
}

void zPlayerTrapped::AddInternalTransitions(xAnimTable* table) {
    struct Row {
        const char* from;
        const char* to;
        xAnimTransitionCB check;
        uint32_t flags;
        float blend;
    };
    // The first two rows bring the player back to the idle hold when a clip ends. Both ways out of
    // the hold, struggling and release, start from that idle, so a struggle clip plays through
    // before release is tested.
    const Row rows[] = {
        {"Trapped01", "TrappedIdle01", nullptr, AnimTran_Default, 0.0f},
        {"TrappedStruggle01", "TrappedIdle01", nullptr, AnimTran_Default, kActionStandardBlend},
        {"TrappedIdle01", "TrappedStruggle01", anButtonPressedCheck, 0, kActionStandardBlend},
        {"TrappedIdle01", "TrappedRelease01", anStruggleToReleaseCheck, 0, 0.0f},
    };
    for (const Row& r : rows)
        xAnimTableNewTransition(table, r.from, r.to, r.check, nullptr, nullptr, r.flags, 0, 0.0f, 0.0f, kTrappedPriority, 0, r.blend, nullptr);
}

void zPlayerTrapped::AddActionTransitions(xAnimTable* table) {
    AddActionTransition(table, "TrappedIdle01", "Faint01", anFaintCheck, nullptr, ActionChange, kActionStandardPriority, kActionStandardBlend,
                        AnimTran_Default, 0);
    // Once the release clip is over the player may go to any of these four actions.
    for (uint32_t id : {zCommonActionID::Fall, zCommonActionID::Idle, zCommonActionID::Walk, zCommonActionID::Run})
        manager->AddDefaultTransitionsTo(id, table, "TrappedRelease01");
}

void zPlayerTrapped::Begin() {
    zVYRNPlayer* p = Player();
    timeReleasing = 0.0f;
    p->fallingTime = 0.0f;
    if (p->frame) p->frame->vel = {0.0f, 0.0f, 0.0f};
    // Nothing of the offset has been covered yet; Move adds to this until it reaches the full
    // offset.
    playerMoved = {0.0f, 0.0f, 0.0f};
    p->SetProxyLayer(eNPCNoPlayerLayer);
    p->speed = 0;
    masher.Setup(p, kTrappedPromptKind, kTrappedPromptSwitchTime, false);
}

void zPlayerTrapped::End() {
    zVYRNPlayer* p = Player();
    p->interactionManager.StopCurrentInteraction();
    // The trap gets its last update while the pointer is still set; clearing it first would lose
    // the trap.
    if (p->holdingTrap) p->holdingTrap->Update(kTrapHoldOver);
    p->holdingTrap = nullptr;
    p->currentHitType = eHitType_None;
}

// A trapped player does not build up falling time, even when he hangs above the ground.
void zPlayerTrapped::UpdateFall(float) { player->fallingTime = 0.0f; }

void zPlayerTrapped::Move(xScene*, float dt, xEntFrame* frame) {
    zVYRNPlayer* p = Player();
    const uint32_t flags = StateFlags(p);
    if (flags & kHoldFlag) masher.UpdateAndRender(dt);
    p->ApplyAnimPhysics(dt);
    float percentageLeft = 1.0f;
    if (flags & kReleaseFlag) {
        timeReleasing += dt;
        // Falls from 1 towards 0 during the release. Halfway through kReleaseTime it is 0.5, which
        // brings the dog's lift from -1.53 to -0.765.
        percentageLeft = 1.0f - timeReleasing / kReleaseTime;
    }
    const xVec3 offset = p->eName == PLAYER_BOSK ? xVec3{kTrappedDogAcross, kTrappedDogLift * percentageLeft, kTrappedDogAlong}
                                                 : xVec3{0.0f, 0.0f, 0.0f};
    // A trap that has gone, or has no model, gives no direction to take.
    const xMat4x3* trapMat = p->holdingTrap ? p->holdingTrap->GetModelMat() : nullptr;
    // Animation physics and the release timer have already run by now, so they go on even when
    // there is no trap to line up with.
    if (!trapMat || !frame) return;
    const xVec3 entryDir = xVec3Scaled(trapMat->at, -1.0f);
    // This is entryDir turned a quarter turn in the horizontal plane: (0, 0, 1) gives (-1, 0, 0).
    const xVec3 entryCross{-entryDir.z, 0.0f, entryDir.x};

    const float curAngle = WrapPositive(std::atan2(frame->mat.at.x, frame->mat.at.z));
    const float destAngle = WrapPositive(std::atan2(entryDir.x, entryDir.z));
    // Zero when the player faces opposite to entryDir, that is, along the trap's own forward axis.
    // Wrapping into half a turn either way makes him take the shorter way round.
    const float diffAngle = WrapHalf(std::numbers::pi_v<float> + curAngle - destAngle);
    if (diffAngle < -kTrappedTurnDone || diffAngle > kTrappedTurnDone) {
        // The turn is limited to the turn speed and runs against the difference. With dt 0.02 the
        // limit is 0.2, so a difference of 0.5 gives -0.2 this frame.
        frame->drot.angle = diffAngle < 0.0f ? -std::max(diffAngle, -kTrappedTurnSpeed * dt) : -std::min(diffAngle, kTrappedTurnSpeed * dt);
        frame->mode |= kFrameDrot;
    }

    xVec3 diff = xVec3Difference(offset, playerMoved);
    const float len = diff.length2() < kTrappedNoOffsetSq ? 0.0f : diff.length();
    const float movedist = kTrappedMoveSpeed * dt;
    // Outside the release, a step is at most the move speed times dt. For the dog the offset is
    // about 1.535 long, so at dt 0.02 playerMoved covers it in seven steps of 0.2 and a shorter
    // eighth. During the release the whole remainder is taken at once, so it keeps up with the
    // shrinking lift.
    const float step = (len <= movedist || (flags & kReleaseFlag)) ? len : movedist;
    const xVec3 world =
        xVec3Sum(xVec3Sum(xVec3Scaled(entryCross, offset.x), xVec3{0.0f, offset.y, 0.0f}), xVec3Scaled(entryDir, offset.z));
    frame->dpos = xVec3Scaled(world, -step);
    frame->mode |= kFrameDpos;
    // The length test prevents a division by zero once the offset is reached, which for characters
    // other than the dog is from the start.
    if (len > 0.0f) playerMoved = xVec3Sum(playerMoved, xVec3Scaled(diff, step / len));
}

uint32_t zPlayerTrapped::anTrappedCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    // Entry needs both a trap and a trapLink of -1; other values of trapLink are left to the
    // release check.
    return a && a->IsEnabled() && a->Player()->trapLink == -1 && a->Player()->holdingTrap != nullptr;
}

uint32_t zPlayerTrapped::anFaintCheck(xAnimTransition* transition, xAnimSingle*, void*) {
    zVYRNPlayerAction* a = DestinationVYRNAction(transition);
    return a && a->IsEnabled() && a->player->IsDead();
}

uint32_t zPlayerTrapped::anButtonPressedCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerTrapped* a = TrappedOf(single);
    if (!a || !a->manager->contextManager.IsActivity(Zozu::eContextActionID_FightTrap)) return false;
    if (zTrap* trap = a->Player()->holdingTrap) {
        // The press is counted inside the check itself, so each time it passes it takes one from
        // Strength, stopping at zero: 3 becomes 2. At zero the release check can pass.
        if (trap->Strength > 0) --trap->Strength;
        if (trap->currentStatus == TRAP_Holding) trap->currentStatus = TRAP_Attacking;
    }
    return true;
}

uint32_t zPlayerTrapped::anStruggleToReleaseCheck(xAnimTransition*, xAnimSingle* single, void*) {
    zPlayerTrapped* a = TrappedOf(single);
    if (!a || !a->IsEnabled()) return false;
    zVYRNPlayer* p = a->Player();
    // With no trap left, or a dead player, there is nothing to hold, so the link and the strength
    // are not consulted.
    if (!p->holdingTrap || p->IsDead()) return true;
    if (p->trapLink == -1) return false;
    const zTrap* trap = p->holdingTrap;
    // A link of -1 has been refused above. A link of 0 or more releases at once, while one below
    // -1 still needs a released trap or a Strength of zero.
    if (!(trap->currentStatus == TRAP_Released || trap->Strength == 0 || p->trapLink >= 0)) return false;
    // Gives back the layer that Begin replaced, as the release starts rather than when it ends.
    p->SetProxyLayer(ePlayerLayer);
    return true;
}

void zTrapBeforeEnter(xAnimPlay*, xAnimState* state, void* object) {
    if (!state || !object) return;
    // The animation player hands its owner over as the effect interface of the player's entity.
    auto* p = static_cast<zVYRNPlayer*>(static_cast<zPlayer*>(static_cast<xEffectAttachIntf*>(object)));
    // Without a trap, or without a package for this character, the state keeps its own animation
    // data.
    zAnimPackage* package = p->holdingTrap ? p->holdingTrap->GetAnimPackage(p->eName) : nullptr;
    if (package) xAnimSetRawData(state, package->GetRawData(p->eName, state->ID, kTrappedVariation), 0);
}
