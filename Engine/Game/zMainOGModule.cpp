// Takes its place in the dispatch order now; its handlers are empty until the game module is built.
#include "Engine/Game/zMainOGModule.h"

#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/Video/CinematicModule.h"

namespace ZevaroDE {

using namespace System;

zMainOGModule::zMainOGModule() {
    events.stage[2] = kEventStartup | kEventShutdown | kEventStepEnd | kEventFirstUpdate | kEventUpdate | kEventRenderStartup |
                      kEventRenderShutdown;
}

const RelativePriority* zMainOGModule::GetPriority(int& count) const {
    static RelativePriority r[2];
    r[0] = {PRIORITY_AFTER, TRC::trcModule, kEventUpdate};
    r[1] = {PRIORITY_BEFORE, Video::cinematicModule, kEventUpdate};
    return RelationTable(r, count);
}

namespace {
zMainOGModule gZevaroDEModule;
ModuleRegistrator gZevaroDERegistrator(&gZevaroDEModule, "ZevaroDEModule");
} // namespace

zMainOGModule* zevaroDEModule = &gZevaroDEModule;

} // namespace ZevaroDE
