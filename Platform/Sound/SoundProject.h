#pragma once
// Our event-project file format, which the audio kit loads in place of the middleware's own: a
// project's categories, groups, events with their properties, and the events' 16-bit PCM sounds.
// `vyrn-tool sound build DESC OUT` writes it (SoundProjectWriter.h).
//
// Layout, big-endian. Offsets are from the start of the file; strings are offsets into the string
// table, NUL-terminated inside it.
//
//   Header (60 bytes)
//   0   4  magic "VSND"            4  4  version, 2
//   8   4  project name (string)   12 4  category count C      16 4  category table offset
//   20  4  group count G           24 4  group table offset     28 4  event count E
//   32  4  event table offset      36 4  property count P       40 4  property table offset
//   44  4  string table offset     48 4  string table size      52 4  parameter count N
//   56  4  parameter table offset
//   Category (12 bytes): name (at most 31 characters), parent (signed: -1 "master", else an earlier category), volume (float 0..1)
//   Group (8 bytes): name, parent (signed: -1 top level, else an earlier group)
//   Event (56 bytes): name, group (index), category (signed: -1 "master"), mode (0x08 2-D, 0x10 3-D),
//     flags (bit 0 loops, bit 1 streams), volume (float), min distance, max distance (floats),
//     instances (1..64), sample rate (Hz, 1000..48000), sample data offset (a multiple of 32), sample
//     data bytes (even), first property, property count
//   Property (12 bytes): name, type (0 int, 1 float, 2 string), value (int, float bits or string)
//   Parameter (16 bytes): name (at most 31 characters), event (index), minimum, maximum (floats,
//     minimum <= maximum): an event's named parameters in the order of this table take its
//     parameter indices 0, 1, ...; the indices no entry names range over 0..1 without a name
//   Sample data: mono 16-bit PCM, big-endian, after every table (the kit reads it when an event's data loads)
//
// At most 64 categories, 256 groups, 1024 events, 4096 properties, 10 parameters an event; groups
// nest at most 16 deep.
// Anything else is refused by SoundProjectCheck.

#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace Sound {

constexpr uint32_t kProjectVersion = 2;
constexpr uint32_t kProjectMaxCategories = 64;
constexpr uint32_t kProjectMaxGroups = 256;
constexpr uint32_t kProjectMaxEvents = 1024;
constexpr uint32_t kProjectMaxProperties = 4096;
constexpr uint32_t kProjectMaxDepth = 16;
constexpr uint32_t kProjectMaxEventParameters = 10;
constexpr uint32_t kProjectMaxInstances = 64;
constexpr uint32_t kEventFlagLoop = 1;
constexpr uint32_t kEventFlagStream = 2;
enum : uint32_t { kPropertyInt = 0, kPropertyFloat = 1, kPropertyString = 2 };

struct ProjectHeader {
    char magic[4];
    BE<uint32_t> version;
    BE<uint32_t> name;
    BE<uint32_t> categoryCount, categoryOffset;
    BE<uint32_t> groupCount, groupOffset;
    BE<uint32_t> eventCount, eventOffset;
    BE<uint32_t> propertyCount, propertyOffset;
    BE<uint32_t> stringOffset, stringSize;
    BE<uint32_t> parameterCount, parameterOffset;
};
static_assert(sizeof(ProjectHeader) == 60);

struct ProjectCategory {
    BE<uint32_t> name;
    BE<int32_t> parent;
    BE<float> volume;
};
static_assert(sizeof(ProjectCategory) == 12);

struct ProjectGroup {
    BE<uint32_t> name;
    BE<int32_t> parent;
};
static_assert(sizeof(ProjectGroup) == 8);

struct ProjectEvent {
    BE<uint32_t> name;
    BE<uint32_t> group;
    BE<int32_t> category;
    BE<uint32_t> mode;
    BE<uint32_t> flags;
    BE<float> volume;
    BE<float> minDistance, maxDistance;
    BE<uint32_t> instances;
    BE<uint32_t> sampleRate;
    BE<uint32_t> sampleOffset, sampleBytes;
    BE<uint32_t> firstProperty, propertyCount;
};
static_assert(sizeof(ProjectEvent) == 56);

struct ProjectProperty {
    BE<uint32_t> name;
    BE<uint32_t> type;
    BE<uint32_t> value;
};
static_assert(sizeof(ProjectProperty) == 12);

struct ProjectParameter {
    BE<uint32_t> name;
    BE<uint32_t> event;
    BE<float> minimum, maximum;
};
static_assert(sizeof(ProjectParameter) == 16);

/// The tables of a checked project: views into the bytes given to SoundProjectCheck.
struct ProjectView {
    const ProjectHeader* header;
    const ProjectCategory* categories;
    const ProjectGroup* groups;
    const ProjectEvent* events;
    const ProjectProperty* properties;
    const ProjectParameter* parameters;
    const char* strings;
    uint32_t stringSize;
    /// Bytes of the file before the sample data (what a load reads).
    uint32_t tableBytes;
    const char* String(uint32_t offset) const { return strings + offset; }
};

/// Checks `size` bytes holding the start of a project whose whole file is `fileSize` bytes: every
/// table inside the bytes, every string inside the string table, every reference and sample range
/// inside the file. False with `why` (static text) for the first fault.
bool SoundProjectCheck(const uint8_t* bytes, size_t size, size_t fileSize, ProjectView& view, const char*& why);
/// Bytes of the header and tables the kit needs before checking (from the header alone): 0 when
/// the header is not readable.
uint32_t SoundProjectTableBytes(const uint8_t* bytes, size_t size);

} // namespace Sound
