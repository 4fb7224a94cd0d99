#pragma once
// Calling an animal partner into the scene and taking it out again. A human's summon events bring a
// hidden partner back (next to him, or at a direction marker with a balloon-respawn request) or send
// a visible one away; called on the partner itself, it hides the partner.

class zDirection;
class zVYRNPlayer;

class zPlayerSummon {
public:
    /// For a human with a partner: shows a hidden partner again (true) or starts its walk-off (true).
    /// For a partner itself: hides it and hands a person steering it to someone else (false).
    /// Anyone else: nothing (false). `noBalloon` places a marker summon on the ground, without a
    /// balloon.
    static bool SummonPlayer(zVYRNPlayer* player, bool noBalloon, zDirection* newDirection);
};
