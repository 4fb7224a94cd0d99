// How many bytes an event's parameter record holds: what its receivers, the link comparison and
// the event trace read of it, so that a record that would run past its blob is refused at load.
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Schema/AnimEventParams.h"
#include "Engine/Schema/BTLeafRecords.h"
#include "Engine/Schema/DispatcherEvents.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/PlayerEventParams.h"
#include "Engine/Schema/WmlTypeID.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr uint32_t RecordId(const char* name) { return Zozu::WmlTypeID(name); }

// The event trace shows every parameter record's first word.
constexpr uint32_t kParamsFirstWord = 4;

struct ParamsBytes {
    uint32_t payload;
    uint32_t bytes;
};

// The records longer than one word, each up to the end of its last field (the padding after it is
// read by nobody and need not be in the blob).
constexpr ParamsBytes kLonger[] = {
    {RecordId("EventActionOneWidget"), 8},
    {RecordId("EventActionEnt"), sizeof(Zozu::EventActionEnt)},
    {RecordId("EventActionNPCWriteToBlackboard"), sizeof(Zozu::BlackboardWritePayload)},
    {RecordId("EventActionDirection"), 8},
    {RecordId("EventActionMovePoint"), 8},
    {RecordId("EventActionBiplaneSetTarget"), 8}, // the target's 64-bit uid
    {RecordId("EventActionLightKit"), sizeof(Zozu::EventActionLightKit)},
    {RecordId("EventActionPortal"), 8},
    {RecordId("EventActionStoreCheckPoint"), 8},
    {RecordId("EventActionSwitchWallNet"), 8},
    {RecordId("EventActionSetFollowDistances"), 8}, // start and stop follow distances
    {0xD179D619, 8},
    {RecordId("EventActionHudSetPlayer"), sizeof(Zozu::EventActionHudSetPlayer)},
    {RecordId("EventActionHudSetActivePlayers"), 8},       // a count and four flags
    {RecordId("EventActionSetSplitScreenMode"), sizeof(Zozu::EventActionSetSplitScreenMode)},
    {RecordId("EventActionAccelerate"), 8},
    {RecordId("EventActionSetOpacity"), 8},
    {RecordId("EventActionSetZPlaneParams"), 8},
    {0xCEAC9550, 8},                                  // a float and a word
    {RecordId("EventActionSetFogStartEnd"), 12},            // two floats and the fog mode
    {RecordId("EventActionSetGravity"), 12},
    {RecordId("EventActionRotSetOrientation"), 12},
    {RecordId("EventActionSetFogColor"), 12},
    {RecordId("EventActionTextboxOn"), 9},                  // the text, its display time, a priority flag
    {RecordId("EventActionDamagePlayer"), offsetof(Zozu::EventActionDamagePlayer, param2) + 1},
    {RecordId("EventActionPlatformMotion"), 16},
    {RecordId("EventActionCreditsSetDest"), 16},
    {RecordId("EventActionSetColorIntensity"), 16},
    {RecordId("EventActionScale"), 16},
    {RecordId("EventActionGuideInvokeDeviceSelect"), 16},
    {RecordId("EventActionSaveInfoToTextDepot"), sizeof(Zozu::EventActionSaveInfoToTextDepot)},
    {RecordId("EventActionSetCount"), sizeof(Zozu::EventActionSetCount)},
    {RecordId("EventActionSwitch"), sizeof(Zozu::EventActionSwitch)},
    {RecordId("EventActionEndOfLevel"), sizeof(Zozu::EventActionEndOfLevel)},
    {RecordId("EventActionDrivenBy"), sizeof(Zozu::EventActionDrivenBy)},
    {RecordId("EventActionAnimPlay"), sizeof(Zozu::EventActionAnimPlay)},
    {RecordId("EventActionAnimPlayMaybe"), sizeof(Zozu::EventActionAnimPlayMaybe)},
    {RecordId("EventActionAnimPlayRandom"), sizeof(Zozu::EventActionAnimPlayRandom)},
    {RecordId("EventActionMount"), 16},                     // a float, then an id at 8
    {RecordId("EventActionOn"), 16},
    {RecordId("EventActionMoveToTarget"), 16},
    {RecordId("EventActionDispatcher_SetPlayerCharacter"), 16},
    {RecordId("EventActionPlayCustomAnim"), 16},
    {RecordId("EventActionStartLightEffect"), 16},
    {RecordId("EventActionSetPlayerPosition"), 16},
    {RecordId("EventActionFollowPath"), 16},
    {RecordId("EventActionMoveToLoc"), 19},                 // a float, a vector and three flags
    {RecordId("EventActionLegacy"), 24},                    // four floats, then an id at 16
    {RecordId("EventActionTransToAbsoluteDirection"), 24},  // three floats, then an id at 16
    {RecordId("EventActionJawboneAnimateOnPlayer"), 28},    // a kind, three floats, an effect id at 16, a bone
    {RecordId("EventActionPlayerAnimSeqPlay"), 8},          // the sequence's id
    {RecordId("EventActionRotGotoOrientation"), 24},
    {RecordId("EventActionPlayMovie"), 24},                 // two words and two ids
    {RecordId("EventActionHit"), offsetof(Zozu::EventActionHit, SentByDestructable) + 1},
    {RecordId("EventActionHudContextAction"), sizeof(Zozu::EventActionHudContextAction)},
    {RecordId("EventNotifyTrap"), 13},                      // the trap's position and its kind byte
    {RecordId("EventActionSetTextureBlend"), sizeof(Zozu::EventActionSetTextureBlend)},
};

