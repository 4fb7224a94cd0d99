// Waits for the scene asset service: no scene is loaded, so there are no assets of any type, and no
// locale code has set the language.
#include "Engine/Core/x/xST.h"

int xSTAssetCountByType(unsigned int) { return 0; }
void* xSTFindAssetByType(unsigned int, int, unsigned int*) { return nullptr; }

unsigned short g_localEnum = 0;
