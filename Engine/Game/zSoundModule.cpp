/*
 * Runs the audio kit for the game: Startup gives it a fixed memory pool, Update drives it each
 * frame, and Shutdown takes it down before the pool is freed. Volumes reach the kit through named
 * categories; for "music", "dialog" and "SFX" the master volume is multiplied by fadeFraction. The
 * setters and pause callbacks mostly set timers and factors, which Update then steps. If the kit
 * can't start, its pointers stay null and the rest of the module goes on without it.
 */
#include "Engine/Game/zSoundModule.h"
#include "Engine/Game/zSoundMaskGeometry.h"
#include "Engine/Game/zSoundSourcesPhysics.h"

#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zSoundCategory.h"
#include "Engine/Game/zSoundFile.h"
#include "Engine/Game/zWiimoteSpeakerController.h"
#include "Platform/Sound/EventSystem.h"
#include "Platform/Sound/System.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Platform/Console/SC/SC.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/System/StartupConfig.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/TRC/WiiDVDError.h"

#include <cstdio>
#include <cstring>

FMOD::EventSystem* fmodEventSys = nullptr;
// Obtained from the event system, not created here, so Shutdown releases only the event system and
// clears both.
FMOD::System* fmodSys = nullptr;

namespace {
constexpr int kSoundPoolBytes = 0x840000;
constexpr int kSoundChannels = 384;
constexpr unsigned int kSoundStreamBufferBytes = 0x8000;
constexpr float kUIMusicFadeSeconds = 0.5f;
constexpr float kUIFadeSeconds = 1.5f;
// Longer than the 1.5-second rise on purpose of the delay: the 0.5 seconds above it pass in
// silence.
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
    // A second start takes the running kit down first, so that its pool isn't lost.
    if (fmodEventSys) Shutdown(0);
    masterVolumeMusic = masterVolumeSFX = masterVolumeCine = 1.0f;
    masterVolumeChanged = false;
    soundMemory = Memory::AllocPhysicalMemory(kSoundPoolBytes, 16, Memory::PHYS_MEM_SECONDARY);
    // The kit must be given its pool before its first object is created, as everything it
    // allocates comes from there.
    if (soundMemory) FMOD_Memory_Initialize(soundMemory, kSoundPoolBytes, nullptr, nullptr, nullptr, FMOD_MEMORY_SECONDARY);
    if (!soundMemory || FMOD_EventSystem_Create(&fmodEventSys) != FMOD_OK) {
        OSReport("sound: the audio kit did not start; the game goes on silent\n");
        fmodEventSys = nullptr;
    }
    if (fmodEventSys) fmodEventSys->getSystemObject(&fmodSys);
    const int speakerMode = SpeakerModeFor(SCGetSoundMode());
    if (fmodSys) {
        // The kit takes a speaker mode only before init, so this comes first.
        if (speakerMode != 0) fmodSys->setSpeakerMode(static_cast<FMOD_SPEAKERMODE>(speakerMode));
        fmodEventSys->init(kSoundChannels, FMOD_INIT_NORMAL, nullptr, FMOD_EVENT_INIT_NORMAL);
        fmodSys->setStreamBufferSize(kSoundStreamBufferBytes, FMOD_TIMEUNIT_RAWBYTES);
        fmodSys->setFileSystem(zSoundFile_Open, zSoundFile_Close, zSoundFile_Read, zSoundFile_Seek, -1);
    }
    const StartupConfig* config = System::config;
    const char* root = config && config->io.mediaIO.contentRoot ? config->io.mediaIO.contentRoot : ".";
    const char delimiter = config && config->io.mediaIO.pathDelim ? config->io.mediaIO.pathDelim : '/';
    if (!System::gSysForceExit) {
        // Built in a local buffer of mediaPath's size, so snprintf cuts an overlong path to fit.
        // Without a configured root or delimiter the result is "./media".
        char path[sizeof mediaPath];
        std::snprintf(path, sizeof path, "%s%c%s", root, delimiter, "media");
        if (fmodEventSys) fmodEventSys->setMediaPath(path);
        std::memcpy(mediaPath, path, sizeof mediaPath);
    }
    Host::TracePrint(Host::Trace::Sound, "sound init pool=0x%X speaker=%d channels=%d stream=0x%X media=%s", kSoundPoolBytes, speakerMode,
                     kSoundChannels, kSoundStreamBufferBytes, mediaPath);
    TRC::SetSoundControlCallbacks(TRCPauseMaster, TRCUnPauseMaster);
}

