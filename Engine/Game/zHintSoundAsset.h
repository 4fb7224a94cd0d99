#pragma once
// One spoken sound of a hint sphere: the sound, the delay before it in its line, and the level and
// player the line belongs to.

#include "Engine/Game/zSoundAsset.h"

class zHintSoundAsset : public zSoundAsset {
public:
    /// The player index of the character the sound's event says speaks it ("CHAR" 0–3), or -1.
    int GetSpeakingPlayerIndex() const;

    float Delay = 0.0f;
    int level = 0;   ///< 1-based level number; 0 for an empty slot
    int player = -1; ///< player index the line belongs to, or -1
    int element = 0; ///< 1-based position in its line
};
