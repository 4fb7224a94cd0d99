// Takes its place in the dispatch order now; its handlers are empty, and the movie volume stays full,
// until the sound module is built.
#include "Engine/Game/zSoundModule.h"

zSoundModule::zSoundModule() { events.stage[2] = System::kEventStartup | System::kEventShutdown | System::kEventUpdate; }

namespace {
zSoundModule gSoundModule;
System::ModuleRegistrator gSoundRegistrator(&gSoundModule, "SoundModule");
} // namespace

zSoundModule* GlobalGetSoundModule() { return &gSoundModule; }
