#pragma once

#include "Engine/Game/zSoundEventRing.h"
#include "Engine/Game/zSoundProgMgr.h"
#include "Platform/Sound/SoundKit.h"
#include "Source/Engine/System/Module.h"

class zSoundAsset;

/// The sound module over the audio kit: stage 2 Startup, Shutdown and Update; the master volumes, the
/// master fade, the menu fade-ins and the pauses of the named sound categories.
class zSoundModule : public System::Module {
public:
    zSoundModule();
    /// Full master volumes, the kit's speaker mode from the console's sound setting, the media path, and
    /// the HOME button menu's pause and resume of all game sound.
    void Startup(int stage) override;
    void Shutdown(int stage) override;
    /// The disc-error hold of "master", the HOME menu window, the menu fade-ins and the master fade.
    void Update(int stage) override;
    /// One 3-D listener for the scene.
    void SceneSetup();

    void SetMasterVolumeMusic(float volume);
    void SetMasterVolumeSFX(float volume);
    void SetMasterVolumeDialog(float volume);
    void SetMasterVolumeCine(float volume) { masterVolumeCine = volume; }
    /// Starts the master fade over `time` seconds (rising when `fadeIn`); a fade-in asked for during a
    /// fade-in is ignored unless `force`. A time of 0 or less silences at once and stops the dialogue.
    void SetMasterFade(float time, bool fadeIn, bool force);
    /// The fade-in after an unpause: `delay` seconds of silence then a rise over `time` right after the
    /// HOME button menu closed, else a 0.1-second rise.
    void SetUnpauseFadeIn(float time, float delay);
    /// "UImusic" rises over 0.5 s from silence.
    void HackUIMusicFadeIn();
    /// "UI" stays silent for 0.5 s, then rises over 1.5 s.
    void HackUIFadeIn();
    void EndOfLevelMuteSound();
    void StartOfLevelUnmuteSound();
    /// Pauses or resumes the category "master" (cinematics, fly-throughs and movies hold it).
    void PauseMaster();
    void UnPauseMaster();

    static void SoundCategorySetMute(const char* category, bool mute);
    static void SoundCategorySetVolume(const char* category, float volume);
    static void SoundCategoryStopAllEvents(const char* category);
    /// The game pause: music, dialogue and effects fall silent and pause; the interface sound goes on.
    static void SoundCategoryPauseUnpauseAllExceptUI(bool pause);
    /// The HOME button menu opens (every one of its frames): all game sound pauses.
    static void TRCPauseMaster();
    /// The HOME button menu closes: game sound resumes after a second of silence and a 2-second rise.
    static void TRCUnPauseMaster();

    /// Finds the asset's event along its index path (explicit `index` with `mode` 2, by name with
    /// `eventName`, by surface with `surface` >= 0, else the next of the sequential walk) and starts it;
    /// null when there is none.
    FMOD::Event* Play(zSoundAsset* asset, int mode, int index, const char* eventName, int surface);
    /// Stops an event (not at once); nothing for null.
    void Stop(FMOD::Event* event);
    /// Event `index` of the group (`mode` 2) or the next of the sequential walk (`mode` 0) whose
    /// level and path live in the caller.
    FMOD::Event* GetEvent(FMOD::EventGroup* group, int mode, int32_t& level, int32_t* path, unsigned flags, int index);
    /// The group's event whose user property `property` is `wanted`, else the last whose value is `fallback`.
    FMOD::Event* GetEvent(FMOD::EventGroup* group, const char* property, const char* wanted, const char* fallback, unsigned flags);
    /// Frees the loaded data of every top-level group of the project.
    void FreeEventData(const char* project);
    /// Loads the data of every top-level group of the project; whether the last request succeeded.
    bool LoadGroupData(const char* project, bool nonBlocking);
    void Set3DListenerAttributes(int count, int index, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel, const FMOD_VECTOR* forward,
                                 const FMOD_VECTOR* upward);

    float masterVolumeMusic = 1.0f;
    float masterVolumeSFX = 1.0f;
    float masterVolumeCine = 1.0f; ///< scales the volume of full-screen movies
    float masterVolumeDialog = 0.0f;
    bool masterVolumeChanged = false; ///< a master volume was set this frame
    char mediaPath[256] = {};
    void* soundMemory = nullptr; ///< the audio kit's only memory pool
    float fadeFraction = 0.0f; ///< the master fade's factor, 0..1
    float fadeCurrentTime = 0.0f; ///< seconds left in the master fade
    float fadeTotalTime = 1.0f;
    bool isFadeIn = false;
    float beforeFadeInTime = 0.0f; ///< silence before the master fade starts
    int32_t unPauseFromSystemCount = 0; ///< frames since the HOME button menu closed
    float hackFadeInUIMusicTime = 0.0f;
    float hackFadeInUITime = 0.0f;
    zSoundEventRing loadingEventList; ///< streamed events started paused until loaded
    zSoundProgMgr soundProgAssetManager; ///< the programmatic sounds refreshed every frame

private:
    void UpdateMenuFadeIns(float dt);
    void UpdateMasterFade(float dt);
    /// Unpauses the streamed events whose data has loaded.
    void UpdateLoadingEvents();
    /// Places the registered 3-D sounds that moved and can be heard.
    void UpdateRegistered3DSounds();
    /// Whether a registered stream is starving.
    bool AnyStreamStarving() const;

    bool wasMuted_ = false; ///< "master" is held paused after a disc error
};

/// The sound module.
zSoundModule* GlobalGetSoundModule();
/// The audio kit's low-level system and event system; null before the start and after the shut-down.
FMOD::System* zGetFMODSystem();
FMOD::EventSystem* zGetFMODEventSystem();