// The order matters: sounds, pending events and geometry go while the kit is alive, then the event
// system, and last the pool they all live in. The null tests let it run again after a finished
// shut-down.
void zSoundModule::Shutdown(int) {
    soundProgAssetManager.releaseAll();
    loadingEventList.Clear();
    zSoundMaskGeometry_SceneExit(); // its memory is the kit's
    if (fmodEventSys) {
        fmodEventSys->unload();
        fmodEventSys->release();
    }
    fmodEventSys = nullptr;
    fmodSys = nullptr;
    if (soundMemory) Memory::FreePhysicalMemory(soundMemory, kSoundPoolBytes, Memory::PHYS_MEM_SECONDARY);
    soundMemory = nullptr;
}

void zSoundModule::SceneSetup() {
    // Brings the count back to one after a split-screen scene, which sets it to four.
    if (!System::gSysForceExit && fmodSys) fmodSys->set3DNumListeners(1);
}

void zSoundModule::Update(int) {
    if (System::gSoundReadyToExit) return;
    // After a disc error the category "master" is held paused until no registered stream is
    // starving, so streams refill before anything is heard. wasMuted_ marks this hold, so pauses
    // made elsewhere aren't lifted here.
    if (!TRC::IsShutdownInProgress() && TRC::RestorePreviousMasterVolume()) {
        PauseMaster();
        wasMuted_ = true;
    }
    if (wasMuted_ && !AnyStreamStarving()) {
        UnPauseMaster();
        wasMuted_ = false;
    }
    UpdateMenuFadeIns(Globals::dt);
    // A running fade is what fadeCurrentTime above 0 means; at 0 the categories keep their last
    // volume.
    if (fadeCurrentTime > 0.0f) UpdateMasterFade(Globals::dt);
    AnimSFXInstances_Update();
    UpdateLoadingEvents();
    UpdateRegistered3DSounds();
    soundProgAssetManager.updateSound();
    zSoundSourcesPhysics::RetireScheduled();
    // The kit is updated after the module's own work, so this frame's volumes and positions go out
    // with it.
    if (fmodSys) fmodSys->update();
    if (fmodEventSys) fmodEventSys->update();
    // A volume change made between updates thus stays visible throughout the next Update.
    masterVolumeChanged = false;
    // On a forced exit the sound is shut down here, once: the flag makes later updates return at
    // the top.
    if (System::gSysForceExit) {
        Shutdown(0);
        System::gSoundReadyToExit = true;
    }
}

void zSoundModule::UpdateMenuFadeIns(float dt) {
    // The flag survives five updates and is cleared on the sixth, unless SetUnpauseFadeIn has used
    // it up before.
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
            // With 0.2 seconds left the factor is (0.5 - 0.2) / 0.5 = 0.6. A timer landing on
            // exactly 0 also comes here and gets the full volume.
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
    // While the delay runs, neither the fade time nor any volume changes, so whoever asks for a
    // delay must silence the categories first.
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
        // With 0.5 of 2 seconds left, a fade-in stands at 0.75 and a fade-out at 0.25.
        fadeFraction = isFadeIn ? (fadeTotalTime - fadeCurrentTime) / fadeTotalTime : fadeCurrentTime / fadeTotalTime;
    }
    // When a fade-out ends, dialogue is stopped, not left running unheard; music and effects play
    // on at volume 0.
    if (fadeFraction == 0.0f && !isFadeIn) SoundCategoryStopAllEvents("dialog");
    else SoundCategorySetVolume("dialog", masterVolumeDialog * fadeFraction);
    SoundCategorySetVolume("music", masterVolumeMusic * fadeFraction);
    SoundCategorySetVolume("SFX", masterVolumeSFX * fadeFraction);
}

