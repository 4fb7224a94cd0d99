// The hand-off from the save/load object to the scene's state saving.
#include "Engine/Game/zSaveLoadScene.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"

void zSaveLoadSaveSceneState(bool autosave) {
    if (globals.sceneCur) zSceneSave(globals.sceneCur, autosave);
}

void zSaveLoadFillHeader(TRC::SaveDataHeader* header) { zSceneSaveHeader(globals.sceneCur, header); }

void zSaveLoadApplyLoadedState() {
    if (globals.sceneCur) zSceneLoad(globals.sceneCur, true);
}
