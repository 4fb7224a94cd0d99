/*
 * Validates a project file in place and hands out typed pointers into the caller's bytes; nothing
 * is copied, so a view lasts only as long as those bytes. SoundProjectTableBytes works out from
 * the header alone how many leading bytes hold the tables, and SoundProjectCheck then takes those
 * bytes along with the size of the whole file. The check runs in stages: counts and table
 * positions, then the view's pointers, then the records. Each stage indexes without further bounds
 * tests because the one before proved the ranges, so the order matters.
 */
#include "Platform/Sound/SoundProject.h"

#include <cmath>
#include <cstring>

namespace Sound {

namespace {

// The sum is done in 64 bits so it cannot wrap. Offset 0xFFFFFFF0 with two 12-byte records ends at
// 0x100000008; in 32 bits that would be 8 and would pass. A table that ends exactly at `size` is
// accepted.
bool TableInside(uint32_t offset, uint32_t count, uint32_t recordBytes, size_t size) {
    const uint64_t end = uint64_t(offset) + uint64_t(count) * recordBytes;
    return end <= size;
}

// The offset test must come first: it keeps the subtraction below from wrapping and refuses every
// offset when the table is empty. Finding a NUL before the table's end is what lets callers use
// strlen on the string afterwards.
bool StringOk(const ProjectView& v, uint32_t offset) {
    if (offset >= v.stringSize) return false;
    return std::memchr(v.strings + offset, 0, v.stringSize - offset) != nullptr;
}

// Takes the furthest end of any table, so the tables may stand in any order. Starting from the
// header's size gives 60 when every table is empty at offset 0. It also runs on counts not yet
// held to their limits, hence the 64-bit sums.
uint64_t TablesEnd(const ProjectHeader& h) {
    uint64_t end = sizeof(ProjectHeader);
    const uint64_t ends[] = {
        uint64_t(h.categoryOffset) + uint64_t(h.categoryCount) * sizeof(ProjectCategory),
        uint64_t(h.groupOffset) + uint64_t(h.groupCount) * sizeof(ProjectGroup),
        uint64_t(h.eventOffset) + uint64_t(h.eventCount) * sizeof(ProjectEvent),
        uint64_t(h.propertyOffset) + uint64_t(h.propertyCount) * sizeof(ProjectProperty),
        uint64_t(h.stringOffset) + h.stringSize,
        uint64_t(h.parameterOffset) + uint64_t(h.parameterCount) * sizeof(ProjectParameter),
    };
    for (uint64_t e : ends)
        if (e > end) end = e;
    return end;
}

// Needs the view's pointers, string size and `tableBytes` already set, and the event table proved
// to lie inside the bytes.
bool CheckEvents(const ProjectView& v, size_t fileSize, const char*& why) {
    const ProjectHeader& h = *v.header;
    for (uint32_t i = 0; i < h.eventCount; ++i) {
        const ProjectEvent& e = v.events[i];
        const float volume = e.volume, minD = e.minDistance, maxD = e.maxDistance;
        // The comma expression stores the message in `why` and then returns false; the other
        // checks use the same form.
        if (!StringOk(v, e.name)) return why = "an event's name lies outside the string table", false;
        if (e.group >= h.groupCount) return why = "an event names a group the project does not have", false;
        // The signed comparison lets -1 ("master") through: with 3 categories, -1 to 2 pass. The
        // count is at most 64 by now, so its cast cannot turn negative.
        if (int32_t(e.category) < -1 || int32_t(e.category) >= int32_t(h.categoryCount))
            return why = "an event names a category the project does not have", false;
        if (e.mode != 0x08 && e.mode != 0x10) return why = "an event's mode is neither 2-D nor 3-D", false;
        if ((e.flags & ~(kEventFlagLoop | kEventFlagStream)) != 0) return why = "an event has unknown flags", false;
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        if (!(volume >= 0.0f && volume <= 1.0f)) return why = "an event's volume is outside 0..1", false;
        // A finite maximum that is not below the minimum also proves the minimum finite.
        if (!(minD >= 0.0f && maxD >= minD && std::isfinite(maxD))) return why = "an event's distances are bad", false;
        if (e.instances < 1 || e.instances > kProjectMaxInstances) return why = "an event's instance count is bad", false;
        if (e.sampleRate < 1000 || e.sampleRate > 48000) return why = "an event's sample rate is bad", false;
        if (e.sampleOffset % 32 != 0 || e.sampleBytes % 2 != 0) return why = "an event's sample data is misaligned", false;
        // An event without samples may keep offset 0, which is what the writer stores, so only
        // events with data are tested against the tables.
        if (e.sampleBytes != 0 && e.sampleOffset < v.tableBytes)
            return why = "an event's sample data overlaps the tables", false;
        // Measured against the whole file, because the bytes at hand may stop at the end of the
        // tables.
        if (uint64_t(e.sampleOffset) + e.sampleBytes > fileSize) return why = "an event's sample data passes the file's end", false;
        if (uint64_t(e.firstProperty) + e.propertyCount > h.propertyCount)
            return why = "an event's properties pass the property table", false;
    }
    return true;
}

// Counts parameters per event as it goes. The array needs eventCount to be within
// kProjectMaxEvents, which SoundProjectCheck tests first; a counter stops at 11, so 8 bits are
// enough.
bool CheckParameters(const ProjectView& v, const char*& why) {
    const ProjectHeader& h = *v.header;
    uint8_t perEvent[kProjectMaxEvents] = {};
    for (uint32_t i = 0; i < h.parameterCount; ++i) {
        const ProjectParameter& p = v.parameters[i];
        const float low = p.minimum, high = p.maximum;
        if (!StringOk(v, p.name)) return why = "a parameter's name lies outside the string table", false;
        const size_t length = std::strlen(v.String(p.name));
        if (length == 0 || length > 31) return why = "a parameter's name is empty or longer than 31 characters", false;
        // Must precede the increment of `perEvent` below, which uses this index.
        if (p.event >= h.eventCount) return why = "a parameter names an event the project does not have", false;
        if (!(std::isfinite(low) && std::isfinite(high) && low <= high)) return why = "a parameter's range is bad", false;
        if (++perEvent[p.event] > kProjectMaxEventParameters) return why = "an event has more than 10 parameters", false;
    }
    return true;
}

} // namespace

// Returns 0 for a short header, a wrong magic or an end above 0x7FFFFFFF; the version is left to
// SoundProjectCheck. With one group at 60, one event at 68 and 20 bytes of strings at 124, the
// answer is 144, which may be more than `size`.
uint32_t SoundProjectTableBytes(const uint8_t* bytes, size_t size) {
    if (size < sizeof(ProjectHeader)) return 0;
    const ProjectHeader& h = *reinterpret_cast<const ProjectHeader*>(bytes);
    if (std::memcmp(h.magic, "VSND", 4) != 0) return 0;
    const uint64_t end = TablesEnd(h);
    return end > 0x7FFFFFFF ? 0 : uint32_t(end);
}

// `why` is set only on failure. A failure in the header or table stage leaves `v` untouched, while
// a later one leaves it filled in, so its contents count only when this returns true.
bool SoundProjectCheck(const uint8_t* bytes, size_t size, size_t fileSize, ProjectView& v, const char*& why) {
    if (size < sizeof(ProjectHeader)) return why = "it is shorter than a project header", false;
    const ProjectHeader& h = *reinterpret_cast<const ProjectHeader*>(bytes);
    if (std::memcmp(h.magic, "VSND", 4) != 0) return why = "it is not a sound project (no \"VSND\")", false;
    if (h.version != kProjectVersion) return why = "its version is not 2", false;
    if (h.categoryCount > kProjectMaxCategories || h.groupCount > kProjectMaxGroups || h.eventCount > kProjectMaxEvents ||
        h.propertyCount > kProjectMaxProperties || h.parameterCount > kProjectMaxEvents * kProjectMaxEventParameters)
        return why = "a table count passes its limit", false;
    if (!TableInside(h.categoryOffset, h.categoryCount, sizeof(ProjectCategory), size) ||
        !TableInside(h.groupOffset, h.groupCount, sizeof(ProjectGroup), size) ||
        !TableInside(h.eventOffset, h.eventCount, sizeof(ProjectEvent), size) ||
        !TableInside(h.propertyOffset, h.propertyCount, sizeof(ProjectProperty), size) ||
        !TableInside(h.parameterOffset, h.parameterCount, sizeof(ProjectParameter), size) ||
        !TableInside(h.stringOffset, h.stringSize, 1, size))
        return why = "a table passes the end of the file", false;
    if (h.groupCount == 0) return why = "it has no group", false;
    v.header = &h;
    v.categories = reinterpret_cast<const ProjectCategory*>(bytes + h.categoryOffset);
    v.groups = reinterpret_cast<const ProjectGroup*>(bytes + h.groupOffset);
    v.events = reinterpret_cast<const ProjectEvent*>(bytes + h.eventOffset);
    v.properties = reinterpret_cast<const ProjectProperty*>(bytes + h.propertyOffset);
    v.parameters = reinterpret_cast<const ProjectParameter*>(bytes + h.parameterOffset);
    v.strings = reinterpret_cast<const char*>(bytes + h.stringOffset);
    v.stringSize = h.stringSize;
    // CheckEvents uses this as the lowest offset at which sample data may start.
    v.tableBytes = uint32_t(TablesEnd(h));
    if (!StringOk(v, h.name) || std::strlen(v.String(h.name)) == 0 || std::strlen(v.String(h.name)) > 31)
        return why = "its name is missing or longer than 31 characters", false;
    for (uint32_t i = 0; i < h.categoryCount; ++i) {
        const ProjectCategory& c = v.categories[i];
        const float volume = c.volume;
        if (!StringOk(v, c.name)) return why = "a category's name lies outside the string table", false;
        if (std::strlen(v.String(c.name)) > 31) return why = "a category's name is longer than 31 characters", false;
        // A parent must have a lower index, so the first category can only have -1, cycles are
        // impossible, and one forward pass meets every parent before its children.
        if (int32_t(c.parent) < -1 || int32_t(c.parent) >= int32_t(i)) return why = "a category's parent is not an earlier category", false;
        if (!(volume >= 0.0f && volume <= 1.0f)) return why = "a category's volume is outside 0..1", false;
    }
    for (uint32_t i = 0; i < h.groupCount; ++i) {
        const ProjectGroup& g = v.groups[i];
        if (!StringOk(v, g.name)) return why = "a group's name lies outside the string table", false;
        if (int32_t(g.parent) < -1 || int32_t(g.parent) >= int32_t(i)) return why = "a group's parent is not an earlier group", false;
        // A top-level group has depth 1, so 15 ancestors pass and a 16th is refused. The walk ends
        // because this group and all earlier ones are known to point to lower indices.
        uint32_t depth = 1;
        for (int32_t p = g.parent; p >= 0; p = v.groups[p].parent)
            if (++depth > kProjectMaxDepth) return why = "groups nest deeper than 16", false;
    }
    for (uint32_t i = 0; i < h.propertyCount; ++i) {
        const ProjectProperty& p = v.properties[i];
        if (!StringOk(v, p.name)) return why = "a property's name lies outside the string table", false;
        if (p.type > kPropertyString) return why = "a property's type is unknown", false;
        if (p.type == kPropertyString && !StringOk(v, p.value)) return why = "a property's text lies outside the string table", false;
    }
    // Events go first, and the short circuit keeps the message of the first fault.
    return CheckEvents(v, fileSize, why) && CheckParameters(v, why);
}

} // namespace Sound
