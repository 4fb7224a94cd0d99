/*
 * Checks the two ends of the sound project format against each other: text goes through
 * BuildSoundProject, and the bytes that come out go through SoundProjectCheck, which fills a view
 * of the tables. One good description serves both the reading test and the damage test, which
 * overwrites single words of its bytes. The writer's faults are matched by line number and
 * message, the reader's by message alone, so a change of wording on either side fails a test.
 */
#include "Platform/Sound/SoundProject.h"
#include "Platform/Sound/SoundProjectWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// EXPECT lets the function return after a failed build, so the caller's own checks still run on
// whatever was written.
std::vector<uint8_t> Build(const std::string& text) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(Sound::BuildSoundProject(text.data(), text.size(), out, error)) << error;
    return out;
}

// Stores the high byte first whatever the host's order: 0x45FA0000 becomes 45 FA 00 00. The caller
// keeps at + 3 inside the vector.
void PutBE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

// The order of lines matters: a group follows its parent, and a property or parameter belongs to
// the event declared before it.
const char* const kProject = "project DIALs\n"
                             "category dialog volume=0.75\n"
                             "group Talk\n"
                             "group Talk/Boy\n"
                             "event Talk/Boy/hello category=dialog 3d max=25 ms=100 rate=8000 tone=300\n"
                             "property CHAR int 1\n"
                             "property pitch float 0.5\n"
                             "parameter rpm 500 6000\n"
                             "parameter load 0 1\n";

TEST(SoundProjectTest, ADescriptionReadsBackAsDescribed) {
    const std::vector<uint8_t> bytes = Build(kProject);
    Sound::ProjectView v{};
    const char* why = "";
    ASSERT_TRUE(Sound::SoundProjectCheck(bytes.data(), bytes.size(), bytes.size(), v, why)) << why;
    EXPECT_EQ(std::memcmp(bytes.data(), "VSND", 4), 0);
    EXPECT_STREQ(v.String(v.header->name), "DIALs");
    ASSERT_EQ(uint32_t(v.header->groupCount), 2u);
    // A parent is a group index, and groups keep their order in the text: Talk is 0 and Talk/Boy
    // is 1.
    EXPECT_EQ(int32_t(v.groups[1].parent), 0);
    EXPECT_STREQ(v.String(v.groups[1].name), "Boy");
    ASSERT_EQ(uint32_t(v.header->eventCount), 1u);
    const Sound::ProjectEvent& e = v.events[0];
    EXPECT_EQ(uint32_t(e.group), 1u);
    EXPECT_EQ(int32_t(e.category), 0);
    EXPECT_EQ(uint32_t(e.mode), 0x10u);
    EXPECT_EQ(float(e.maxDistance), 25.0f);
    // 100 ms at 8000 samples a second: 800 samples of 2 bytes, on a 32-byte boundary after the tables.
    EXPECT_EQ(uint32_t(e.sampleBytes), 1600u);
    EXPECT_EQ(uint32_t(e.sampleOffset) % 32, 0u);
    EXPECT_GE(uint32_t(e.sampleOffset), v.tableBytes);
    EXPECT_EQ(float(v.categories[0].volume), 0.75f);
    ASSERT_EQ(uint32_t(e.propertyCount), 2u);
    // An event's properties lie side by side from firstProperty. The value is a plain 32-bit word
    // that the type gives its meaning, so an int can be compared directly.
    EXPECT_EQ(uint32_t(v.properties[e.firstProperty].value), 1u);
    EXPECT_EQ(uint32_t(v.properties[e.firstProperty + 1].type), Sound::kPropertyFloat);
    ASSERT_EQ(uint32_t(v.header->parameterCount), 2u);
    EXPECT_STREQ(v.String(v.parameters[0].name), "rpm");
    // Parameters are tied the other way round from properties: each one holds the index of its
    // event.
    EXPECT_EQ(uint32_t(v.parameters[0].event), 0u);
    EXPECT_EQ(float(v.parameters[0].minimum), 500.0f);
    EXPECT_EQ(float(v.parameters[0].maximum), 6000.0f);
    EXPECT_STREQ(v.String(v.parameters[1].name), "load");
    // A 300 Hz sine: the first sample is 0, the tenth near its crest (a quarter period is 6.67 samples).
    const uint8_t* pcm = bytes.data() + uint32_t(e.sampleOffset);
    // Samples are 16 bits, high byte first, so pcm[12] and pcm[13] are the sample of index 6:
    // sin(2π × 300 × 6 / 8000) is about 0.99 of the peak.
    EXPECT_EQ(int16_t(pcm[0] << 8 | pcm[1]), 0);
    EXPECT_GT(int16_t(pcm[12] << 8 | pcm[13]), 7000);
}

