// Waits for the game's scenes: no scene is loaded, so no object is found and events reach no one;
// the last broadcast and the pending portal are only recorded.
#include "Engine/Game/zScene.h"

namespace {
unsigned int gLastEvent = 0;
unsigned int gLastType = 0;
const char* gPortal = nullptr;
} // namespace

xBase* zSceneFindObject(uint64_t) { return nullptr; }
bool zSceneInMainMenu() { return false; }
void zEntEvent(xBase*, unsigned int, xBase*, unsigned int, const float*, bool) {}

void zEntEventAllOfType(unsigned int eventId, unsigned int type) {
    gLastEvent = eventId;
    gLastType = type;
}

void zEntEventLastOfType(unsigned int& eventId, unsigned int& type) {
    eventId = gLastEvent;
    type = gLastType;
}

namespace zPortalPending {
void Set(const char* scene) { gPortal = scene; }
const char* Get() { return gPortal; }
} // namespace zPortalPending
