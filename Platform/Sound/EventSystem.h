#pragma once
// The kit's event system: projects loaded from the media path, categories, and the per-frame update.

#include "Platform/Sound/SoundKit.h"

namespace FMOD {

/// The one event system (FMOD_EventSystem_Create).
class EventSystem {
public:
    FMOD_RESULT init(int maxchannels, FMOD_INITFLAGS flags, void* extradriverdata, FMOD_EVENT_INITFLAGS eventflags);
    FMOD_RESULT getSystemObject(System** system);
    /// The folder later loads read from (its text is copied); each project keeps the folder it was loaded from.
    FMOD_RESULT setMediaPath(const char* path);
    /// Loads the project file `name` from the media path through the file callbacks. The loadinfo must be
    /// null. File results of the callbacks come back as they are; a file that is not a project in our
    /// format gives FMOD_ERR_FORMAT.
    FMOD_RESULT load(const char* name, void* loadinfo, EventProject** project);
    /// A loaded project by name (FMOD_ERR_EVENT_NOTFOUND when none).
    FMOD_RESULT getProject(const char* name, EventProject** project);
    FMOD_RESULT getNumProjects(int* count);
    /// A category by name ("master" always exists; others come from the loaded projects).
    FMOD_RESULT getCategory(const char* name, EventCategory** category);
    /// Completes non-blocking loads, advances playing events by the console clock, ends finished ones.
    FMOD_RESULT update();
    /// Stops every event and releases every project.
    FMOD_RESULT unload();
    /// Unloads and frees the event system with its low-level system.
    FMOD_RESULT release();

protected:
    EventSystem() = default;
};

} // namespace FMOD
