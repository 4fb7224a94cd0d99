/*
 * Connects the save data to the message-box queue, the save front end, the game interface and the
 * UI movies. Apart from the rule that the one shared error box is not reused while it is up, each
 * function just passes its request on to the neighbour.
 */
#include "Source/Engine/TRC/SaveDataLinks.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/TRC/GameInterface.h"
#include "Source/Engine/TRC/MsgBoxManager.h"
#include "Source/Engine/TRC/SaveData.h"
#include "Source/Engine/TRC/TRCModule.h"

namespace TRC {

namespace {
// Indexed by eSaveErrorMsgBoxType, so the order must follow the enumerators: index 4 is NAND07.
const char* const kBoxNames[] = {"NAND02", "NAND03", "NAND05", "NAND06", "NAND07", "NAND08", "NAND11"};
}

bool QueueSaveErrorBox(eSaveErrorMsgBoxType type) {
    SaveErrorMsgBox& box = g_saveData.saveErrorMsgBox;
    MsgBoxManager& boxes = MsgBoxManager::Instance();
    if (box.state != TRCMsgBox::State_Hidden || boxes.Contains(&box)) {
        OSReport("SaveData: the %s box is not shown: the %s box is still up\n", kBoxNames[type], kBoxNames[box.type]);
        return false;
    }
    box.Init(type);
    boxes.Add(&box);
    // Asks the queue itself, so true means that the box really is in it.
    return boxes.Contains(&box);
}

void DisableSaving() { trcModule->saveLoad.SetSaveEnabled(false); }

const char* SaveBannerTitle() {
    GameInterface* game = trcModule->gameInterface;
    const char* name = game ? game->GetGameName() : nullptr;
    return name ? name : "";
}

void BroadcastCheckSaveResult(bool found) {
    Scaleform::SFWrap_BroadcastEvent(found ? Scaleform::eSFEvent_CheckSaveSuccessful : Scaleform::eSFEvent_CheckSaveFailed);
}

} // namespace TRC
