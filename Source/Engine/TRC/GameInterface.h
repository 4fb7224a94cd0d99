#pragma once
// The console rules' only view of the game: the message box on screen, pausing, and a few questions.

namespace TRC {

class TRCMsgBox;

class GameInterface {
public:
    /// Shows a system message box over the game.
    virtual void ShowMessageBox(TRCMsgBox* box) = 0;
    virtual void HideMessageBox() = 0;
    virtual bool IsMessageBoxVisible() = 0;
    /// Whether the box's movie is running (playing its animations or waiting for an answer).
    virtual bool IsMessageBoxAnimating() = 0;
    /// Pauses the game for a box; false when it cannot pause now (the caller tries again later).
    virtual bool PauseGame(bool force) = 0;
    /// Balances one successful PauseGame.
    virtual void ResumeGame(bool restore, bool unused) = 0;
    /// The controller port of the primary player.
    virtual int GetPlayerPort() = 0;
    virtual void ReturnToMainMenu() = 0;
    virtual bool IsInMainMenu() = 0;
    /// The game's name for the save banner.
    virtual const char* GetGameName() = 0;
    virtual void ShowAutosavingIndicator() = 0;
    virtual void HideAutosavingIndicator() = 0;

protected:
    ~GameInterface() = default;
};

} // namespace TRC
