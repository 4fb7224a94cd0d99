#pragma once
// A hint sphere: a level trigger that plays a hint when the player enters it. The level mechanics
// that play hints arrive later; what the animation player needs of one today is re-arming it.

#include "Engine/Core/x/xBase.h"

struct zHintSphere : xBase {
    /// Re-arms a sphere that has played and is enabled, so that it can play again; nothing otherwise.
    void Rewind();

    bool played = false; ///< its hint has played since it was last armed
};
