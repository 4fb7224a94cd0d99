/*
 * Compiles the text description into the binary project file, making each event's sound as a sine
 * tone. BuildSoundProject cuts the text into lines, ParseLine adds each instruction to a
 * ProjectDesc, and Write turns the finished description into tables, strings and samples. Names
 * become indices as lines are read, so a category or group must be declared before it is used, and
 * properties and parameters attach to the latest event. The first fault ends the run before Write,
 * so the caller's output is then unchanged.
 */
#include "Platform/Sound/SoundProjectWriter.h"

#include "Platform/Sound/SoundProject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace Sound {

namespace {

// `bits` holds an int's or a float's bit pattern. A string keeps its `text` instead, because its
// table offset is known only once Write adds it.
struct PropertyDesc {
    std::string name;
    uint32_t type = kPropertyInt;
    std::string text;
    uint32_t bits = 0;
};

struct ParameterDesc {
    std::string name;
    float minimum = 0.0f, maximum = 1.0f;
};

// The defaults are what an event line without options produces. `tone` and `ms` only shape the
// generated samples and are not stored in the file; `rate` does both.
struct EventDesc {
    std::string name;
    uint32_t group = 0;
    int32_t category = -1;
    uint32_t mode = 0x08, flags = 0, instances = 1, rate = 8000, ms = 0;
    float volume = 1.0f, minDistance = 1.0f, maxDistance = 10000.0f, tone = 440.0f;
    std::vector<PropertyDesc> properties;
    std::vector<ParameterDesc> parameters;
};

// Positions in these vectors become the indices in the file, so entries are only appended, never
// moved. A category holds its name, then its parent index and volume.
struct ProjectDesc {
    std::string name;
    std::vector<std::pair<std::string, std::pair<int32_t, float>>> categories;
    std::vector<std::pair<std::string, int32_t>> groups; // full path, parent
    std::vector<EventDesc> events;
};

// Returns -2 for an unknown name, because -1 already means "master".
int32_t FindCategory(const ProjectDesc& p, const std::string& name) {
    for (size_t i = 0; i < p.categories.size(); ++i)
        if (p.categories[i].first == name) return int32_t(i);
    return -2;
}

// Compares full paths, so "Level/Birds" and "Birds" are different groups. As with categories, -2
// means not found.
int32_t FindGroup(const ProjectDesc& p, const std::string& path) {
    for (size_t i = 0; i < p.groups.size(); ++i)
        if (p.groups[i].first == path) return int32_t(i);
    return -2;
}

// The whole string must be a number: "5x" leaves `end` at the 'x' and fails. An empty string needs
// its own test since `end` would point at its terminator, and NaN fails the range comparisons. `v`
// is overwritten even when the result is false.
bool Number(const std::string& s, double lo, double hi, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == '\0' && v >= lo && v <= hi;
}

// Returns null on success, else a static message. A known key with a bad value, such as
// "volume=2", fails its own test, matches no later branch and ends at the final message.
const char* ParseEventOption(ProjectDesc& p, EventDesc& e, const std::string& word) {
    const size_t eq = word.find('=');
    const std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
    double v = 0;
    if (word == "3d") e.mode = 0x10;
    else if (word == "loop") e.flags |= kEventFlagLoop;
    else if (word == "stream") e.flags |= kEventFlagStream;
    else if (key == "category") {
        // The lookup gives -2 for "master", which can never be declared, so the next line has to
        // replace that before the unknown test.
        e.category = FindCategory(p, value);
        if (value == "master") e.category = -1;
        if (e.category == -2) return "unknown category";
    } else if (key == "min" && Number(value, 0, 1e9, v)) e.minDistance = float(v);
    else if (key == "max" && Number(value, 0, 1e9, v)) e.maxDistance = float(v);
    else if (key == "instances" && Number(value, 1, kProjectMaxInstances, v)) e.instances = uint32_t(v);
    else if (key == "volume" && Number(value, 0, 1, v)) e.volume = float(v);
    else if (key == "rate" && Number(value, 1000, 48000, v)) e.rate = uint32_t(v);
    else if (key == "tone" && Number(value, 1, 20000, v)) e.tone = float(v);
    else if (key == "ms" && Number(value, 0, 600000, v)) e.ms = uint32_t(v);
    else return "unknown or bad event option";
    return nullptr;
}

// `op` has already been taken from `in`, so the stream stands at the first operand. Returns null
// on success, else a static message to which the caller adds the line number.
const char* ParseLine(ProjectDesc& p, std::istringstream& in, const std::string& op) {
    std::string a, b, c;
    if (op == "project") {
        // A non-empty project name doubles as the mark that this instruction has been seen, which
        // is how a second one is refused.
        if (!(in >> a) || a.size() > 31 || !p.name.empty()) return "project needs one name of 1 to 31 characters, once";
        p.name = a;
        return nullptr;
    }
    if (p.name.empty()) return "the description must start with 'project'";
    if (op == "category") {
        // "master" is reserved because as a parent or an event's category it stands for -1.
        if (!(in >> a) || a == "master" || a.size() > 31 || FindCategory(p, a) != -2)
            return "category needs a new name of at most 31 characters";
        int32_t parent = -1;
        double volume = 1;
        while (in >> b) {
            // Both prefixes are 7 characters long, hence substr(7). This category is not in the
            // list yet, so it cannot name itself and its parent always has a lower index, as
            // SoundProjectCheck requires.
            if (b.rfind("parent=", 0) == 0) {
                parent = b.substr(7) == "master" ? -1 : FindCategory(p, b.substr(7));
                if (parent == -2) return "unknown parent category";
            } else if (b.rfind("volume=", 0) != 0 || !Number(b.substr(7), 0, 1, volume)) return "bad category option";
        }
        p.categories.push_back({a, {parent, float(volume)}});
        return nullptr;
    }
    if (op == "group") {
        if (!(in >> a) || FindGroup(p, a) != -2 || a.back() == '/') return "group needs a new path";
        // "Level/Birds" looks up "Level" as its parent, while a path without a slash is top level,
        // -1. The parent must already exist, which again keeps parent indices lower.
        const size_t slash = a.rfind('/');
        const int32_t parent = slash == std::string::npos ? -1 : FindGroup(p, a.substr(0, slash));
        if (parent == -2) return "the group's parent is not declared";
        p.groups.push_back({a, parent});
        return nullptr;
    }
    if (op == "event") {
        if (!(in >> a)) return "event needs GROUP/NAME";
        // Splits at the last slash: "Level/Birds/chirp" is event "chirp" in group "Level/Birds".
        const size_t slash = a.rfind('/');
        if (slash == std::string::npos || slash + 1 == a.size()) return "event needs GROUP/NAME";
        EventDesc e;
        const int32_t group = FindGroup(p, a.substr(0, slash));
        if (group < 0) return "the event's group is not declared";
        e.group = uint32_t(group);
        e.name = a.substr(slash + 1);
        while (in >> b)
            if (const char* why = ParseEventOption(p, e, b)) return why;
        // Tested after all options because they may come in any order. "min=20000" alone is
        // refused, as the maximum is still 10000.
        if (e.maxDistance < e.minDistance) return "max distance below min distance";
        p.events.push_back(e);
        return nullptr;
    }
    if (op == "property") {
        if (p.events.empty()) return "property before any event";
        PropertyDesc q;
        if (!(in >> q.name >> b) || !(in >> c)) return "property needs NAME TYPE VALUE";
        double v = 0;
        // The floor test refuses fractions such as 1.5. Going through int32_t keeps negative
        // values in two's complement, so -1 is stored as 0xFFFFFFFF.
        if (b == "int" && Number(c, -2147483648.0, 2147483647.0, v) && v == std::floor(v)) q.bits = uint32_t(int32_t(v));
        else if (b == "float" && Number(c, -1e30, 1e30, v)) {
            // Copies the bit pattern, not the value: 1.0 becomes 0x3F800000.
            const float f = float(v);
            std::memcpy(&q.bits, &f, 4);
            q.type = kPropertyFloat;
        } else if (b == "string") q.type = kPropertyString, q.text = c;
        else return "property type must be int, float or string with a value of that type";
        p.events.back().properties.push_back(q);
        return nullptr;
    }
    if (op == "parameter") {
        if (p.events.empty()) return "parameter before any event";
        ParameterDesc q;
        double low = 0, high = 0;
        // MIN is parsed before MAX and then serves as its lower bound, which enforces MIN <= MAX.
        if (!(in >> q.name >> b >> c) || q.name.size() > 31 || !Number(b, -1e30, 1e30, low) || !Number(c, low, 1e30, high))
            return "parameter needs NAME (at most 31 characters) MIN MAX with MIN <= MAX";
        q.minimum = float(low), q.maximum = float(high);
        std::vector<ParameterDesc>& list = p.events.back().parameters;
        if (list.size() == kProjectMaxEventParameters) return "an event has at most 10 parameters";
        list.push_back(q);
        return nullptr;
    }
    return "unknown instruction";
}

// Builds the string table. Add returns the offset at which the string starts, so "ab" at 0 puts
// the next one at 3 after its NUL. Equal strings are stored again, not shared.
class Strings {
public:
    uint32_t Add(const std::string& s) {
        const uint32_t at = uint32_t(bytes_.size());
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        bytes_.push_back(0);
        return at;
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Expects a description whose references are all resolved. Records are built first with their
// sample fields zero; those are filled in once the size of all tables is known.
void Write(const ProjectDesc& p, std::vector<uint8_t>& out) {
    Strings strings;
    const uint32_t name = strings.Add(p.name);
    std::vector<ProjectCategory> categories;
    for (const auto& c : p.categories) categories.push_back({strings.Add(c.first), c.second.first, c.second.second});
    std::vector<ProjectGroup> groups;
    // Stores only the last part of the path, since the parent index carries the rest. Without a
    // slash, npos + 1 wraps to 0 and the whole name is kept.
    for (const auto& g : p.groups) groups.push_back({strings.Add(g.first.substr(g.first.rfind('/') + 1)), g.second});
    std::vector<ProjectProperty> properties;
    std::vector<ProjectParameter> parameters;
    std::vector<ProjectEvent> events;
    for (const EventDesc& e : p.events) {
        // events.size() is this event's own index only because the record is pushed at the end of
        // the loop body.
        for (const ParameterDesc& q : e.parameters) parameters.push_back({strings.Add(q.name), uint32_t(events.size()), q.minimum, q.maximum});
        ProjectEvent r{};
        r.name = strings.Add(e.name);
        r.group = e.group;
        r.category = e.category;
        r.mode = e.mode;
        r.flags = e.flags;
        r.volume = e.volume;
        r.minDistance = e.minDistance;
        r.maxDistance = e.maxDistance;
        r.instances = e.instances;
        r.sampleRate = e.rate;
        // Taken before this event's properties are added, so they form one unbroken run from here.
        r.firstProperty = uint32_t(properties.size());
        r.propertyCount = uint32_t(e.properties.size());
        for (const PropertyDesc& q : e.properties)
            properties.push_back({strings.Add(q.name), q.type, q.type == kPropertyString ? strings.Add(q.text) : q.bits});
        events.push_back(r);
    }
    ProjectHeader h{};
    std::memcpy(h.magic, "VSND", 4);
    h.version = kProjectVersion;
    h.name = name;
    // `at` runs through the file as each table takes its place. With one group, one event and no
    // other records, groups start at 60, events at 68 and strings at 124. The order must match
    // that of the `put` calls below.
    uint32_t at = sizeof(ProjectHeader);
    h.categoryCount = uint32_t(categories.size()), h.categoryOffset = at, at += uint32_t(categories.size() * sizeof(ProjectCategory));
    h.groupCount = uint32_t(groups.size()), h.groupOffset = at, at += uint32_t(groups.size() * sizeof(ProjectGroup));
    h.eventCount = uint32_t(events.size()), h.eventOffset = at, at += uint32_t(events.size() * sizeof(ProjectEvent));
    h.propertyCount = uint32_t(properties.size()), h.propertyOffset = at, at += uint32_t(properties.size() * sizeof(ProjectProperty));
    h.parameterCount = uint32_t(parameters.size()), h.parameterOffset = at, at += uint32_t(parameters.size() * sizeof(ProjectParameter));
    h.stringOffset = at, h.stringSize = uint32_t(strings.Bytes().size()), at += h.stringSize;
    // Sample data after the tables, each event's on a 32-byte boundary so the kit reads whole blocks.
    std::vector<uint8_t> samples;
    // Rounds up to a multiple of 32: tables ending at 144 put the data at 160.
    uint32_t dataAt = (at + 31) & ~31u;
    for (size_t i = 0; i < events.size(); ++i) {
        const EventDesc& e = p.events[i];
        // 500 ms at 8000 Hz gives 4000 samples. The product needs 64 bits, as 600000 ms at 48000
        // Hz is 28,800,000,000 before the division.
        const uint32_t count = uint32_t(uint64_t(e.ms) * e.rate / 1000);
        // `samples` is padded to a multiple of 32 after each event and `dataAt` is one too, so the
        // sum stays aligned. An event without sound gets offset 0 and 0 bytes.
        events[i].sampleOffset = count ? dataAt + uint32_t(samples.size()) : 0;
        events[i].sampleBytes = count * 2;
        for (uint32_t s = 0; s < count; ++s) {
            const int16_t v = int16_t(std::lround(8000.0 * std::sin(2.0 * M_PI * e.tone * s / e.rate)));
            // High byte first, as the format's samples are big-endian.
            samples.push_back(uint8_t(uint16_t(v) >> 8));
            samples.push_back(uint8_t(v));
        }
        while (samples.size() % 32) samples.push_back(0);
    }
    out.clear();
    auto put = [&out](const void* data, size_t n) { out.insert(out.end(), (const uint8_t*)data, (const uint8_t*)data + n); };
    put(&h, sizeof h);
    put(categories.data(), categories.size() * sizeof(ProjectCategory));
    put(groups.data(), groups.size() * sizeof(ProjectGroup));
    put(events.data(), events.size() * sizeof(ProjectEvent));
    put(properties.data(), properties.size() * sizeof(ProjectProperty));
    put(parameters.data(), parameters.size() * sizeof(ProjectParameter));
    put(strings.Bytes().data(), strings.Bytes().size());
    // Zero-fills the gap after the strings so that the samples land exactly at `dataAt`, on which
    // the stored offsets are based.
    out.resize(dataAt, 0);
    put(samples.data(), samples.size());
}

} // namespace

// Faults found in a line carry its number, counted from 1; faults of the description as a whole
// carry 0.
bool BuildSoundProject(const char* text, size_t length, std::vector<uint8_t>& out, std::string& error) {
    ProjectDesc p;
    std::istringstream lines(std::string(text, length));
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The cut comes before any parsing, so no name or value can contain '#'. Lines left blank
        // are skipped below but have already been counted.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string op;
        if (!(in >> op)) continue;
        if (const char* why = ParseLine(p, in, op)) {
            error = std::to_string(number) + ": " + why;
            return false;
        }
    }
    if (p.name.empty()) return error = "0: no 'project' line", false;
    if (p.groups.empty()) return error = "0: a project needs a group", false;
    if (p.categories.size() > kProjectMaxCategories || p.groups.size() > kProjectMaxGroups ||
        p.events.size() > kProjectMaxEvents)
        return error = "0: too many categories, groups or events", false;
    // Depth is the number of slashes plus one, so 15 slashes make the 16 levels SoundProjectCheck
    // still accepts.
    for (const auto& g : p.groups)
        if (std::count(g.first.begin(), g.first.end(), '/') >= int(kProjectMaxDepth)) return error = "0: groups nest deeper than 16", false;
    Write(p, out);
    return true;
}

} // namespace Sound
