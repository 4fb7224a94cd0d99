// Waits for the scene dependencies: the section is not read yet.
#include "Engine/Game/zSceneDependency.h"

void zSceneDependency::ParseSceneDependencies(xIniFile*) {}
