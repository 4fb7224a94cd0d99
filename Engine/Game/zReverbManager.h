#pragma once
// The place of the game's reverb presets. The game keeps no reverb of its own: the scene set-up and
// the checkpoints' reverb events ask for presets, and the requests change nothing audible.

class ReverbManager {
public:
    static constexpr int REVERB_NONE = -1;
    static constexpr float REVERB_FADETIME_DEFAULT = 0.5f;

    static ReverbManager* Instance() {
        static ReverbManager reverbMgrInstance;
        return &reverbMgrInstance;
    }
    void Clear() {}
    /// A preset (REVERB_NONE for none) over a fade time; without effect.
    void ChangeTo(int, float) {}
};
