/*
 * Holds the one static configuration record and fills it with built-in defaults, publishing it
 * through a global pointer that is null until then.
 */
#include "Source/Engine/System/StartupConfig.h"

namespace System {

StartupConfig* config = nullptr;

namespace {
StartupConfig gConfig{};
}

// A repeated call overwrites earlier changes to these fields, so overrides must be applied
// afterwards.
void LoadDefaultStartupConfig() {
    config = &gConfig;
    gConfig.mem.system.threadStack = 0x80000;
    gConfig.mem.system.debugThreadStack = 0x20000;
    gConfig.mem.graphics.sysStack = 0;
    gConfig.mem.graphics.threadStack = 0x480000;
    gConfig.mem.graphics.debugThreadStack = 0x20000;
    gConfig.mem.graphics.channel = 0x300000;
    gConfig.mem.graphics.postRenderChannel = 0x100000;
    gConfig.mem.graphics.limbo = 0x100000;
    gConfig.io.mediaIO.contentRoot = ".";
    gConfig.io.mediaIO.pathDelim = '/';
    gConfig.loader.bootINIFile = "boot.ini";
    gConfig.loader.domainPathDB = "domainUID.dir";
    gConfig.loader.configWidgetPF = "Game.PX";
    gConfig.loader.maxPackBlobs = 100000;
}

} // namespace System
