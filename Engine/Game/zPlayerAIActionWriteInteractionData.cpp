/*
 * Prepares the blackboard for a cooperative interaction by working out where the companion should
 * go and, for most kinds, which way to face. Update picks one writer from the record's kind and
 * turns its success into Complete or Fail. The writers read the live state of the other players
 * and their devices, so the result is a snapshot from that one update. Crank and push-pull also
 * store the device itself under the interaction variable.
 */
#include "Engine/Game/zPlayerAIActionWriteInteractionData.h"

#include "Engine/Core/x/xHavokQuery.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zCrank.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryRope.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zOsricLedgeHoist.h"
#include "Engine/Game/zPlayerAIReadyDevices.h"
#include "Engine/Game/zPushPull.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Schema/PlayerAILeafRecords.h"

namespace {

constexpr uint32_t kWriteActionCrank = 0x23;
// The old man stands this far back from a block's spot: his arms are longer.
constexpr float kWriteOsricPushBack = -0.95f;
// The ground below these points ahead of the boy (for the rope) and of the old man (for the cane).
constexpr float kWriteRopeClimbAhead = 1.7f;
constexpr float kWriteCaneJumpAhead = 2.2f;
constexpr float kWriteGroundRay = 20.0f;
constexpr unsigned int kWriteGroundFilter = 0x11;
constexpr int kWriteCaneBone = 60;
constexpr xVec3 kWriteCaneOffset{0.162f, 0.782f, 0.0f};

// Casts straight down and leaves out untouched on a miss. Ground more than 20 units below the
// point counts as none.
bool GroundBelow(const xVec3& at, xVec3& out) {
    const xVec4 from{at.x, at.y, at.z, 0.0f}, to{at.x, at.y - kWriteGroundRay, at.z, 0.0f};
    xVec4 hit{};
    float fraction = 0.0f;
    if (!xHavok_TestRayInSimWorld(from, to, hit, fraction, nullptr, kWriteGroundFilter)) return false;
    out = {hit.x, hit.y, hit.z};
    return true;
}

xVec3 Ahead(zPlayer* p, float distance) {
    return xVec3Sum(p->Position(), xVec3Scaled(zPlayerAIAction::ForwardOf(p), distance));
}

} // namespace

// Keeps destination and facing paired, so the companion does not arrive with a facing left from an
// earlier write.
void zPlayerAIActionWriteInteractionData::WriteDestination(const xVec3& dest, const xVec3& facing) const {
    zBlackboard& board = thePlayer->playerAI.blackboard;
    board.Write<xVec3>(PLAYERAI_VAR_CURR_DEST, dest);
    board.Write<xVec3>(PLAYERAI_VAR_FACING, facing);
}

eTaskState zPlayerAIActionWriteInteractionData::Update(float) {
    const auto* record = static_cast<const Zozu::Action_PlayerAI_Write_InteractionData*>(actionAsset);
    if (!record) return eTaskState_Fail;
    bool written = false;
    switch (record->kind.Get()) {
    case Crank: written = WriteCrank(); break;
    case PushPull: written = WritePushPull(); break;
    case OsricRopeClimb: written = WriteOsricRopeClimb(); break;
    case JoryCaneUp: written = WriteJoryCaneUp(); break;
    case LedgeHoist: written = WriteStartOf(zPlayerAIReadyLedgeHoist()); break;
    case JoryRope: written = WriteStartOf(zPlayerAIReadyJoryRope()); break;
    default: written = false; break;
    }
    return written ? eTaskState_Complete : eTaskState_Fail;
}

bool zPlayerAIActionWriteInteractionData::WriteStartOf(zInteractionVYRN* device) const {
    if (!device) return false;
    xVec3 pos{}, dir{};
    // The device is given the companion, not the human player, so it can work out the start for
    // the one who will use it.
    device->GetStartPosition(thePlayer, pos);
    device->GetStartDirection(thePlayer, dir);
    WriteDestination(pos, dir);
    return true;
}

bool zPlayerAIActionWriteInteractionData::WriteCrank() const {
    zPlayer* human = GetActiveHumanPlayer(thePlayer);
    // The crank only applies while the human player is in the crank action; otherwise nothing is
    // written.
    if (!human || human->actionManager.GetCurrentActionID() != kWriteActionCrank) return false;
    zCrank* crank = static_cast<zVYRNPlayer*>(human)->crankHold;
    // A companion already cranking gets its own position and facing as the destination, so it has
    // nowhere to move and needs no free place on the crank.
    if (CurrentActionID() == kWriteActionCrank) {
        WriteDestination(thePlayer->Position(), ForwardOf(thePlayer));
    } else {
        xVec3 pos{}, dir{};
        // Leaves before any write when the crank offers no free place, so the blackboard keeps its
        // earlier values.
        if (!crank || !crank->GetFreePosAndDir(&pos, &dir)) return false;
        WriteDestination(pos, dir);
    }
    thePlayer->playerAI.blackboard.Write<zInteractionVYRN*>(PLAYERAI_VAR_INTERACTION, crank);
    return true;
}

