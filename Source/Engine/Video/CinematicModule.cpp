// Takes its place in the dispatch order now; its handlers are empty until movie playback is built.
#include "Source/Engine/Video/CinematicModule.h"

CinematicModule::CinematicModule() { events.stage[2] = System::kEventStartup | System::kEventShutdown | System::kEventUpdate; }

namespace {
CinematicModule gCinematicModule;
System::ModuleRegistrator gCinematicRegistrator(&gCinematicModule, "CinematicModule");
} // namespace

CinematicModule* Video::cinematicModule = &gCinematicModule;
