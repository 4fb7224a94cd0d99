/*
 * Moves a message box through its opening, closing and hidden states, passing show and hide
 * requests to the game interface; the state changes even when there is no interface to ask.
 */
#include "Source/Engine/TRC/TRCMsgBox.h"

#include "Source/Engine/TRC/GameInterface.h"
#include "Source/Engine/TRC/TRCModule.h"

namespace TRC {

namespace {
GameInterface* Game() { return trcModule ? trcModule->gameInterface : nullptr; }
} // namespace

void TRCMsgBox::Show() {
    if (!message) message = "";
    if (GameInterface* game = Game()) game->ShowMessageBox(this);
    state = State_Opening;
}

void TRCMsgBox::Close(ResponseType response) {
    responseType = response;
    if (GameInterface* game = Game()) game->HideMessageBox();
    state = State_Closing;
}

void TRCMsgBox::Hidden() { state = State_Hidden; }

} // namespace TRC
