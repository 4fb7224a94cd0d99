#pragma once
// The audio kit as the engine calls it: an event system over a low-level system, event projects
// holding groups of events, categories, 3-D listeners and file callbacks. Our own types and values
// where the engine does not name them. The kit takes all its memory from the one pool handed to
// FMOD_Memory_Initialize and reads files only through the callbacks installed with
// FMOD::System::setFileSystem; projects are our documented format (Platform/Sound/SoundProject.h).

#include <cstdint>

/// Results of every kit call.
enum FMOD_RESULT : int32_t {
    FMOD_OK = 0,
    FMOD_ERR_FILE_BAD = 19,           ///< a read failed or the buffer was unaligned
    FMOD_ERR_FILE_COULDNOTSEEK = 20,
    FMOD_ERR_FILE_EOF = 22,
    FMOD_ERR_FILE_NOTFOUND = 23,
    FMOD_ERR_FILE_UNWANTED = 24,
    FMOD_ERR_INVALID_PARAM = 37,
    FMOD_ERR_MEMORY = 43,             ///< the pool has no room
    FMOD_ERR_UNINITIALIZED = 78,      ///< the system is not initialised (or a call was not made)
    FMOD_ERR_EVENT_NOTFOUND = 88,     ///< no project, group, event, category or property of that name or index
    FMOD_ERR_FORMAT = 90,             ///< a project file that is not our format or is damaged
    FMOD_ERR_INVALID_HANDLE = 91,     ///< an object already released
    FMOD_ERR_INITIALIZED = 92,        ///< init called twice
    FMOD_ERR_NOTREADY = 93,           ///< the event's data is not loaded
};

struct FMOD_VECTOR {
    float x, y, z;
};

/// Bits of FMOD::Event::getState.
enum : uint32_t {
    FMOD_EVENT_STATE_READY = 0x01,
    FMOD_EVENT_STATE_LOADING = 0x02,        ///< its data is still being loaded
    FMOD_EVENT_STATE_ERROR = 0x04,          ///< its data could not be loaded
    FMOD_EVENT_STATE_PLAYING = 0x08,
    FMOD_EVENT_STATE_CHANNELSACTIVE = 0x10, ///< it is playing and not paused
    FMOD_EVENT_STATE_INFOONLY = 0x20,       ///< an information-only handle
    FMOD_EVENT_STATE_STARVING = 0x40,       ///< a stream whose reads fail
};
using FMOD_EVENT_STATE = uint32_t;

/// Ways to open an event.
enum : uint32_t {
    FMOD_EVENT_DEFAULT = 0,     ///< load its data now
    FMOD_EVENT_NONBLOCKING = 1, ///< load its data at the next update
    FMOD_EVENT_INFOONLY = 4,    ///< only read its definition (properties, information)
};
using FMOD_EVENT_MODE = uint32_t;

/// What FMOD::EventGroup::loadEventData loads.
enum FMOD_EVENT_RESOURCE : int32_t {
    FMOD_EVENT_RESOURCE_STREAMS_AND_SAMPLES = 0,
    FMOD_EVENT_RESOURCE_STREAMS = 1,
    FMOD_EVENT_RESOURCE_SAMPLES = 2,
};

enum FMOD_SPEAKERMODE : int32_t {
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2, ///< the default
    FMOD_SPEAKERMODE_PROLOGIC = 7,
};

enum FMOD_TIMEUNIT : uint32_t {
    FMOD_TIMEUNIT_MS = 1,
    FMOD_TIMEUNIT_RAWBYTES = 8,
};

using FMOD_INITFLAGS = uint32_t;
constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0;
using FMOD_EVENT_INITFLAGS = uint32_t;
constexpr FMOD_EVENT_INITFLAGS FMOD_EVENT_INIT_NORMAL = 0;
using FMOD_MEMORY_TYPE = uint32_t;
/// The pool lies in the console's secondary memory.
constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_SECONDARY = 0x00100000;

