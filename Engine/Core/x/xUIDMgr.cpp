// Waits for the references of the loaded scenes: no scene is loaded, so no name has an id.
#include "Engine/Core/x/xUIDMgr.h"

uint64_t xUIDMgrFindUID(uint32_t) { return 0; }
