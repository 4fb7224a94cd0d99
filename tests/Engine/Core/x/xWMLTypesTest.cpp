#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Schema/WmlTypeID.h"

#include <gtest/gtest.h>

namespace {

using Zozu::WmlTypeID;

int Payload(const char* name) { return xWMLTypesTIDToPayload(static_cast<int>(WmlTypeID(name))); }
int Id(const char* name) { return static_cast<int>(WmlTypeID(name)); }

TEST(xWMLTypesTest, EventsGiveTheirParameterRecordsAndRecordsTheirBase) {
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

} // namespace