/// Built-in event properties (FMOD::Event::getPropertyByIndex / setPropertyByIndex).
enum FMOD_EVENT_PROPERTY : int32_t {
    FMOD_EVENTPROPERTY_NAME = 0,            ///< char*
    FMOD_EVENTPROPERTY_VOLUME = 1,          ///< float, 0..1
    FMOD_EVENTPROPERTY_PITCH = 3,           ///< float, 1 = recorded speed
    FMOD_EVENTPROPERTY_MODE = 14,           ///< int, FMOD_2D or FMOD_3D
    FMOD_EVENTPROPERTY_3D_MINDISTANCE = 16, ///< float, world units
    FMOD_EVENTPROPERTY_3D_MAXDISTANCE = 17, ///< float, world units
};
/// Values of FMOD_EVENTPROPERTY_MODE.
enum : int32_t { FMOD_2D = 0x08, FMOD_3D = 0x10 };

/// Kinds of event callback.
enum FMOD_EVENT_CALLBACKTYPE : int32_t {
    FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_START = 1, ///< the event's sound starts (at `start`)
};

/// What FMOD::Event::getInfo reports.
struct FMOD_EVENT_INFO {
    int32_t lengthms;        ///< -1 for a looping event
    int32_t channelsplaying; ///< 1 while it plays unpaused
    int32_t instancesactive; ///< playing instances of its definition
};
/// What FMOD::EventProject::getInfo reports.
struct FMOD_EVENT_PROJECTINFO {
    int32_t index;   ///< the project's index in the event system, in load order from 0
    char name[32];
    int32_t numevents;
    int32_t numgroups; ///< top-level groups
};

namespace FMOD {
class System;
class EventSystem;
class EventProject;
class EventGroup;
class Event;
class EventCategory;
class EventParameter;
class ChannelGroup;
class Channel;
class Geometry;
} // namespace FMOD

using FMOD_EVENT_CALLBACK = FMOD_RESULT (*)(FMOD::Event* event, FMOD_EVENT_CALLBACKTYPE type, void* param1,
                                            void* param2, void* userdata);

// File callbacks (FMOD::System::setFileSystem). Sizes are bytes; `handle` and `userdata` are the
// caller's. open reports the size it will serve; read fills `bytesread`.
using FMOD_FILE_OPENCALLBACK = FMOD_RESULT (*)(const char* name, int unicode, unsigned int* filesize, void** handle,
                                               void** userdata);
using FMOD_FILE_CLOSECALLBACK = FMOD_RESULT (*)(void* handle, void* userdata);
using FMOD_FILE_READCALLBACK = FMOD_RESULT (*)(void* handle, void* buffer, unsigned int sizebytes,
                                               unsigned int* bytesread, void* userdata);
using FMOD_FILE_SEEKCALLBACK = FMOD_RESULT (*)(void* handle, unsigned int pos, void* userdata);

using FMOD_MEMORY_ALLOCCALLBACK = void* (*)(unsigned int size, FMOD_MEMORY_TYPE type);
using FMOD_MEMORY_REALLOCCALLBACK = void* (*)(void* block, unsigned int size, FMOD_MEMORY_TYPE type);
using FMOD_MEMORY_FREECALLBACK = void (*)(void* block, FMOD_MEMORY_TYPE type);

/// Gives the kit its only memory: `poolmem` of `poollen` bytes (the callbacks must be null: the kit
/// allocates only from the pool). Fails with FMOD_ERR_INITIALIZED while an event system exists.
FMOD_RESULT FMOD_Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc,
                                   FMOD_MEMORY_REALLOCCALLBACK userrealloc, FMOD_MEMORY_FREECALLBACK userfree,
                                   FMOD_MEMORY_TYPE memtypeflags);
/// Creates the one event system (with its low-level system) in the pool.
FMOD_RESULT FMOD_EventSystem_Create(FMOD::EventSystem** eventsystem);

namespace FMOD {
/// The kit's memory pool: blocks of the pool given to FMOD_Memory_Initialize, 32-byte aligned;
/// null when it has no room or no pool.
namespace Memory {
void* alloc(unsigned int size);
void free(void* block);
} // namespace Memory
} // namespace FMOD
