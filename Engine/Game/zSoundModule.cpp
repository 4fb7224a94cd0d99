// Takes its place in the dispatch order; waits for the sound module: no sound plays, so the
// categories only record whether they are paused or muted, fades do nothing, the movie volume stays
// full, and the module is ready for a console exit from the start.
#include "Engine/Game/zSoundModule.h"

#include "Source/Engine/System/Game.h"

#include <cstring>

zSoundModule::zSoundModule() { events.stage[2] = System::kEventStartup | System::kEventShutdown | System::kEventUpdate; }

void zSoundModule::Startup(int) { System::gSoundReadyToExit = true; }

void zSoundModule::SoundCategoryPauseUnpauseAllExceptUI(bool pause) { categoriesPaused = pause; }
void zSoundModule::SetUnpauseFadeIn(float, float) {}

void zSoundModule::SoundCategorySetMute(const char* category, bool mute) {
    if (category && std::strcmp(category, "master") == 0) masterMuted = mute;
}

namespace {
zSoundModule gSoundModule;
System::ModuleRegistrator gSoundRegistrator(&gSoundModule, "SoundModule");
} // namespace

zSoundModule* GlobalGetSoundModule() { return &gSoundModule; }
