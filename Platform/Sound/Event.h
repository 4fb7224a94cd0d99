#pragma once
// One event instance: start, stop, pause, properties, 3-D position, state and its channels.

#include "Platform/Sound/SoundKit.h"

namespace FMOD {

/// An event instance (or, opened with FMOD_EVENT_INFOONLY, the definition: it cannot play).
class Event {
public:
    /// Starts it from the beginning (again, when playing). An event whose data is still loading
    /// starts when the data arrives; one whose data failed gives FMOD_ERR_NOTREADY.
    FMOD_RESULT start();
    /// Stops it (`immediate` is accepted: our events have no fade-out).
    FMOD_RESULT stop(bool immediate = false);
    FMOD_RESULT setPaused(bool paused);
    FMOD_RESULT getPaused(bool* paused);
    FMOD_RESULT getState(FMOD_EVENT_STATE* state);
    FMOD_RESULT setVolume(float volume);
    FMOD_RESULT getVolume(float* volume);
    FMOD_RESULT setCallback(FMOD_EVENT_CALLBACK callback, void* userdata);
    /// Position, velocity and orientation; each may be null (left as it was).
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                const FMOD_VECTOR* orientation = nullptr);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity, FMOD_VECTOR* orientation = nullptr);
    /// A user property by name, read as the type the caller holds: FMOD_ERR_EVENT_NOTFOUND when the
    /// event has none of that name, FMOD_ERR_INVALID_PARAM (value untouched) when the project gives it
    /// another type. (Typed, so that a project can never make the kit write more than the caller has.)
    FMOD_RESULT getProperty(const char* name, int32_t* value, bool this_instance = false);
    FMOD_RESULT getProperty(const char* name, float* value, bool this_instance = false);
    FMOD_RESULT getProperty(const char* name, const char** value, bool this_instance = false);
    FMOD_RESULT getProperty(const char* name, char** value, bool this_instance = false);
    /// A built-in property (FMOD_EVENT_PROPERTY) by index, written as above.
    FMOD_RESULT getPropertyByIndex(int index, void* value, bool this_instance = false);
    /// Writes a built-in property (VOLUME, PITCH, 3D distances: float) of this instance.
    FMOD_RESULT setPropertyByIndex(int index, void* value, bool this_instance = false);
    /// Parameter `index` (0..9); -1 is the primary parameter, the same as 0.
    FMOD_RESULT getParameterByIndex(int index, EventParameter** parameter);
    /// A parameter the project names for the event: FMOD_ERR_EVENT_NOTFOUND when it names none so.
    FMOD_RESULT getParameter(const char* name, EventParameter** parameter);
    /// Its index in its group, its name and information (lengthms -1 when it loops).
    FMOD_RESULT getInfo(int* index, char** name, FMOD_EVENT_INFO* info);
    FMOD_RESULT getParentGroup(EventGroup** group);
    /// The channel group of the instance: one channel while it plays, none otherwise.
    FMOD_RESULT getChannelGroup(ChannelGroup** group);

protected:
    Event() = default;
};

/// A parameter of an event: its value is kept for whoever reads it back (nothing in our events'
/// sound follows it).
class EventParameter {
public:
    FMOD_RESULT setValue(float value);
    FMOD_RESULT getValue(float* value);
    /// Releases the parameter's sustain point: it runs on past it (our events hold none; it is kept).
    FMOD_RESULT keyOff();
    /// The range the project gives the parameter: 0 to 1 for an index it names no parameter for.
    FMOD_RESULT getRange(float* rangemin, float* rangemax);
    FMOD_RESULT getKeyedOff(bool* keyedOff);

protected:
    EventParameter() = default;
};

} // namespace FMOD
