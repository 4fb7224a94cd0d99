#pragma once
// The old man's cane swing (0x14): the game-level melee with a swish on his remote at every swing and
// the two attack rows of his standing and moving swings.

#include "Engine/Game/zVYRNPlayerActionMelee.h"

class zOsricPlayerMelee : public zPlayerMelee {
public:
    /// A swing starts: its swish.
    void Begin() override;
    /// The swish on the remote of the old man's player.
    void PlayWiimoteSound() override;
};
