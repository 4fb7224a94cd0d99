/*
 * Fills the one save-error box from a table row and turns the player's answer into an action: a
 * shut-down request, saving switched off, or the slot emptied. A corrupt load may stay open until
 * the box is answered; Close then ends it at once when the player goes on without saving, or hands
 * it to SlotEmptied, which ends it after the deletion. Init drops such a request, so it must be
 * attached after Init.
 */
#include "Source/Engine/TRC/SaveErrorMsgBox.h"

#include "Source/Engine/TRC/SaveData.h"
#include "Source/Engine/TRC/TRCModule.h"

namespace TRC {

namespace {

struct BoxTexts {
    const char* message;
    const char* yes; ///< null: left as it is
    const char* no;  ///< null: left as it is
    TRCMsgBox::ButtonPromptType prompt;
    TRCMsgBox::MessageType msgType;
    TRCMsgBox::InputType input;
};

// By eSaveErrorMsgBoxType.
const BoxTexts kBoxTexts[] = {
    {"=MNUI_SAVELOAD_WII_NAND02", "=MNUS_SAVELOAD_WII_CONTINUE", "=MNUS_SAVELOAD_WII_MENU", TRCMsgBox::Button_Yes_No,
     TRCMsgBox::MsgType_SaveLoad_Input, TRCMsgBox::InputTypePrimary},
    {"=MNUI_SAVELOAD_WII_NAND03", "=MNUS_SAVELOAD_WII_CONTINUE", "=MNUS_SAVELOAD_WII_MENU", TRCMsgBox::Button_Yes_No,
     TRCMsgBox::MsgType_SaveLoad_Input, TRCMsgBox::InputTypePrimary},
    {"=MNUI_SAVELOAD_WII_NAND05", "=MNUS_NAVHELP_ACCEPT", nullptr, TRCMsgBox::Button_OK, TRCMsgBox::MsgType_SaveLoad_Input,
     TRCMsgBox::InputTypePrimary},
    {"=MNUI_SAVELOAD_WII_NAND06", "=MNUS_NAVHELP_ACCEPT", nullptr, TRCMsgBox::Button_OK, TRCMsgBox::MsgType_SaveLoad_Input,
     TRCMsgBox::InputTypePrimary},
    {"=UI_TXT_DATA_CORRUPT", "=UI_TXT_DAMAGE_MC", "=UI_TXT_CORRUPT_DATA", TRCMsgBox::Button_Yes_No, TRCMsgBox::MsgType_SaveLoad_Input,
     TRCMsgBox::InputTypePrimary},
    {"=MNUI_SAVELOAD_WII_NAND08", nullptr, nullptr, TRCMsgBox::Button_None, TRCMsgBox::MsgType_SaveLoad_Status, TRCMsgBox::InputTypeNone},
    {"=MNUI_SAVELOAD_WII_NAND11", nullptr, nullptr, TRCMsgBox::Button_None, TRCMsgBox::MsgType_SaveLoad_Status, TRCMsgBox::InputTypeNone},
};
// One row per enumerator: NAND11 is 6, so seven rows are required.
static_assert(sizeof kBoxTexts / sizeof kBoxTexts[0] == eSEMBT_NAND11 + 1);

// The load that a "delete" answer ends once the slot has been emptied.
bool gDeleteEndsRequest = false;
void (*gDeleteEndsCB)(int) = nullptr;

// Ends the answered request. When another request has begun since, that one keeps the save data's
// state and only the answered request's callback hears of the end.
void EndAnsweredRequest(void (*cb)(int), int result, bool ok) {
    if (!IsSaveSystemBusy()) {
        g_saveData.curCB = cb;
        g_saveData.Finish(result, ok);
    } else if (cb) {
        cb(result);
    }
}

// Receives the result of the deletion that Close starts; without a waiting load there is nothing
// to end.
void SlotEmptied(int result) {
    if (!gDeleteEndsRequest) return;
    // Cleared before the callback runs, so that the load ends only once.
    gDeleteEndsRequest = false;
    // A slot that could not be emptied is reported as the failure it is.
    EndAnsweredRequest(gDeleteEndsCB, result == kSaveResultOk ? kSaveResultCorruptDeleted : kSaveResultFailed, false);
}

} // namespace

void SaveErrorMsgBox::Init(eSaveErrorMsgBoxType boxType) {
    const BoxTexts& t = kBoxTexts[boxType];
    type = boxType;
    message = t.message;
    if (t.yes) yesText = t.yes;
    if (t.no) noText = t.no;
    image = Image_Danger;
    promptType = t.prompt;
    msgType = t.msgType;
    inputType = t.input;
    answersRequest = false;
    answerCB = nullptr;
}

void SaveErrorMsgBox::Close(ResponseType response) {
    TRCMsgBox::Close(response);
    // Leaves answersRequest and answerCB in place, because the load still waits for the answer
    // given at the next showing.
    if (response == Response_Preempted) return;
    // Taken out of the box before acting, since a callback run below may set the box up anew.
    const bool pending = answersRequest;
    void (*const cb)(int) = answerCB;
    answersRequest = false;
    answerCB = nullptr;
    SaveLoad& frontEnd = trcModule->saveLoad;
    switch (type) {
    case eSEMBT_NAND02:
    case eSEMBT_NAND03:
        // Any other answer just closes the box.
        if (response == Response_No) RequestShutdown(ShutdownOutcome::DataManager);
        return;
    case eSEMBT_NAND05:
    case eSEMBT_NAND06: RequestShutdown(ShutdownOutcome::SystemMenu); return;
    case eSEMBT_NAND07:
        if (response == Response_Yes) {
            frontEnd.SetSaveEnabled(false);
            if (pending) EndAnsweredRequest(cb, kSaveResultContinueWithoutSaving, true);
        } else if (response == Response_No) {
            // Stored before the call, because DeleteData can call back before it returns: with
            // lastSlotIdx 0 the slot is refused and SlotEmptied gets kSaveResultFailed at once.
            gDeleteEndsRequest = pending;
            gDeleteEndsCB = cb;
            frontEnd.DeleteData(frontEnd.lastSlotIdx, SlotEmptied);
        }
        return;
    case eSEMBT_NAND08:
    case eSEMBT_NAND11: return;
    }
}

} // namespace TRC
