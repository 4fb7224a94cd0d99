#pragma once
// What the NAND save data asks of its neighbours: the message-box queue, the save front end, the
// game interface and the UI movies. Each is one call, so that connecting a neighbour touches one place.

namespace TRC {

/// The console's save-error messages.
enum eSaveErrorMsgBoxType : int {
    eSEMBT_NAND02 = 0, ///< too few free blocks
    eSEMBT_NAND03 = 1, ///< too few free inodes
    eSEMBT_NAND05 = 2, ///< the NAND has no free blocks
    eSEMBT_NAND06 = 3, ///< the NAND has no free inodes
    eSEMBT_NAND07 = 4, ///< the data is corrupt
    eSEMBT_NAND08 = 5, ///< the NAND is damaged
    eSEMBT_NAND11 = 6, ///< the NAND is busy
};

/// Initialises the one save-error box as `type` and adds it to the message-box queue. Main thread.
void QueueSaveErrorBox(eSaveErrorMsgBoxType type);
/// Switches saving off in the save front end.
void DisableSaving();
/// The game's name for the save banner, UTF-8.
const char* SaveBannerTitle();
/// Tells the UI movies whether the file a space check looked for is there.
void BroadcastCheckSaveResult(bool found);

/// What the calls above were asked so far, while they stand in for their neighbours.
struct SaveDataLinkLog {
    static constexpr int kMaxBoxes = 16;
    int boxCount;
    eSaveErrorMsgBoxType boxes[kMaxBoxes];
    int savingDisabled;
    int checkResults;
    bool lastCheckFound;
};
const SaveDataLinkLog& GetSaveDataLinkLog();

} // namespace TRC
