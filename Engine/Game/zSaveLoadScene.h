#pragma once
// The save/load object's one hand-off to the scene's state saving: what a save writes into the
// serializer and the header, and what a finished load applies to the scene.

#include "Source/Engine/TRC/SaveDataHeader.h"

/// Writes the current scene and the game's global state into the serializer.
void zSaveLoadSaveSceneState(bool autosave);
/// Fills the header's level and completion summary.
void zSaveLoadFillHeader(TRC::SaveDataHeader* header);
/// Reads the loaded serializer state back into the current scene.
void zSaveLoadApplyLoadedState();
