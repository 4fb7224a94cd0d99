/*
 * Makes command actions from record types and lets them steer the companion through its
 * blackboard. Setup resolves object ids once into pointers, and Execute only writes values and
 * returns, without waiting for the movement to finish. Actions that lack their target or player
 * write nothing, so the previous command code stays in force.
 */
#include "Engine/Game/zPlayerAICommandAction.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSniff.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/Util/WmlTypeID.h"
#include "Source/Shared/ByteOrder.h"

#include <new>

const uint32_t kCmdActionQuibSpringboard = Util::WmlTypeID("CmdAction_Quib_Springboard");
const uint32_t kCmdActionBoskDig = Util::WmlTypeID("CmdAction_Bosk_Dig");

// Ties the hashes written out in the header to their names, so a mistyped constant stops the
// build.
static_assert(Util::WmlTypeID("CmdAction_Idle") == kCmdActionIdle && Util::WmlTypeID("CmdAction_MoveTo") == kCmdActionMoveTo &&
              Util::WmlTypeID("CmdAction_JumpTo") == kCmdActionJumpTo);

namespace {

// Ids are stored big-endian in the record; null data gives id 0.
uint64_t ActionDataId(const unsigned char* data) { return data ? Shared::LoadBE<uint64_t>(data) : 0; }

zBlackboard& ActionBoard(zCommonPlayer* p) { return p->playerAI.blackboard; }

void ActionWriteCode(zCommonPlayer* p, int32_t code) {
    if (p) ActionBoard(p).Write<int>(PLAYERAI_VAR_COMMAND, code);
}

template <typename T>
T* MakeAction() {
    void* block = xMemAlloc(Memory::GlobalHeapMain, sizeof(T), alignof(T), eMemMgrTag_AI_Player);
    return block ? new (block) T() : nullptr;
}

} // namespace

void CommandAction::Setup(const unsigned char*) {}

void CommandActionIdle::Execute() { ActionWriteCode(thePlayer, 1); }

void CommandActionMoveTo::Setup(const unsigned char* data) { target = zDirectionOf(zSceneFindObject(ActionDataId(data))); }

void CommandActionMoveTo::Execute() {
    if (!target || !thePlayer) return;
    xVec3 location, facing;
    target->GetLocation(&location);
    target->GetDirection(&facing);
    ActionBoard(thePlayer).Write<xVec3>(PLAYERAI_VAR_CURR_DEST, location);
    ActionBoard(thePlayer).Write<xVec3>(PLAYERAI_VAR_FACING, facing);
    // The code goes last, so the destination and facing are already in place when the new command
    // appears. It is 2 for a move and 4 for a jump.
    ActionWriteCode(thePlayer, code);
}

void CommandActionQuibSpringboard::Execute() { ActionWriteCode(thePlayer, 5); }

void CommandActionBoskDig::Setup(const unsigned char* data) {
    xBase* found = zSceneFindObject(ActionDataId(data));
    // The id may name an object of another type, so the type is checked before the cast.
    sniff = xBaseIsA(found, Util::RTTID_IndexOfName("Snifflist")) ? static_cast<zSniff*>(found) : nullptr;
}

void CommandActionBoskDig::Execute() {
    if (!sniff || !thePlayer) return;
    // Once the real spot is dug up the dog is sent where he stands.
    xVec3 destination = thePlayer->Position();
    sniff->GetNextObjectPos(destination);
    ActionBoard(thePlayer).Write<xVec3>(PLAYERAI_VAR_CURR_DEST, destination);
    // Written as the base pointer type because readers such as the crank condition read this
    // variable as zInteractionVYRN*.
    ActionBoard(thePlayer).Write<zInteractionVYRN*>(PLAYERAI_VAR_INTERACTION, sniff);
    ActionWriteCode(thePlayer, 6);
}

CommandAction* CommandActionMake(uint32_t type, CommandActionIdle* idle) {
    // Returned without allocating, so `idle` must outlive every list that holds the result.
    if (type == kCmdActionIdle) return idle;
    if (type == kCmdActionMoveTo) return MakeAction<CommandActionMoveTo>();
    if (type == kCmdActionJumpTo) return MakeAction<CommandActionJumpTo>();
    if (type == kCmdActionQuibSpringboard) return MakeAction<CommandActionQuibSpringboard>();
    if (type == kCmdActionBoskDig) return MakeAction<CommandActionBoskDig>();
    return nullptr;
}