bool zPlayerAIActionWriteInteractionData::WritePushPull() const {
    zPlayer* human = GetActiveHumanPlayer(thePlayer);
    // The interaction type is checked first because the cast below relies on it.
    if (!human || human->interactionManager.GetCurrentInteractionType() != zPushPull::kInteractionType) return false;
    auto* block = static_cast<zPushPull*>(human->interactionManager.currentInteraction);
    thePlayer->playerAI.blackboard.Write<zInteractionVYRN*>(PLAYERAI_VAR_INTERACTION, block);
    const xVec3 at = thePlayer->Position();
    const int k = block->FindClosestAIAttachPoint(&at);
    // Without a usable attach point the companion is told to stay where it is. This still counts
    // as success, and the block has already been stored.
    if (k < 0 || static_cast<uint32_t>(k) >= block->attachPointCount || !block->attachPoints) {
        WriteDestination(at, ForwardOf(thePlayer));
        return true;
    }
    const zPushPull::AttachPoint& point = block->attachPoints[k];
    xVec3 local = point.localPosition;
    if (human->eName == PLAYER_OSRIC) local = xVec3Sum(local, xVec3Scaled(point.localFacing, kWriteOsricPushBack));
    // Drops the spot to the block's lower bound in local space, so the destination lies at the
    // block's base whatever height the attach point has.
    local.y = block->boundsLower.y;
    const xVec3 origin = block->ToWorld({0.0f, 0.0f, 0.0f});
    // ToWorld treats its input as a point, so the transformed origin is subtracted to leave only
    // the direction. For an unrotated block at (10,0,0), a facing of (0,0,1) becomes (10,0,1), and
    // the subtraction restores (0,0,1).
    WriteDestination(block->ToWorld(local), xVec3Difference(block->ToWorld(point.localFacing), origin));
    return true;
}

bool zPlayerAIActionWriteInteractionData::WriteOsricRopeClimb() const {
    zPlayer* boy = GetPlayerByName(thePlayer, PLAYER_JORY);
    if (!boy || !static_cast<zJoryPlayer*>(boy)->joryRope) return false;
    xVec3 ground{};
    // From (3,0,4) facing (0,0,1), the ray starts at (3,0,5.7). A miss fails the action before the
    // destination changes.
    if (!GroundBelow(Ahead(boy, kWriteRopeClimbAhead), ground)) return false;
    // Only the destination is set here, so the facing variable keeps whatever it held.
    thePlayer->playerAI.blackboard.Write<xVec3>(PLAYERAI_VAR_CURR_DEST, ground);
    return true;
}

bool zPlayerAIActionWriteInteractionData::WriteJoryCaneUp() const {
    zPlayer* oldMan = GetPlayerByName(thePlayer, PLAYER_OSRIC);
    if (!oldMan) return false;
    xMat4x3 bone{};
    // The old man's own position stands in for the cane point when he has no model to take the
    // bone from.
    xVec3 cane = oldMan->Position();
    if (oldMan->ogModel) {
        xModelGetBoneMatNoScale(&bone, oldMan->ogModel, kWriteCaneBone);
        xMat4x3ToWorld(&cane, &bone, &kWriteCaneOffset);
    }
    xVec3 jump{};
    zInteractionVYRN* device = oldMan->interactionManager.currentInteraction;
    // The type test guards the cast, and a ledge hoist's own jump hint takes precedence. The
    // ground ahead of him is probed only when there is no hint.
    const bool hinted = device && device->GetType() == zOsricLedgeHoist::kInteractionType &&
                        static_cast<const zOsricLedgeHoist*>(device)->GetJumpHintPos(jump);
    if (!hinted && !GroundBelow(Ahead(oldMan, kWriteCaneJumpAhead), jump)) return false;
    zBlackboard& board = thePlayer->playerAI.blackboard;
    board.Write<xVec3>(PLAYERAI_VAR_CURR_DEST, jump);
    // Two separate points go out: the destination is where to jump from or stand, while this
    // variable holds the point on the cane.
    board.Write<xVec3>(xStrHash("JORY_VAR_CANEUP_JUMP_POS"), cane);
    return true;
}