TEST(SoundProjectTest, BadDescriptionsNameTheirLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"group G\n", "1: the description must start with 'project'"},
        {"project NAMEWITHMORETHANTHIRTYONECHARACTERS\n", "1: project needs one name of 1 to 31 characters, once"},
        {"project P\ngroup A/B\n", "2: the group's parent is not declared"},
        {"project P\ngroup G\nevent G/e category=nope\n", "3: unknown category"},
        {"project P\ngroup G\nevent G/e rate=10\n", "3: unknown or bad event option"},
        {"project P\ngroup G\nevent G/e min=5 max=2\n", "3: max distance below min distance"},
        {"project P\ngroup G\nproperty X int 1\n", "3: property before any event"},
        {"project P\ngroup G\nevent G/e\nproperty X int 1.5\n", "4: property type must be int, float or string with a value of that type"},
        {"project P\n", "0: a project needs a group"},
        {"project P\ngroup G\nparameter rpm 0 1\n", "3: parameter before any event"},
        {"project P\ngroup G\nevent G/e\nparameter rpm 2 1\n", "4: parameter needs NAME (at most 31 characters) MIN MAX with MIN <= MAX"},
        {"project P\ngroup G\nevent G/e\nparameter a 0 1\nparameter b 0 1\nparameter c 0 1\nparameter d 0 1\nparameter e 0 1\n"
         "parameter f 0 1\nparameter g 0 1\nparameter h 0 1\nparameter i 0 1\nparameter j 0 1\nparameter k 0 1\n",
         "14: an event has at most 10 parameters"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        std::string error;
        EXPECT_FALSE(Sound::BuildSoundProject(c.text, std::strlen(c.text), out, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(SoundProjectTest, DamagedFilesAreRefusedWithTheirFault) {
    const std::vector<uint8_t> good = Build(kProject);
    Sound::ProjectView v{};
    const char* why = "";
    ASSERT_TRUE(Sound::SoundProjectCheck(good.data(), good.size(), good.size(), v, why));
    // These offsets are copied out before the loop because the same view is passed to every
    // failing check below.
    const uint32_t eventAt = v.header->eventOffset, groupAt = v.header->groupOffset, parameterAt = v.header->parameterOffset;
    // Each case overwrites one word at a byte offset. A group record is 8 bytes with its parent at
    // 4, so groupAt + 8 + 4 is the second group's parent; the value 1 makes that group its own
    // parent, and 0 does the same to the first. Event group 2 is one past the two groups, and
    // sample offset 48 is no multiple of 32.
    const struct {
        size_t at;
        uint32_t value;
        const char* why;
    } cases[] = {
        {0, 0x58534E44, "it is not a sound project (no \"VSND\")"},
        {4, 1, "its version is not 2"},
        {20, 300, "a table count passes its limit"},
        {32, 0x7FFFFFF0, "a table passes the end of the file"},
        {groupAt + 8 + 4, 1, "a group's parent is not an earlier group"},
        {groupAt + 4, 0, "a group's parent is not an earlier group"},
        {eventAt + 4, 2, "an event names a group the project does not have"},
        {eventAt + 12, 0x20, "an event's mode is neither 2-D nor 3-D"},
        {eventAt + 40, 48, "an event's sample data is misaligned"},
        {eventAt + 44, 0x10000, "an event's sample data passes the file's end"},
        {eventAt + 52, 3, "an event's properties pass the property table"},
        {eventAt, 0xFFFF, "an event's name lies outside the string table"},
        {52, 0x7FFFFFF0, "a table count passes its limit"},
        {56, 0x7FFFFFF0, "a table passes the end of the file"},
        {parameterAt + 4, 1, "a parameter names an event the project does not have"},
        {parameterAt + 8, 0x45FA0000, "a parameter's range is bad"},  // 8000 above 6000
        {parameterAt + 12, 0x7F800000, "a parameter's range is bad"}, // infinite
        {parameterAt, 0xFFFF, "a parameter's name lies outside the string table"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps one fault from hiding the next.
        std::vector<uint8_t> bad = good;
        PutBE32(bad, c.at, c.value);
        EXPECT_FALSE(Sound::SoundProjectCheck(bad.data(), bad.size(), bad.size(), v, why)) << c.why;
        EXPECT_STREQ(why, c.why);
    }
    // Only 40 bytes are at hand here although the full file size is given. The header reaches past
    // that, since the cases above change header words at 52 and 56.
    EXPECT_FALSE(Sound::SoundProjectCheck(good.data(), 40, good.size(), v, why));
    EXPECT_STREQ(why, "it is shorter than a project header");
}

TEST(SoundProjectTest, GroupsNestAtMostSixteenDeep) {
    std::string text = "project P\n", path = "g";
    // The path grows after each line is added, so the loop declares depths 1 to 16 and leaves a
    // path of depth 17 for the refusal below.
    for (int depth = 1; depth <= 16; ++depth, path += "/g") text += "group " + path + "\n";
    EXPECT_FALSE(Build(text).empty());
    std::vector<uint8_t> out;
    std::string error;
    text += "group " + path + "\n";
    EXPECT_FALSE(Sound::BuildSoundProject(text.data(), text.size(), out, error));
    EXPECT_EQ(error, "0: groups nest deeper than 16");
}

} // namespace
