#pragma once
// A programmatic sound: an event opened by its project, group and event names and kept at a position
// its owner writes; the module refreshes it every frame from its queue.

#include "Platform/Sound/SoundKit.h"

class zSoundProgAsset {
public:
    zSoundProgAsset(const char* project, const char* group, const char* event) : m_pStrProject(project), m_pStrGroup(group), m_pStrEvent(event) {}
    virtual ~zSoundProgAsset() = default;
    /// Hands the position to the event.
    virtual void updateSound();
    /// Opens the event (a missing project, group or event leaves none), clears the position and
    /// joins the module's queue.
    virtual void sceneEnter();
    virtual void sceneReset() {}
    /// Stops the event (not at once) and forgets it and the position.
    virtual void sceneExit();

    FMOD::Event* m_pProgAssetEvent = nullptr;
    FMOD_VECTOR m_pos{};
    const char* m_pStrProject;
    const char* m_pStrGroup;
    const char* m_pStrEvent;
};
