/*
 * Implements playback control and queries for event instances and their parameters. The public
 * Event and EventParameter pointers are really KitInstance and KitParameter objects, and the
 * methods cast back to reach their state. Each instance has its own play state, volume and 3D
 * attributes, while its definition, with the load state and sample record, is shared between
 * instances. start() loads the definition's data if needed and marks the instance playing;
 * `started` follows only once the data is loaded, and the state, channel and audibility answers
 * derive from these flags.
 */
#include "Platform/Sound/Event.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Sound/KitObjects.h"

#include <cstring>

using namespace Sound;

namespace {

// Valid only for events that were created as a KitInstance, since the static cast checks nothing.
KitInstance& Self(FMOD::Event* e) { return *static_cast<KitInstance*>(e); }

// A user property of the event's definition by name, or null.
const ProjectProperty* UserProperty(const KitEventDef& def, const char* name) {
    const ProjectView& v = def.group->project->view;
    // An event's properties are one contiguous run in the project's table: with firstProperty 10
    // and propertyCount 3, entries 10 to 12 are searched. The first match wins, and case matters.
    for (uint32_t i = 0; i < def.record->propertyCount; ++i) {
        const ProjectProperty& p = v.properties[def.record->firstProperty + i];
        if (std::strcmp(v.String(p.name), name) == 0) return &p;
    }
    return nullptr;
}

// Writes the property's value to `value` when it is of type `type`.
template <typename T>
FMOD_RESULT ReadUserProperty(const KitInstance& e, const char* name, uint32_t type, T* value) {
    // The two failures differ: an unknown name gives EVENT_NOTFOUND, while a known name of another
    // type gives INVALID_PARAM. In both cases `value` is left untouched.
    if (!name || !value) return FMOD_ERR_INVALID_PARAM;
    const ProjectProperty* p = UserProperty(*e.def, name);
    if (!p) return FMOD_ERR_EVENT_NOTFOUND;
    if (p->type != type) return FMOD_ERR_INVALID_PARAM;
    // A number is stored as 32 raw bits and copied without conversion, so 0x3F800000 read as a
    // float gives 1.0. For a string the stored value is instead a reference that the project view
    // resolves to text, which is why the branch is chosen at compile time by the size of T.
    if constexpr (sizeof(T) == 4) {
        const uint32_t bits = p->value;
        std::memcpy(value, &bits, 4);
    } else {
        *value = e.def->group->project->view.String(p->value);
    }
    return FMOD_OK;
}

} // namespace

namespace Sound {

// startOrder is passed along because the category decides its pause per event, depending on when
// the event was started. An event that is still loading is playing but not audible.
bool KitInstance::Audible() const {
    return playing && started && !paused && def->data == DataState::Loaded && !def->category->EffectivelyPaused(startOrder);
}

// Leaves `paused`, the volume and the parameter values as they are, so they carry over to the next
// start.
void KitInstance::Stop() {
    playing = started = false;
    playedTicks = 0;
}

// Looping events have no end and report -1, which getPosition uses to decide whether to wrap.
// Otherwise 88200 bytes at 44100 Hz are 44100 samples, or 1000 ms. The widening to 64 bits comes
// before the multiplication by 1000, which would overflow 32 bits beyond about 4.29 million
// samples.
int32_t KitEventDef::LengthMs() const {
    if (record->flags & kEventFlagLoop) return -1;
    return int32_t(uint64_t(record->sampleBytes / 2) * 1000 / record->sampleRate);
}

} // namespace Sound

FMOD_RESULT FMOD::Event::start() {
    KIT_CALL("Event::start");
    KitInstance& e = Self(this);
    if (e.infoOnly) return FMOD_ERR_INVALID_PARAM;
    // A load that fails at once returns here, before the play state is touched. The load may also
    // change the data state, so Failed is tested afterwards.
    if (e.def->data == DataState::None)
        if (const FMOD_RESULT r = KitLoadEventData(*e.def); r != FMOD_OK) return r;
    if (e.def->data == DataState::Failed) return FMOD_ERR_NOTREADY;
    // Starting an event that already plays restarts it from position 0. `paused` is not cleared,
    // so an event paused beforehand starts silent until it is unpaused.
    e.playing = true;
    e.started = false;
    e.playedTicks = 0;
    for (KitParameter& p : e.parameters) p.keyedOff = false;
    // The counter is raised before use, so a later start gets a higher order than the ones before
    // it, and a restart counts as a new start.
    e.startOrder = ++Kit()->startCounter;
    // With the data still loading, the call succeeds with `started` false and no callback is made
    // here. The callback comes last so that it sees the event fully started if it queries it.
    if (e.def->data == DataState::Loaded) {
        e.started = true;
        if (e.callback) e.callback(this, FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_START, nullptr, nullptr, e.userdata);
    }
    return FMOD_OK;
}

// The flag is ignored: stopping takes effect at once and makes no callback.
FMOD_RESULT FMOD::Event::stop(bool) {
    KIT_CALL("Event::stop");
    if (Self(this).infoOnly) return FMOD_ERR_INVALID_PARAM;
    Self(this).Stop();
    return FMOD_OK;
}

