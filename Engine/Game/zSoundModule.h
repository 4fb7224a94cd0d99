#pragma once

#include "Source/Engine/System/Module.h"

class zSoundAsset;
struct zSoundEvent;

/// The sound module over the audio kit: stage 2 Startup, Shutdown and Update.
class zSoundModule : public System::Module {
public:
    zSoundModule();
    /// Gives the console rules the HOME button menu's pause and resume of all game sound.
    void Startup(int stage) override;
    /// Brings the master volume back once a disc-error screen that muted it has ended.
    void Update(int stage) override;

    /// Pauses (true) or resumes every sound category but the UI's.
    void SoundCategoryPauseUnpauseAllExceptUI(bool pause);
    /// Fades sound in over `seconds` to `volume` when the game resumes.
    void SetUnpauseFadeIn(float seconds, float volume);
    /// Fades the master volume towards `volume` (in when `fadeIn`, else out), at once when `immediate`.
    void SetMasterFade(float volume, bool fadeIn, bool immediate);
    /// Mutes or unmutes a named category ("master", "music", ...).
    void SoundCategorySetMute(const char* category, bool mute);
    /// Pauses or resumes the category "master" (cinematics, fly-throughs and movies hold it).
    void PauseMaster() { masterPaused = true; }
    void UnPauseMaster() { masterPaused = false; }
    /// Stops every playing event of a named category ("dialog", ...).
    void SoundCategoryStopAllEvents(const char* category);
    /// The HOME button menu opens (every one of its frames): all game sound pauses.
    static void TRCPauseMaster();
    /// The HOME button menu closes: game sound resumes.
    static void TRCUnPauseMaster();
    /// Starts the asset's sound (variant -1: its default one); the event, or null when the asset has no
    /// index path or every event of the stand-in table is playing.
    zSoundEvent* Play(zSoundAsset* asset, int, int variant, const char* label, int);
    /// Stops an event at once; nothing for null.
    void Stop(zSoundEvent* event);

    bool categoriesPaused = false; ///< every category but the UI's is paused
    bool masterMuted = false;      ///< the category "master" is muted
    bool sfxMuted = false;         ///< the category "SFX" is muted
    bool masterPaused = false;     ///< the category "master" is paused

    float masterVolumeMusic = 1.0f;   ///< the player's music volume, kept with the game
    float masterVolumeEffects = 1.0f; ///< the player's effects volume, kept with the game
    float masterVolumeCine = 1.0f; ///< scales the volume of full-screen movies
    float masterFade = 1.0f;       ///< the last master fade's target volume
    bool masterFadeIn = true;      ///< and whether it faded in
};

/// The sound module.
zSoundModule* GlobalGetSoundModule();
