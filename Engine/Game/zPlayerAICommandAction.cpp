#include "Engine/Game/zPlayerAICommandAction.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zCommonPlayer.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zSniff.h"
#include "Source/Engine/Util/WmlTypeID.h"
#include "Source/Shared/ByteOrder.h"

#include <new>

const uint32_t kCmdActionQuibSpringboard = Util::WmlTypeID("CmdAction_Quib_Springboard");
const uint32_t kCmdActionBoskDig = Util::WmlTypeID("CmdAction_Bosk_Dig");

static_assert(Util::WmlTypeID("CmdAction_Idle") == kCmdActionIdle && Util::WmlTypeID("CmdAction_MoveTo") == kCmdActionMoveTo &&
              Util::WmlTypeID("CmdAction_JumpTo") == kCmdActionJumpTo);

namespace {

uint64_t DataId(const unsigned char* data) { return data ? Shared::LoadBE<uint64_t>(data) : 0; }

zBlackboard& Board(zCommonPlayer* p) { return p->playerAI.blackboard; }

void WriteCode(zCommonPlayer* p, int32_t code) {
    if (p) Board(p).Write<int>(PLAYERAI_VAR_COMMAND, code);
}

template <typename T>
T* MakeAction() {
    void* block = xMemAlloc(Memory::GlobalHeapMain, sizeof(T), alignof(T), eMemMgrTag_AI_Player);
    return block ? new (block) T() : nullptr;
}

} // namespace

void CommandAction::Setup(const unsigned char*) {}

void CommandActionIdle::Execute() { WriteCode(thePlayer, 1); }

void CommandActionMoveTo::Setup(const unsigned char* data) { target = zDirectionOf(zSceneFindObject(DataId(data))); }

void CommandActionMoveTo::Execute() {
    if (!target || !thePlayer) return;
    xVec3 location, facing;
    target->GetLocation(&location);
    target->GetDirection(&facing);
    Board(thePlayer).Write<xVec3>(PLAYERAI_VAR_CURR_DEST, location);
    Board(thePlayer).Write<xVec3>(PLAYERAI_VAR_FACING, facing);
    WriteCode(thePlayer, code);
}

void CommandActionQuibSpringboard::Execute() { WriteCode(thePlayer, 5); }

void CommandActionBoskDig::Setup(const unsigned char* data) {
    const uint64_t id = DataId(data);
    sniff = nullptr;
    // Waits for Interactive devices: sniff areas as scene objects; until then the area is looked
    // up in the list of the areas that exist.
    for (zSniff* s = zSniff::First(); s && id; s = s->Next())
        if (s->id == id) sniff = s;
}

void CommandActionBoskDig::Execute() {
    if (!sniff || !thePlayer) return;
    xVec3 destination = thePlayer->Position();
    for (int i = 0; i < sniff->itemCount; ++i) {
        if (!sniff->items[i].buried) continue;
        destination = sniff->items[i].pos;
        break;
    }
    Board(thePlayer).Write<xVec3>(PLAYERAI_VAR_CURR_DEST, destination);
    Board(thePlayer).Write<zInteractionVYRN*>(PLAYERAI_VAR_INTERACTION, sniff);
    WriteCode(thePlayer, 6);
}

CommandAction* CommandActionMake(uint32_t type, CommandActionIdle* idle) {
    if (type == kCmdActionIdle) return idle;
    if (type == kCmdActionMoveTo) return MakeAction<CommandActionMoveTo>();
    if (type == kCmdActionJumpTo) return MakeAction<CommandActionJumpTo>();
    if (type == kCmdActionQuibSpringboard) return MakeAction<CommandActionQuibSpringboard>();
    if (type == kCmdActionBoskDig) return MakeAction<CommandActionBoskDig>();
    return nullptr;
}