FMOD_RESULT FMOD::Event::setPaused(bool paused) {
    KIT_CALL("Event::setPaused");
    if (Self(this).infoOnly) return FMOD_ERR_INVALID_PARAM;
    Self(this).paused = paused;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Event::getPaused(bool* paused) {
    KIT_CALL("Event::getPaused");
    if (!paused) return FMOD_ERR_INVALID_PARAM;
    *paused = Self(this).paused;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Event::getState(FMOD_EVENT_STATE* state) {
    KIT_CALL("Event::getState");
    if (!state) return FMOD_ERR_INVALID_PARAM;
    const KitInstance& e = Self(this);
    FMOD_EVENT_STATE s = 0;
    // The load and starving bits come from the shared definition, so other instances of the event
    // show the same ones. The playing bits belong to this instance: a paused event keeps PLAYING
    // but loses CHANNELSACTIVE.
    switch (e.def->data) {
    case DataState::Loaded: s |= FMOD_EVENT_STATE_READY; break;
    case DataState::Loading: s |= FMOD_EVENT_STATE_LOADING; break;
    case DataState::Failed: s |= FMOD_EVENT_STATE_ERROR; break;
    case DataState::None: break;
    }
    if (e.def->starving) s |= FMOD_EVENT_STATE_STARVING;
    if (e.infoOnly) s |= FMOD_EVENT_STATE_INFOONLY;
    if (e.playing) s |= FMOD_EVENT_STATE_PLAYING;
    if (e.Audible()) s |= FMOD_EVENT_STATE_CHANNELSACTIVE;
    *state = s;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Event::setVolume(float volume) {
    KIT_CALL("Event::setVolume");
    // Written as a negated comparison so that NaN is refused along with negative values. Volumes
    // above 1 are clamped rather than refused: 1.5 is stored as 1.0.
    if (!(volume >= 0.0f)) return FMOD_ERR_INVALID_PARAM;
    Self(this).volume = volume > 1.0f ? 1.0f : volume;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Event::getVolume(float* volume) {
    KIT_CALL("Event::getVolume");
    if (!volume) return FMOD_ERR_INVALID_PARAM;
    *volume = Self(this).volume;
    return FMOD_OK;
}

// Callback and user data are replaced as a pair; a null callback turns notification off, as
// start() tests for it.
FMOD_RESULT FMOD::Event::setCallback(FMOD_EVENT_CALLBACK callback, void* userdata) {
    KIT_CALL("Event::setCallback");
    Self(this).callback = callback;
    Self(this).userdata = userdata;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Event::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                         const FMOD_VECTOR* orientation) {
    KIT_CALL("Event::set3DAttributes");
    KitInstance& e = Self(this);
    // A null pointer leaves that attribute at its last value, so a caller can update the position
    // alone.
    if (position) e.position = *position;
    if (velocity) e.velocity = *velocity;
    if (orientation) e.orientation = *orientation;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Event::get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity, FMOD_VECTOR* orientation) {
    KIT_CALL("Event::get3DAttributes");
    const KitInstance& e = Self(this);
    if (position) *position = e.position;
    if (velocity) *velocity = e.velocity;
    if (orientation) *orientation = e.orientation;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Event::getProperty(const char* name, int32_t* value, bool) {
    KIT_CALL("Event::getProperty");
    return ReadUserProperty(Self(this), name, kPropertyInt, value);
}

FMOD_RESULT FMOD::Event::getProperty(const char* name, float* value, bool) {
    KIT_CALL("Event::getProperty");
    return ReadUserProperty(Self(this), name, kPropertyFloat, value);
}

FMOD_RESULT FMOD::Event::getProperty(const char* name, const char** value, bool) {
    KIT_CALL("Event::getProperty");
    return ReadUserProperty(Self(this), name, kPropertyString, value);
}

// Shares the const overload's lookup. The text belongs to the project data, so callers must not
// write through the pointer.
FMOD_RESULT FMOD::Event::getProperty(const char* name, char** value, bool) {
    KIT_CALL("Event::getProperty");
    return ReadUserProperty(Self(this), name, kPropertyString, const_cast<const char**>(value));
}

// `value` is untyped, so the caller must supply storage to match the index: a const char* for the
// name, an int32_t for the mode and a float for the others.
FMOD_RESULT FMOD::Event::getPropertyByIndex(int index, void* value, bool) {
    KIT_CALL("Event::getPropertyByIndex");
    if (!value) return FMOD_ERR_INVALID_PARAM;
    const KitInstance& e = Self(this);
    switch (index) {
    case FMOD_EVENTPROPERTY_NAME: *static_cast<const char**>(value) = e.def->name; return FMOD_OK;
    case FMOD_EVENTPROPERTY_VOLUME: *static_cast<float*>(value) = e.volume; return FMOD_OK;
    case FMOD_EVENTPROPERTY_PITCH: *static_cast<float*>(value) = e.pitch; return FMOD_OK;
    case FMOD_EVENTPROPERTY_MODE: *static_cast<int32_t*>(value) = int32_t(uint32_t(e.def->record->mode)); return FMOD_OK;
    case FMOD_EVENTPROPERTY_3D_MINDISTANCE: *static_cast<float*>(value) = e.minDistance; return FMOD_OK;
    case FMOD_EVENTPROPERTY_3D_MAXDISTANCE: *static_cast<float*>(value) = e.maxDistance; return FMOD_OK;
    default: return FMOD_ERR_INVALID_PARAM;
    }
}

FMOD_RESULT FMOD::Event::setPropertyByIndex(int index, void* value, bool) {
    KIT_CALL("Event::setPropertyByIndex");
    if (!value) return FMOD_ERR_INVALID_PARAM;
    KitInstance& e = Self(this);
    // The value is read as a float before the index is examined, so `value` must point at a
    // readable float whatever the index. The range check also refuses NaN, and it applies to all
    // four settable properties.
    const float v = *static_cast<const float*>(value);
    if (!(v >= 0.0f) || v > 1e9f) return FMOD_ERR_INVALID_PARAM;
    switch (index) {
    case FMOD_EVENTPROPERTY_VOLUME: e.volume = v > 1.0f ? 1.0f : v; return FMOD_OK;
    case FMOD_EVENTPROPERTY_PITCH: e.pitch = v; return FMOD_OK;
    case FMOD_EVENTPROPERTY_3D_MINDISTANCE: e.minDistance = v; return FMOD_OK;
    case FMOD_EVENTPROPERTY_3D_MAXDISTANCE: e.maxDistance = v; return FMOD_OK;
    default: return FMOD_ERR_INVALID_PARAM;
    }
}

FMOD_RESULT FMOD::Event::getParameterByIndex(int index, EventParameter** parameter) {
    KIT_CALL("Event::getParameterByIndex");
    if (!parameter) return FMOD_ERR_INVALID_PARAM;
    *parameter = index >= -1 && index < kKitEventParameters ? &Self(this).parameters[index < 0 ? 0 : index] : nullptr;
    return *parameter ? FMOD_OK : FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT FMOD::Event::getParameter(const char* name, EventParameter** parameter) {
    KIT_CALL("Event::getParameter");
    if (!name || !parameter) return FMOD_ERR_INVALID_PARAM;
    *parameter = nullptr;
    // Slots without a name are skipped, and the output stays null when nothing matches.
    for (KitParameter& q : Self(this).parameters)
        if (q.name && std::strcmp(q.name, name) == 0) {
            *parameter = &q;
            return FMOD_OK;
        }
    return FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT FMOD::Event::getInfo(int* index, char** name, FMOD_EVENT_INFO* info) {
    KIT_CALL("Event::getInfo");
    const KitInstance& e = Self(this);
    if (index) *index = e.def->index;
    if (name) *name = const_cast<char*>(e.def->name);
    // Each output is optional. A looping event has a length of -1, and channelsplaying is at most
    // 1.
    if (info) {
        info->lengthms = e.def->LengthMs();
        info->channelsplaying = e.Audible() ? 1 : 0;
        info->instancesactive = 0;
        // Counts instances across the whole definition, including those paused or still waiting
        // for data.
        for (uint32_t i = 0; i < e.def->instanceCount; ++i) info->instancesactive += e.def->instances[i].playing ? 1 : 0;
    }
    return FMOD_OK;
}

FMOD_RESULT FMOD::Event::getParentGroup(EventGroup** group) {
    KIT_CALL("Event::getParentGroup");
    if (!group) return FMOD_ERR_INVALID_PARAM;
    *group = Self(this).def->group;
    return FMOD_OK;
}

FMOD_RESULT FMOD::Event::getChannelGroup(ChannelGroup** group) {
    KIT_CALL("Event::getChannelGroup");
    // Info-only events have no channel group to offer, so they get null and an error.
    if (!group) return FMOD_ERR_INVALID_PARAM;
    *group = Self(this).infoOnly ? nullptr : &Self(this).channels;
    return *group ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

// The value is stored as given; the limits that getRange reports are not applied here.
FMOD_RESULT FMOD::EventParameter::setValue(float value) {
    KIT_CALL("EventParameter::setValue");
    static_cast<KitParameter*>(this)->value = value;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventParameter::getValue(float* value) {
    KIT_CALL("EventParameter::getValue");
    if (!value) return FMOD_ERR_INVALID_PARAM;
    *value = static_cast<KitParameter*>(this)->value;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventParameter::keyOff() {
    KIT_CALL("EventParameter::keyOff");
    // The flag stays set until the next start() of the event clears it for its parameters.
    static_cast<KitParameter*>(this)->keyedOff = true;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventParameter::getKeyedOff(bool* keyedOff) {
    if (!keyedOff) return FMOD_ERR_INVALID_PARAM;
    *keyedOff = static_cast<KitParameter*>(this)->keyedOff;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventParameter::getRange(float* rangemin, float* rangemax) {
    const KitParameter& q = *static_cast<KitParameter*>(this);
    if (rangemin) *rangemin = q.minimum;
    if (rangemax) *rangemax = q.maximum;
    return FMOD_OK;
}
