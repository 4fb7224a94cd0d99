#pragma once
// The game's side of the audio kit's named sound categories: the seven names the game drives, with the
// volume, pause and mute it last gave each (so that `--trace=sound` shows every change once), each
// setting handed on to the kit's category of that name when the loaded projects hold one.

/// One named category of the event projects ("master", "music", "UImusic", "SFX", "UI", "dialog",
/// "UI_Dialog").
class zSoundCategory {
public:
    /// The category of that name, or null for a name the game does not drive (or during a forced exit,
    /// when no category is looked up).
    static zSoundCategory* Find(const char* name);
    /// Back to full volume, playing and unmuted, without a trace (a new run, a test).
    static void ResetAll();

    void SetVolume(float value);
    void SetPaused(bool value);
    void SetMute(bool value);
    /// Stops every playing event of the category.
    void StopAllEvents();

    const char* Name() const { return name_; }
    float Volume() const { return volume_; }
    bool Paused() const { return paused_; }
    bool Muted() const { return muted_; }

    explicit constexpr zSoundCategory(const char* name) : name_(name) {}

private:
    void Changed() const;

    const char* name_;
    float volume_ = 1.0f;
    bool paused_ = false;
    bool muted_ = false;
};
