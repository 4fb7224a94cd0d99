// Waits for the front-end menu: the menu is ready at once but offers nothing, so no scene is ever
// chosen there.
#include "Engine/Game/zMenu.h"

float time_last = 0.0f;

bool zMenuSetup() { return true; }

uint32_t zMenuLoop(int, char* path) {
    if (path) path[0] = '\0';
    return 0;
}
