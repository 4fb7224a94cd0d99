/*
 * Drives the message box as a UI movie of the loaded scene and holds the game paused for it.
 * FindMessageBox supplies the movie to the showing, hiding and pausing code; the movie's progress
 * comes back through MessageBoxOpened, MessageBoxClosed and IsMessageBoxAnimating, which update
 * the state flags. PauseGame and ResumeGame share a count, so that the first pause records the
 * game's mode and state and the last resume ends the pause. PauseGame refuses until
 * xGameInterface_SceneSetup has run, and again after xGameInterface_SceneExit.
 */
#include "Engine/Core/x/xGameInterface.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xUIDMgr.h"
#include "Engine/Game/NGStrings.h"
#include "Engine/Game/zGameLoop.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScaleform.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/TRC/TRCMsgBox.h"

#include <cstdint>

namespace xGameInterfaceNS {
const uint32_t MSG_BOX_HASH = xStrHash("SharedDialogueBox_reference");
const uint32_t AUTOSAVING_INDICATOR_HASH = xStrHash("AutosavingIndicator_reference");
} // namespace xGameInterfaceNS

xGameInterface g_gameInterface;

namespace {

// Indexed by the box's image value, so the order must follow the TRCMsgBox::Image_ constants.
const char* const kImageNames[] = {"", "caution", "danger", "join", "save"};
const char kMenuScene[] = "MNUS";

} // namespace

zScaleform* xGameInterface::FindMessageBox() {
    // Only a hit is remembered; after a miss the next call searches again, so a movie that appears
    // later is still found.
    if (messageBox) return messageBox;
    // The reference names a UI movie object of the scene; an object of another kind is none.
    const uint64_t id = xUIDMgrFindUID(xGameInterfaceNS::MSG_BOX_HASH);
    xBase* object = id ? zSceneFindObject(id) : nullptr;
    messageBox = xBaseIsA(object, kScaleformTypeIndex) ? static_cast<zScaleform*>(object) : nullptr;
    return messageBox;
}

void xGameInterface::ShowMessageBox(TRC::TRCMsgBox* box) {
    zScaleform* movie = FindMessageBox();
    if (!movie || !box) return;
    messageBoxVisible = true;
    messageBoxAnimating = true;
    movie->curPads = static_cast<unsigned int>(box->inputType);
    movie->curPointers = static_cast<unsigned int>(box->inputType);
    zEntEvent(nullptr, 0, movie, xStrHash("Play"), nullptr, FE_YES);
    Scaleform::SFWrap_SetASVariable(movie, "_root.promptType", box->promptType);
    if (box->userData) {
        const uintptr_t data = reinterpret_cast<uintptr_t>(box->userData);
        // The pointer's own low bytes are the data and it is not followed: 0x0302 sends 2 and 3.
        const int user[2] = {static_cast<int>(data & 0xFF), static_cast<int>((data >> 8) & 0xFF)};
        Scaleform::SFWrap_InvokeASFunc(movie, "_root.SetUserData", 2, user);
    }
    // An image value outside the range falls back to entry 0, the empty name.
    const int image = box->image >= TRC::TRCMsgBox::Image_None && box->image <= TRC::TRCMsgBox::Image_Save ? box->image : 0;
    // Only a missing message becomes an empty string; the header and button texts may go through
    // as null.
    const char* args[6] = {box->message ? box->message : "", box->header, box->yesText, box->noText, kImageNames[image], box->defaultNo ? "1" : nullptr};
    Scaleform::SFWrap_InvokeASFunc(movie, "_root.PlayMessageBoxIn", 6, args);
}

void xGameInterface::HideMessageBox() {
    // messageBoxVisible stays true during the closing animation, until MessageBoxClosed or a
    // stopped movie clears it.
    messageBoxAnimating = true;
    if (zScaleform* movie = FindMessageBox()) Scaleform::SFWrap_InvokeASFunc(movie, "_root.PlayMessageBoxOut", 0, nullptr);
}

bool xGameInterface::IsMessageBoxVisible() { return messageBoxVisible; }

