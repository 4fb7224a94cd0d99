#pragma once
// The game's side of the console rules: the system message box in a UI movie of the scene, the pause
// while it shows, and the game's answers to the rules' questions.

#include "Engine/Game/zGame.h"
#include "Source/Engine/TRC/GameInterface.h"

#include <cstdint>

class zScaleform;

namespace xGameInterfaceNS {
extern const uint32_t MSG_BOX_HASH;              ///< name hash of "SharedDialogueBox_reference"
extern const uint32_t AUTOSAVING_INDICATOR_HASH; ///< name hash of "AutosavingIndicator_reference"
} // namespace xGameInterfaceNS

class xGameInterface : public TRC::GameInterface {
public:
    void ShowMessageBox(TRC::TRCMsgBox* box) override;
    void HideMessageBox() override;
    bool IsMessageBoxVisible() override;
    bool IsMessageBoxAnimating() override;
    bool PauseGame(bool force) override;
    void ResumeGame(bool restore, bool unused) override;
    int GetPlayerPort() override;
    void ReturnToMainMenu() override;
    bool IsInMainMenu() override;
    const char* GetGameName() override;
    void ShowAutosavingIndicator() override;
    void HideAutosavingIndicator() override;

    /// The movie has played its opening animation.
    void MessageBoxOpened();
    /// The movie has played its closing animation.
    void MessageBoxClosed();
    /// The message-box movie object of the loaded scenes, found once and remembered; null when none.
    zScaleform* FindMessageBox();

    bool messageBoxVisible = false;
    bool messageBoxAnimating = false;
    bool gameTRCPaused = false;
    bool messageBoxEnabled = false;
    signed char messageBoxEnableDelay = 0;
    eGameMode previousGameMode = eGameMode_Game;
    eGameState previousGameState = eGameState_Playing;
    zScaleform* messageBox = nullptr;
    zScaleform* autosavingIndicator = nullptr;
    int pauseReferenceCount = 0;
    bool disableAutosaveIcon = false;
};

extern xGameInterface g_gameInterface;

/// A scene is ready: boxes may pause the game.
void xGameInterface_SceneSetup();
/// The scene is left: no box may pause the game, and the scene's movie object is forgotten.
void xGameInterface_SceneExit();