constexpr size_t kLongerCount = sizeof kLonger / sizeof kLonger[0];

constexpr std::array<ParamsBytes, kLongerCount> kSorted = [] {
    std::array<ParamsBytes, kLongerCount> t{};
    std::copy(std::begin(kLonger), std::end(kLonger), t.begin());
    std::sort(t.begin(), t.end(), [](const ParamsBytes& a, const ParamsBytes& b) { return a.payload < b.payload; });
    return t;
}();

constexpr bool PayloadsAreUnique() {
    for (size_t i = 1; i < kSorted.size(); ++i) {
        if (kSorted[i - 1].payload == kSorted[i].payload) return false;
    }
    return true;
}
static_assert(PayloadsAreUnique());

// The parameter records that are no key of the payload table (the two roots and the shared records).
constexpr uint32_t kUnkeyedRecords[] = {
    RecordId("EventActionNew"),      RecordId("EventNotifyNew"),      RecordId("EventActionNoParams"), RecordId("EventActionOneInt"),
    RecordId("EventActionOneFloat"), RecordId("EventActionOneString"), RecordId("EventActionOneWidget"), RecordId("EventActionLegacy"),
    RecordId("EventNotifyLegacy"),   RecordId("BlackboardVariableTypeAndValue"),
};

// The parameter record an id stands for: the id itself when it is one, the record of an event, or 0.
uint32_t RecordOf(uint32_t tid) {
    const auto payload = static_cast<uint32_t>(xWMLTypesTIDToPayload(static_cast<int>(tid)));
    if (payload == RecordId("EventActionNew") || payload == RecordId("EventNotifyNew")) return tid;
    if (payload != 0) return payload;
    return std::find(std::begin(kUnkeyedRecords), std::end(kUnkeyedRecords), tid) != std::end(kUnkeyedRecords) ? tid : 0;
}

} // namespace

unsigned int xWMLTypesParamsBytes(int tid) {
    const uint32_t record = RecordOf(static_cast<uint32_t>(tid));
    if (record == 0) return 0;
    const ParamsBytes* row =
        std::lower_bound(kSorted.begin(), kSorted.end(), record, [](const ParamsBytes& r, uint32_t k) { return r.payload < k; });
    return row != kSorted.end() && row->payload == record ? row->bytes : kParamsFirstWord;
}
