#pragma once
// One event or script call queued on a movie view, applied to its movie on the layer's next pass.

#include "Platform/UIMovie/GFxValue.h"

namespace Scaleform {

/// What an event does to a movie when it is applied.
enum eSFEventType : int {
    eSFEvent_None = -1, ///< no broadcast yet (never queued)
    eSFEvent_SetTargetLoc = 0,
    eSFEvent_SetViewportNum = 1,
    eSFEvent_SetUserLoggedIn = 2,
    eSFEvent_SetStorageDeviceSelected = 3,
    eSFEvent_SetSaveFileExists = 4,
    eSFEvent_SetPlayerInControl = 5,
    eSFEvent_SendSavedValues = 6,
    eSFEvent_SavingStarted = 7,
    eSFEvent_SavingFinished = 8,
    eSFEvent_TextboxOn = 9,
    eSFEvent_TextboxOff = 10,
    eSFEvent_TextboxRetract = 11,
    eSFEvent_TextboxExpand = 12,
    eSFEvent_TextboxSetString = 13,
    eSFEvent_TextboxSetType = 14,
    eSFEvent_TextboxSetCounter = 15,
    eSFEvent_TextboxSetTotalCounter = 16,
    eSFEvent_TextboxSetMinutes = 17,
    eSFEvent_TextboxSetSeconds = 18,
    eSFEvent_TextboxSetAnimationType = 19,
    eSFEvent_InvokeASFunc = 20,
    eSFEvent_SetASVar = 21,
    eSFEvent_SetASArray = 22,
    eSFEvent_SetMultiplayerIRMouse = 23,
    eSFEvent_Initialize = 24,
    eSFEvent_SaveLoad_Wii_NAND02 = 25,
    eSFEvent_SaveLoad_Wii_NAND03 = 26,
    eSFEvent_SaveLoad_Wii_NAND05 = 27,
    eSFEvent_SaveLoad_Wii_NAND06 = 28,
    eSFEvent_SaveLoad_Wii_NAND07 = 29,
    eSFEvent_SaveLoad_Wii_NAND08 = 30,
    eSFEvent_SaveLoad_Wii_NAND11 = 31,
    eSFEvent_Nunchuk_Disconnected = 32, ///< value: the controller's port + 1
    eSFEvent_Nunchuk_Connected = 33,    ///< value: the controller's port + 1
    eSFEvent_MovieFinished = 34,        ///< a queued full-screen movie played to its end
    eSFEvent_MovieCancelled = 35,       ///< it was stopped or not found
    eSFEvent_CheckSaveSuccessful = 36,  ///< the slot file a space check looked for is there
    eSFEvent_CheckSaveFailed = 37,      ///< it is not, or the NAND could not tell
};

class SFEventNode {
public:
    /// Longest movie path or function name kept; longer ones are cut.
    static constexpr int kMaxStr = 51;

    /// A node with `numArgs` undefined arguments from the Main heap; null (reported) when there is no
    /// memory for it.
    static SFEventNode* Create(unsigned int numArgs);
    /// Frees the arguments, then the node (string arguments are not the node's).
    static void Destroy(SFEventNode* node);

    /// Copies the name, cut to kMaxStr characters.
    void SetStr(const char* name);

    eSFEventType e = eSFEvent_None;
    GFxValue* arg = nullptr;
    unsigned int numArgs = 0;
    char str[kMaxStr + 1] = {};
};

} // namespace Scaleform