// "music" follows the fade and "UImusic" doesn't: volume 0.8 halfway through a fade gives 0.4 and
// 0.8. The other two setters split their categories the same way.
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
    // Keeps a repeated request from restarting a rise from silence; a fade-out is always accepted.
    if (!force && fadeIn && isFadeIn && fadeCurrentTime > 0.0f) return;
    beforeFadeInTime = 0.0f;
    // Only the state is set here; the categories first change in the next Update.
    if (time > 0.0f) {
        fadeCurrentTime = fadeTotalTime = time;
        isFadeIn = fadeIn;
        fadeFraction = fadeIn ? 0.0f : 1.0f;
        return;
    }
    // A time of 0 leaves no fade to step, so the silence holds until another fade starts.
    // fadeFraction at 0 also keeps the volume setters from raising the faded categories.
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
    // The long form needs the flag, a positive time and no fade-out under way. It clears the flag,
    // so a second call gets the 0.1-second rise.
    if (globals.unpauseFromSystem && time > 0.0f && !fadingOut) {
        beforeFadeInTime = delay;
        fadeCurrentTime = fadeTotalTime = time;
        globals.unpauseFromSystem = false;
    } else {
        beforeFadeInTime = 0.0f;
        fadeCurrentTime = fadeTotalTime = kQuickFadeInSeconds;
    }
    // Both forms start from a factor of 0, but no volume is written here.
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

// Uses the mute switch instead of volume, so a master fade or volume setter can go on meanwhile
// without undoing it.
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
    // Looked up by name on each call; with no such category the call does nothing.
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
    // The volumes drop to 0 on resuming as well as on pausing, so resumed sound is silent until a
    // fade or a volume setter raises it.
    for (const char* name : kGameCategories) SoundCategorySetVolume(name, 0.0f);
    for (const char* name : kGameCategories)
        if (zSoundCategory* found = zSoundCategory::Find(name)) found->SetPaused(pause);
}

// Static because it is handed over as a plain callback; it reaches the module through
// GlobalGetSoundModule.
void zSoundModule::TRCPauseMaster() {
    GlobalGetSoundModule()->PauseMaster();
    if (!globals.NoSoundFX) zWiimoteSpeakerController::GetInstance()->CancelAlarm();
}

void zSoundModule::TRCUnPauseMaster() {
    zSoundModule* module = GlobalGetSoundModule();
    // Set before SetUnpauseFadeIn, which needs it to choose the delayed 2-second rise.
    globals.unpauseFromSystem = true;
    module->SetUnpauseFadeIn(2.0f, 1.0f);
    // Silenced before "master" resumes, or the old volumes would be heard through the one-second
    // delay.
    for (const char* name : {"music", "dialog", "SFX"}) SoundCategorySetVolume(name, 0.0f);
    module->UnPauseMaster();
    if (!globals.NoSoundFX) zWiimoteSpeakerController::GetInstance()->SetEnable(true);
}

namespace {
// Objects in one file are constructed in order, so the module has its stage events set before the
// registrator below receives it.
zSoundModule gSoundModule;
System::ModuleRegistrator gSoundRegistrator(&gSoundModule, "SoundModule");
} // namespace

zSoundModule* GlobalGetSoundModule() { return &gSoundModule; }

FMOD::System* zGetFMODSystem() { return fmodSys; }
FMOD::EventSystem* zGetFMODEventSystem() { return fmodEventSys; }
