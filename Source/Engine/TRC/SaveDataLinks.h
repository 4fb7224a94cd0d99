#pragma once
// What the NAND save data asks of its neighbours: the message-box queue, the save front end, the
// game interface and the UI movies. Each is one call, so that a neighbour is reached in one place.

#include "Source/Engine/TRC/SaveErrorMsgBox.h"

namespace TRC {

/// Sets up the one save-error box as `type` and adds it to the message-box queue. While the box is
/// still queued or on screen it is left as it is: the new message is reported and dropped (false).
/// Main thread.
bool QueueSaveErrorBox(eSaveErrorMsgBoxType type);
/// Switches saving off in the save front end.
void DisableSaving();
/// The game's name for the save banner, UTF-8; empty before the game has registered its interface.
const char* SaveBannerTitle();
/// Tells the UI movies whether the file a space check looked for is there.
void BroadcastCheckSaveResult(bool found);

} // namespace TRC
