// Stand-ins until the message boxes, the save front end, the game interface and the UI movies are
// built: each records what it was asked and does nothing else; the banner title stays empty.
#include "Source/Engine/TRC/SaveDataLinks.h"

namespace TRC {

namespace {
SaveDataLinkLog gLog;
} // namespace

void QueueSaveErrorBox(eSaveErrorMsgBoxType type) {
    if (gLog.boxCount < SaveDataLinkLog::kMaxBoxes) gLog.boxes[gLog.boxCount] = type;
    ++gLog.boxCount;
}

void DisableSaving() { ++gLog.savingDisabled; }

const char* SaveBannerTitle() { return ""; }

void BroadcastCheckSaveResult(bool found) {
    ++gLog.checkResults;
    gLog.lastCheckFound = found;
}

const SaveDataLinkLog& GetSaveDataLinkLog() { return gLog; }

} // namespace TRC
