// Waits for the dispatchers: the level progression is not read yet.
#include "Engine/Game/zDispatcher.h"

void zDispatcherParseINI(xIniFile*) {}
