// The hand-off from the save/load object to the scene's state saving. Waits for the scene's save and
// load of its state: until then a save writes the serializer's buffer as it is, with the header's
// summary left at its start values, and a load leaves the scene as it is.
#include "Engine/Game/zSaveLoadScene.h"

void zSaveLoadSaveSceneState(bool) {}

void zSaveLoadFillHeader(TRC::SaveDataHeader*) {}

void zSaveLoadApplyLoadedState() {}
