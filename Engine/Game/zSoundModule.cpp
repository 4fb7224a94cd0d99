// Takes its place in the dispatch order; waits for the sound module: no sound plays, so the
// categories only record whether they are paused or muted, fades do nothing, the movie volume stays
// full, and the module is ready for a console exit from the start. No stream plays either, so none
// can be starving when a disc-error screen ends: the restored master volume needs no holding back.
#include "Engine/Game/zSoundModule.h"

#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Game/zSoundAsset.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/TRC/WiiDVDError.h"

#include <cstring>

zSoundModule::zSoundModule() { events.stage[2] = System::kEventStartup | System::kEventShutdown | System::kEventUpdate; }

void zSoundModule::Startup(int) {
    TRC::SetSoundControlCallbacks(TRCPauseMaster, TRCUnPauseMaster);
    System::gSoundReadyToExit = true;
}

void zSoundModule::Update(int) {
    AnimSFXInstances_Update();
    if (TRC::IsShutdownInProgress()) return;
    TRC::RestorePreviousMasterVolume();
}

void zSoundModule::SoundCategoryPauseUnpauseAllExceptUI(bool pause) { categoriesPaused = pause; }
void zSoundModule::SetUnpauseFadeIn(float, float) {}

void zSoundModule::SetMasterFade(float volume, bool fadeIn, bool) {
    masterFade = volume;
    masterFadeIn = fadeIn;
}

void zSoundModule::SoundCategorySetMute(const char* category, bool mute) {
    if (!category) return;
    if (std::strcmp(category, "master") == 0) masterMuted = mute;
    if (std::strcmp(category, "SFX") == 0) sfxMuted = mute;
}

// The stand-in's events belong to no category, so none is of the one named.
void zSoundModule::SoundCategoryStopAllEvents(const char*) {}

void zSoundModule::TRCPauseMaster() { GlobalGetSoundModule()->masterPaused = true; }
void zSoundModule::TRCUnPauseMaster() { GlobalGetSoundModule()->masterPaused = false; }

namespace {
// The events the stand-in hands out: one per sound that may play at once.
zSoundEvent gEvents[128];
} // namespace

zSoundEvent* zSoundModule::Play(zSoundAsset* asset, int, int, const char*, int) {
    if (!asset || asset->indicesCount <= 0) return nullptr;
    for (zSoundEvent& event : gEvents) {
        if (event.playing) continue;
        event = zSoundEvent{};
        event.playing = true;
        event.looping = asset->loops;
        return &event;
    }
    return nullptr;
}

void zSoundModule::Stop(zSoundEvent* event) {
    if (event) event->playing = false;
}

namespace {
zSoundModule gSoundModule;
System::ModuleRegistrator gSoundRegistrator(&gSoundModule, "SoundModule");
} // namespace

zSoundModule* GlobalGetSoundModule() { return &gSoundModule; }
