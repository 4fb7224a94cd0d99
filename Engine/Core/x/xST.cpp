// Waits for the scene asset service: no scene is ever loaded, so there are no assets of any type, a
// preload fails (with a message), no load is running (so a load step reports nothing left to do),
// and unloading has nothing to unload. The localisation code is kept; its language table arrives
// with the service, so every code reads as the neutral language.
#include "Engine/Core/x/xST.h"

#include "Engine/Core/x/xUtil.h"
#include "Platform/Console/OS/OS.h"

#include <cstring>

namespace {
char gLocalizationCode[6] = {};
}

void xSTStartup() {}
void xSTShutdown() {}

int xSTAssetCountByType(unsigned int) { return 0; }
void* xSTFindAssetByType(unsigned int, int, unsigned int*) { return nullptr; }

int xSTPreLoadScene(uint32_t sceneId, void*, int, const char*) {
    OSReport("xSTPreLoadScene: no scene asset service; scene %s not loaded\n", xUtil_idtag2string(sceneId, 0));
    return 0;
}

void xSTQueueSceneAssets(uint32_t, int) {}
float xSTLoadStep(uint32_t) { return 1.0f; }
void xSTDisconnect(uint32_t, int) {}
void xSTUnLoadSceneMany(uint32_t, int) {}

void xSTSetLocalizationCode(const char* code) {
    std::strncpy(gLocalizationCode, code ? code : "", sizeof gLocalizationCode - 1);
    gLocalizationCode[sizeof gLocalizationCode - 1] = '\0';
}

const char* xSTGetLocalizationCode() { return gLocalizationCode; }
uint16_t xSTGetLocalizationEnum() { return g_localEnum; }

unsigned short g_localEnum = 0;
