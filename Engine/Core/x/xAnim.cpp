// Part visibility waits for the part-visibility machine and does nothing yet.
#include "Engine/Core/x/xAnim.h"

void xModelUpdatePartsVis(World::xOGModel*) {}
