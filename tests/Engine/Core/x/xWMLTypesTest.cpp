/*
 * Checks the event type tables in both directions: from a type id to the id of its payload, and
 * between event names and ids. An id is usually taken from a name through WmlTypeID, but some keys
 * are listed under an id that is not their name's hash, and some have no name at all. The tests
 * therefore use names where hashing works and literal ids where it does not.
 */
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Schema/WmlTypeID.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Zozu::WmlTypeID;

// Looks the payload up by the name's hash, so a key listed under some other id is not reached this
// way and gives 0.
int Payload(const char* name) { return xWMLTypesTIDToPayload(static_cast<int>(WmlTypeID(name))); }
int Id(const char* name) { return static_cast<int>(WmlTypeID(name)); }

TEST(xWMLTypesTest, EventsGiveTheirParameterRecordsAndRecordsTheirBase) {
    // Payloads can be followed step by step: "Teleport Player" gives EventActionTeleportPlayer,
    // that record gives its base EventActionNew, and the base gives 0, which ends the chain. Names
    // that are no key, such as "Platform" or the empty string, give 0 as well.
    const struct {
        const char* key;
        const char* payload; // null: 0
    } cases[] = {
        {"Teleport Player", "EventActionTeleportPlayer"},
        {"EventActionTeleportPlayer", "EventActionNew"},
        {"EventActionNew", nullptr},
        {"Enable", "EventActionNoParams"},
        {"Disable", "EventActionDestructableFlag"},
        {"EventActionNoParams", nullptr},
        {"EventActionEnt", "EventActionNew"},
        {"EventNotifyCountIs", "EventNotifyNew"},
        {"Count Is", "EventNotifyCountIs"},
        {"Count Changed", "EventNotifyLegacy"},
        {"EventNotifyLegacy", nullptr},
        {"Set Text", "EventActionLegacy"},
        {"Play Sound by Name", "EventActionOneString"},
        {"SET COUNT", "EventActionSetCount"}, // letter case does not matter
        {"Platform", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(Payload(c.key), c.payload ? Id(c.payload) : 0) << c.key;
}

TEST(xWMLTypesTest, KeysAndPayloadsKnownOnlyByTheirIds) {
    // Ids above 0x7FFFFFFF need the cast, because brace initialisation does not allow such a
    // constant to narrow to int. "Quib Summon" appears twice to show the difference: its hash
    // finds nothing, its listed id finds the payload.
    const struct {
        int key, payload;
    } cases[] = {
        {Id("Quib Summon"), 0},                            // listed under another id
        {0x29B5A4C6, Id("EventActionNoParams")},           // Quib Summon
        {Id("TK Powerup"), 0},
        {static_cast<int>(0xFEF69755), 0x367BA545},        // TK Powerup gives EventActionTKPowerup by its id
        {0x367BA545, Id("EventActionNew")},
        {static_cast<int>(0xE1C1147F), 0x567F0FCF},        // a payload known only by its id
        {0x567F0FCF, Id("EventActionNew")},
        {static_cast<int>(0x96DB56DB), 0x50CC1BF3},        // EventNotifyTKPoke
        {0x50CC1BF3, Id("EventNotifyNew")},
        {0x1D368B2D, Id("EventActionDispatcher_SetGameState")},
        {0x12345678, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(xWMLTypesTIDToPayload(c.key), c.payload) << std::hex << c.key;
}

TEST(xWMLTypesTest, NamedKeysCarryTheIdTheDataGivesThemWhereItIsNotTheirHash) {
    // These ids are fixed by the data, so they are written out as literals and not computed from
    // the names; a computed hash would be wrong for entries such as "Bug Spawn by Osric".
    const struct {
        const char* name;
        unsigned int id;
    } cases[] = {
        {"Bosk Summon", 0xD54024D7},
        {"Bug Spawn by Jory", 0x4198768C},
        {"Bug Spawn by Osric", 0x388176EA}, // the name hashes to 0xBF4DD92A
        {"Detach Osric Bosk", 0x74206C1B},
        {"Disable Bosk Lever", 0xE12528E0},
        {"Enable Bosk Lever", 0x52A2C9BB},
        {"Quib Summon", 0x29B5A4C6},
        {"Release Quib", 0x182C8512},
        {"Reset Bosk Lever", 0xE19EE1FF},
        {"TK Drain Goo", 0xA5CDBFCA},
        {"TK Fill with Goo", 0x3C5AE04B},
        {"Vyrn Boss Ate Osric On Rope", 0xC0E9C53B},
        {"Vyrn Boss Ate Player In Water", 0x5FFFA73B},
        {"Vyrn Boss Chasing Player", 0xAC7DF0D0},
        {"VYRN09 Shrapnel No Collide", 0x2CBB5C58},
        {"VYRN09 Shrapnel Normal", 0xD2CCC9E4},
        {"VyrnBossStunRecover", 0x60DE6D1E},
        {"EventNotifyTKPoke", 0x50CC1BF3},
        {"Jory Rope Osric Attached", 0xD8DA9C68},
        {"Jory Rope Osric Failed", 0xA6BE7C65},
        {"Swing Vine Jory Attached", 0xE13A9816},
        {"Swing Vine Jory Released", 0xA257FAF3},
        {"Swing Vine Osric Attached", 0x46B2CF78},
        {"Swing Vine Osric Released", 0x07D03255},
        {"EventActionTKPowerup", 0x367BA545},
        {"VYRN09 Shrapnel Fade", 0x1BECF365},
        {"Bosk Unsummon", 0xB8118F6C},
        {"Quib Unsummon", 0x70AE9BD3},
        {"Bosk Special Summon", 0x910F7A04},
        {"Quib Special Summon", 0xE45A3949},
        {"KV Change Robot Part", 0xFB13EE75},
        {"TK Powerup", 0xFEF69755},
        {"Enable", 0x2C9D0683},
        {"Disable", 0x71E42988},
        {"DebugReset", 0x389E01C0},
        {"Teleport Player", 0x369498B4},
        {"EventActionTeleportPlayer", 0xA22F2B84},
        {"Enter Any", 0x8A812DD8},
        {"CheckpointActivate", 0xBD08709F},
        {"Increment", 0x27A20803},
        {"Decrement", 0x77B7EB7B},
        {"Count Is", 0xC7296509},
        {"Set Reference", 0xC6EDA5CD},
        {"Copy Reference", 0xC52BDB26},
        {"Reset", 0xA8B93047},
        {"Force Scene Reset", 0xC29F873A},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xWMLTypesEventID(c.name), c.id) << c.name;
        // The table returns names without blanks but with their letter case kept, so "Bug Spawn by
        // Osric" is expected back as "BugSpawnbyOsric".
        std::string blankless;
        for (const char* p = c.name; *p; ++p) {
            if (*p != ' ') blankless += *p;
        }
        ASSERT_NE(xWMLTypesEventName(c.id), nullptr) << c.name;
        EXPECT_STREQ(xWMLTypesEventName(c.id), blankless.c_str());
    }
    EXPECT_EQ(xWMLTypesEventName(0xBF4DD92A), nullptr); // the hash of a name listed under another id
}

TEST(xWMLTypesTest, NamesAreFoundWhateverTheirBlanksAndCase) {
    // The comparison skips blanks and ignores case, but the whole name must match: "Count" does
    // not find "Count Is". Unknown, empty and null names all give 0.
    EXPECT_EQ(xWMLTypesEventID("bug spawnbyOSRIC"), 0x388176EAu);
    EXPECT_EQ(xWMLTypesEventID("  Count  Is "), 0xC7296509u);
    EXPECT_EQ(xWMLTypesEventID("Count"), 0u);
    EXPECT_EQ(xWMLTypesEventID("No Such Event"), 0u);
    EXPECT_EQ(xWMLTypesEventID(""), 0u);
    EXPECT_EQ(xWMLTypesEventID(nullptr), 0u);
}

TEST(xWMLTypesTest, KeysKnownOnlyByTheirIdsHaveNoName) {
    // A payload does not imply a name: 0xE1C1147F has a payload in the test above and still gives
    // null here, just like 0x12345678, which is not a key.
    for (unsigned int id : {0x00151F22u, 0xE1C1147Fu, 0x96DB56DBu, 0x567F0FCFu, 0x12345678u, 0u}) {
        EXPECT_EQ(xWMLTypesEventName(id), nullptr) << std::hex << id;
    }
}

// Every named key of the table: its name leads back to its id, and the id carries a payload.
TEST(xWMLTypesTest, EveryNamedKeyIsFoundByItsName) {
    int named = 0;
    unsigned int id = 0;
    // named is both the index asked for and the running count. The loop ends at the first null, so
    // after it named equals the number of named keys.
    for (const char* name; (name = xWMLTypesEventNameAt(named, &id)) != nullptr; ++named) {
        EXPECT_EQ(xWMLTypesEventID(name), id) << name;
        EXPECT_STREQ(xWMLTypesEventName(id), name);
    }
    // 1150 keys, 199 of them known only by their ids.
    EXPECT_EQ(named, 1150 - 199);
}

} // namespace
