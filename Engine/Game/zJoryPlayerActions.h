#pragma once
// The boy's own idle and hit reactions: the idle's mood by scene (scared in the jungle's and the
// cave's boss fights, angry on the airship's pirate fight), his look at a companion when he comes to a
// stop, and the hit and launch that silence the bugle.

#include "Engine/Game/zVYRNHumanPlayerActionHit.h"
#include "Engine/Game/zVYRNHumanPlayerActionLocomotion.h"

class zJoryPlayerIdle : public zVYRNHumanPlayer_Idle {
public:
    /// The moods "Change Idle" may ask for: normal, scared, angry.
    static bool MoodKnown(int mood) { return mood >= Idle_Normal && mood <= Idle_Angry; }
    /// The human idle's transitions, then the entries into his own actions.
    void AddActionTransitions(xAnimTable* table) override;
    /// The mood of the current scene, then the game-level reset.
    void Reset() override;
    /// The game-level begin; then he looks at the bird, the dog or the old man, the first of them
    /// visible, unless something that is no player holds his eye.
    void Begin() override;
    /// Sets the mood and the variants of the second extra-idle table it allows, and draws anew:
    /// normal leaves out variants 0 and 1, scared keeps only variant 0, angry only variant 1.
    void SelectMood(IdleType mood);
};

class zJoryPlayerHit : public zVYRNHumanPlayerHit {
public:
    /// The human begin; a hit ends the bugle.
    void Begin() override;
};

class zJoryPlayerHitLaunch : public zVYRNHumanPlayerHitLaunch {
public:
    /// The human begin; a launch ends the bugle.
    void Begin() override;
};
