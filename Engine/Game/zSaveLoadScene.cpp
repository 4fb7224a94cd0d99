// The hand-off from the save/load object to the scene's state saving. The header's level and
// completion summary waits for the scene's save header: until then a save keeps the header's start
// values.
#include "Engine/Game/zSaveLoadScene.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"

void zSaveLoadSaveSceneState(bool autosave) {
    if (globals.sceneCur) zSceneSave(globals.sceneCur, autosave);
}

void zSaveLoadFillHeader(TRC::SaveDataHeader*) {}

void zSaveLoadApplyLoadedState() {
    if (globals.sceneCur) zSceneLoad(globals.sceneCur, true);
}
