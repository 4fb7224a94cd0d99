#include "Engine/Game/zSoundModule.h"

#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zSoundCategory.h"
#include "Engine/Game/zWiimoteSpeakerController.h"
#include "Platform/Console/SC/SC.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/System/StartupConfig.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/TRC/WiiDVDError.h"

#include <cstdio>

namespace {
constexpr float kUIMusicFadeSeconds = 0.5f;
constexpr float kUIFadeSeconds = 1.5f;
constexpr float kUIFadeStartSeconds = 2.0f;
constexpr float kQuickFadeInSeconds = 0.1f;
// Frames the HOME menu's "just closed" flag lasts before it counts as an ordinary resume.
constexpr int32_t kUnpauseFromSystemFrames = 5;

// The kit's speaker mode for the console's sound setting (mono, stereo, surround); 0 keeps its default.
int SpeakerModeFor(uint8_t soundMode) {
    switch (soundMode) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 7;
    default: return 0;
    }
}
} // namespace

zSoundModule::zSoundModule() { events.stage[2] = System::kEventStartup | System::kEventShutdown | System::kEventUpdate; }

void zSoundModule::Startup(int) {
    masterVolumeMusic = masterVolumeSFX = masterVolumeCine = 1.0f;
    masterVolumeChanged = false;
    const int speakerMode = SpeakerModeFor(SCGetSoundMode());
    const StartupConfig* config = System::config;
    const char* root = config && config->io.mediaIO.contentRoot ? config->io.mediaIO.contentRoot : ".";
    const char delimiter = config && config->io.mediaIO.pathDelim ? config->io.mediaIO.pathDelim : '/';
    if (!System::gSysForceExit) std::snprintf(mediaPath, sizeof mediaPath, "%s%c%s", root, delimiter, "media");
    Host::TracePrint(Host::Trace::Sound, "sound init pool=0x840000 speaker=%d channels=384 stream=0x8000 media=%s", speakerMode, mediaPath);
    TRC::SetSoundControlCallbacks(TRCPauseMaster, TRCUnPauseMaster);
}

void zSoundModule::Shutdown(int) {}

void zSoundModule::Update(int) {
    if (System::gSoundReadyToExit) return;
    if (!TRC::IsShutdownInProgress() && TRC::RestorePreviousMasterVolume()) {
        PauseMaster();
        wasMuted_ = true;
    }
    // No stream can starve until streamed events play, so the hold ends the frame it began.
    if (wasMuted_) {
        UnPauseMaster();
        wasMuted_ = false;
    }
    UpdateMenuFadeIns(Globals::dt);
    if (fadeCurrentTime > 0.0f) UpdateMasterFade(Globals::dt);
    AnimSFXInstances_Update();
    masterVolumeChanged = false;
}

void zSoundModule::UpdateMenuFadeIns(float dt) {
    if (globals.unpauseFromSystem && ++unPauseFromSystemCount > kUnpauseFromSystemFrames) {
        unPauseFromSystemCount = 0;
        globals.unpauseFromSystem = false;
    }
    if (hackFadeInUIMusicTime > 0.0f) {
        hackFadeInUIMusicTime -= dt;
        if (hackFadeInUIMusicTime < 0.0f) {
            hackFadeInUIMusicTime = 0.0f;
            SoundCategorySetVolume("UImusic", masterVolumeMusic);
        } else if (hackFadeInUIMusicTime < kUIMusicFadeSeconds) {
            SoundCategorySetVolume("UImusic", masterVolumeMusic * (kUIMusicFadeSeconds - hackFadeInUIMusicTime) / kUIMusicFadeSeconds);
        }
    }
    if (hackFadeInUITime > 0.0f) {
        hackFadeInUITime -= dt;
        if (hackFadeInUITime < 0.0f) {
            hackFadeInUITime = 0.0f;
            SoundCategorySetVolume("UI", masterVolumeSFX);
        } else if (hackFadeInUITime < kUIFadeSeconds) {
            SoundCategorySetVolume("UI", masterVolumeSFX * (kUIFadeSeconds - hackFadeInUITime) / kUIFadeSeconds);
        }
    }
}

void zSoundModule::UpdateMasterFade(float dt) {
    if (beforeFadeInTime > 0.0f) {
        beforeFadeInTime -= dt;
        return;
    }
    fadeCurrentTime -= dt;
    if (fadeCurrentTime < 0.0f) {
        fadeCurrentTime = beforeFadeInTime = 0.0f;
        unPauseFromSystemCount = 0;
        fadeFraction = isFadeIn ? 1.0f : 0.0f;
    } else {
        fadeFraction = isFadeIn ? (fadeTotalTime - fadeCurrentTime) / fadeTotalTime : fadeCurrentTime / fadeTotalTime;
    }
    if (fadeFraction == 0.0f && !isFadeIn) SoundCategoryStopAllEvents("dialog");
    else SoundCategorySetVolume("dialog", masterVolumeDialog * fadeFraction);
    SoundCategorySetVolume("music", masterVolumeMusic * fadeFraction);
    SoundCategorySetVolume("SFX", masterVolumeSFX * fadeFraction);
}

