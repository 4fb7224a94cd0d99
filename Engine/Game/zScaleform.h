#pragma once
// A UI movie object of the scene, as the console rules drive the message-box movie and the start-up
// plays its full-screen movies.

#include "Engine/Core/x/xBase.h"

namespace World {
class ScaleformOGAsset;
}

/// Type index of UI movie objects.
constexpr uint32_t kScaleformTypeIndex = 198;

class zScaleform : public xBase {
public:
    /// Its scene set-up, once after zScaleform_Init.
    void DoSetup();
    /// Starts the movie.
    void Play();
    /// Stops the movie.
    void Stop();
    /// Its frame step.
    void DoUpdate(float dt);
    /// Leaves the movie.
    void DoExit();
    /// The movie has stopped playing.
    bool IsStopped() const { return stopped; }
    /// Pauses (true) or resumes (false) every UI movie that pauses for system messages.
    static void PauseMoviesForTRC(bool pause);
    /// Marks the next menu entry as a first boot.
    static void SetFirstBoot();

    unsigned int curPads = 0;     ///< controllers that may drive the movie
    unsigned int curPointers = 0; ///< pointers that may drive it
    World::ScaleformOGAsset* movie = nullptr; ///< the owner its movie's calls go to
    bool stopped = true;
    bool moviePlaying = false;
    const void* asset = nullptr; ///< the movie's asset record

    static bool moviesPausedForTRC;
    static bool firstBoot;
};

/// Makes a UI movie object from its asset record.
void zScaleform_Init(zScaleform* object, const void* asset);
