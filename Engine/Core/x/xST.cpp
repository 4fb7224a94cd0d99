// Waits for the scene asset service: no scene is loaded, so there are no assets of any type.
#include "Engine/Core/x/xST.h"

int xSTAssetCountByType(unsigned int) { return 0; }
void* xSTFindAssetByType(unsigned int, int, unsigned int*) { return nullptr; }