void zSoundModule::ApplyFadedVolumes() {
    SoundCategorySetVolume("music", masterVolumeMusic * fadeFraction);
    SoundCategorySetVolume("SFX", masterVolumeSFX * fadeFraction);
    SoundCategorySetVolume("dialog", masterVolumeDialog * fadeFraction);
}

void zSoundModule::SetMasterVolumeMusic(float volume) {
    masterVolumeMusic = volume;
    masterVolumeChanged = true;
    SoundCategorySetVolume("music", volume * fadeFraction);
    SoundCategorySetVolume("UImusic", volume);
}

void zSoundModule::SetMasterVolumeSFX(float volume) {
    masterVolumeSFX = volume;
    masterVolumeChanged = true;
    SoundCategorySetVolume("UI", volume);
    SoundCategorySetVolume("SFX", volume * fadeFraction);
}

void zSoundModule::SetMasterVolumeDialog(float volume) {
    masterVolumeDialog = volume;
    masterVolumeChanged = true;
    SoundCategorySetVolume("dialog", volume * fadeFraction);
    SoundCategorySetVolume("UI_Dialog", volume);
}

void zSoundModule::SetMasterFade(float time, bool fadeIn, bool force) {
    if (!force && fadeIn && isFadeIn && fadeCurrentTime > 0.0f) return;
    beforeFadeInTime = 0.0f;
    if (time > 0.0f) {
        fadeCurrentTime = fadeTotalTime = time;
        isFadeIn = fadeIn;
        fadeFraction = fadeIn ? 0.0f : 1.0f;
        return;
    }
    fadeCurrentTime = 0.0f;
    fadeTotalTime = 1.0f;
    isFadeIn = fadeIn;
    fadeFraction = 0.0f;
    SoundCategoryStopAllEvents("dialog");
    SoundCategorySetVolume("music", 0.0f);
    SoundCategorySetVolume("SFX", 0.0f);
}

void zSoundModule::SetUnpauseFadeIn(float time, float delay) {
    const bool fadingOut = fadeCurrentTime > 0.0f && !isFadeIn;
    if (globals.unpauseFromSystem && time > 0.0f && !fadingOut) {
        beforeFadeInTime = delay;
        fadeCurrentTime = fadeTotalTime = time;
        globals.unpauseFromSystem = false;
    } else {
        beforeFadeInTime = 0.0f;
        fadeCurrentTime = fadeTotalTime = kQuickFadeInSeconds;
    }
    isFadeIn = true;
    fadeFraction = 0.0f;
}

void zSoundModule::HackUIMusicFadeIn() {
    SoundCategorySetVolume("UImusic", 0.0f);
    hackFadeInUIMusicTime = kUIMusicFadeSeconds;
}

void zSoundModule::HackUIFadeIn() {
    SoundCategorySetVolume("UI", 0.0f);
    hackFadeInUITime = kUIFadeStartSeconds;
}

void zSoundModule::EndOfLevelMuteSound() {
    SoundCategorySetMute("music", true);
    SoundCategorySetMute("dialog", true);
    SoundCategorySetMute("SFX", true);
}

void zSoundModule::StartOfLevelUnmuteSound() {
    SoundCategorySetMute("music", false);
    SoundCategorySetMute("dialog", false);
    SoundCategorySetMute("SFX", false);
}

void zSoundModule::PauseMaster() {
    if (zSoundCategory* master = zSoundCategory::Find("master")) master->SetPaused(true);
}

void zSoundModule::UnPauseMaster() {
    if (zSoundCategory* master = zSoundCategory::Find("master")) master->SetPaused(false);
}

void zSoundModule::SoundCategorySetMute(const char* category, bool mute) {
    if (zSoundCategory* found = zSoundCategory::Find(category)) found->SetMute(mute);
}

void zSoundModule::SoundCategorySetVolume(const char* category, float volume) {
    if (zSoundCategory* found = zSoundCategory::Find(category)) found->SetVolume(volume);
}

void zSoundModule::SoundCategoryStopAllEvents(const char* category) {
    if (zSoundCategory* found = zSoundCategory::Find(category)) found->StopAllEvents();
}

void zSoundModule::SoundCategoryPauseUnpauseAllExceptUI(bool pause) {
    static const char* const kGameCategories[] = {"music", "dialog", "SFX"};
    for (const char* name : kGameCategories) SoundCategorySetVolume(name, 0.0f);
    for (const char* name : kGameCategories)
        if (zSoundCategory* found = zSoundCategory::Find(name)) found->SetPaused(pause);
}

void zSoundModule::TRCPauseMaster() {
    GlobalGetSoundModule()->PauseMaster();
    if (!globals.NoSoundFX) zWiimoteSpeakerController::GetInstance()->CancelAlarm();
}

void zSoundModule::TRCUnPauseMaster() {
    zSoundModule* module = GlobalGetSoundModule();
    globals.unpauseFromSystem = true;
    module->SetUnpauseFadeIn(2.0f, 1.0f);
    for (const char* name : {"music", "dialog", "SFX"}) SoundCategorySetVolume(name, 0.0f);
    module->UnPauseMaster();
    if (!globals.NoSoundFX) zWiimoteSpeakerController::GetInstance()->SetEnable(true);
}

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