bool xGameInterface::IsMessageBoxAnimating() {
    zScaleform* movie = FindMessageBox();
    if (!movie) return false;
    // The answer comes from the movie, not from messageBoxAnimating. A stopped movie clears both
    // flags, so a box does not stay marked visible when MessageBoxClosed was not called.
    if (movie->IsStopped()) {
        messageBoxVisible = false;
        messageBoxAnimating = false;
        return false;
    }
    return true;
}

void xGameInterface::MessageBoxOpened() { messageBoxAnimating = false; }

void xGameInterface::MessageBoxClosed() {
    messageBoxVisible = false;
    messageBoxAnimating = false;
}

bool xGameInterface::PauseGame(bool force) {
    if (!messageBoxEnabled || messageBoxEnableDelay > 0) {
        // The delay counts refused calls, not time: at 3 with boxes enabled, three calls return
        // false and the fourth goes on.
        if (messageBoxEnableDelay > 0) --messageBoxEnableDelay;
        return false;
    }
    if (Graphics::HasMovie() || !Graphics::SceneGraph::renderScaleformComponents) return false;
    // Without the box's movie nothing could be shown: the game is not paused for it.
    if (!FindMessageBox()) return false;
    // A nested pause only raises the count; recording again would overwrite the state to return to
    // with the pause itself.
    if (pauseReferenceCount++ > 0) return gameTRCPaused;
    previousGameMode = zGameModeGet();
    previousGameState = zGameStateGet();
    if (previousGameMode == eGameMode_Pause && previousGameState != ePauseState_TRC) {
        // The game is already paused in another state, so only the pause state is switched;
        // previousGameState keeps the one to go back to.
        Zozu::EventDispatcherState rulesState;
        rulesState.subState = NewGameStateToSchemaGameState(ePauseState_TRC);
        zGameStateSwitchEvent(kGameEventSwitchPause, &rulesState);
        zScaleform::PauseMoviesForTRC(true);
        gameTRCPaused = true;
        return true;
    }
    // The title counts as paused without any switch. gameTRCPaused stays false, so ResumeGame has
    // only the count to lower.
    if (previousGameMode == eGameMode_Title) return true;
    zScaleform::PauseMoviesForTRC(true);
    if (force) {
        zGamePause(ePauseState_TRC);
        gameTRCPaused = true;
        return true;
    }
    gameTRCPaused = zGamePauseIfPossible(ePauseState_TRC);
    if (!gameTRCPaused) {
        // Refused: undo, so that the next frame's attempt starts afresh.
        --pauseReferenceCount;
        zScaleform::PauseMoviesForTRC(false);
    }
    return gameTRCPaused;
}

void xGameInterface::ResumeGame(bool restore, bool) {
    if (pauseReferenceCount > 0) --pauseReferenceCount;
    // Two pauses need two resumes; a resume too many leaves the count at 0 and ends here.
    if (pauseReferenceCount != 0 || !gameTRCPaused) return;
    gameTRCPaused = false;
    // If the state has changed during the pause, the recorded one is put back only when restore
    // asks for it.
    if (zGameStateGet() == ePauseState_TRC || restore) {
        zGameStateSwitch(previousGameState);
        zScaleform::PauseMoviesForTRC(false);
    }
}

int xGameInterface::GetPlayerPort() { return globals.playerPort; }

void xGameInterface::ReturnToMainMenu() {
    zScaleform::SetFirstBoot();
    zGameStateSwitch(eGameState_Playing);
    zPortalPending::Set(kMenuScene);
}

bool xGameInterface::IsInMainMenu() { return zSceneInMainMenu(); }

const char* xGameInterface::GetGameName() {
    const char* name = NGStrings::findString("GAME_NAME_SAVE", nullptr);
    // Callers get an empty string instead of null when the text is not found.
    return name ? name : "";
}

void xGameInterface::ShowAutosavingIndicator() {}
void xGameInterface::HideAutosavingIndicator() {}

void xGameInterface_SceneSetup() { g_gameInterface.messageBoxEnabled = true; }

void xGameInterface_SceneExit() {
    g_gameInterface.messageBoxEnabled = false;
    // A delay left over from this scene must not refuse calls in the next one.
    g_gameInterface.messageBoxEnableDelay = 0;
    // The movie object belongs to the scene being left.
    g_gameInterface.messageBox = nullptr;
}
