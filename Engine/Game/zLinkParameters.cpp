// The parameter test of links: which fields of each parameter record a link compares.
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Schema/WmlTypeID.h"

#include <cstdint>

namespace {

// None has to stay the first value: array entries a row does not fill are zero-initialised and so
// read as None, which the comparison skips.
enum class Field : uint8_t { None, F32, I16, U32, U8, U64 };

struct Compared {
    // Counted in bytes from the start of the payload, and the same for the event's parameters and
    // the link's stored record.
    uint8_t offset;
    Field kind;
};

struct PayloadFields {
    uint32_t payload;
    // Six is the widest row in the table, the one for EventActionHit; a payload with more compared
    // fields needs a larger array.
    Compared fields[6];
};

// Evaluated at compile time, as kRows is constexpr. The result is matched against what
// xWMLTypesTIDToPayload returns for an event; rows that hold a plain number give that id directly.
constexpr uint32_t P(const char* name) { return Zozu::WmlTypeID(name); }

// The helpers pair an offset with a width, and gaps between them go uncompared: F(0) with U64(8)
// tests bytes 0 to 3 and 8 to 15 and ignores 4 to 7.
constexpr Compared F(uint8_t at) { return {at, Field::F32}; }
constexpr Compared I16(uint8_t at) { return {at, Field::I16}; }
constexpr Compared U32(uint8_t at) { return {at, Field::U32}; }
constexpr Compared U8(uint8_t at) { return {at, Field::U8}; }
constexpr Compared U64(uint8_t at) { return {at, Field::U64}; }

// Fields left out of a row (flags, modes, pitch/yaw/roll of a goto orientation, movie ids) are
// not compared by design.
constexpr PayloadFields kRows[] = {
    {P("EventActionOneFloat"), {F(0)}},
    {P("EventActionSetSpeed"), {F(0)}},
    {P("EventActionChangeSpeed"), {F(0)}},
    {P("EventActionTimer"), {F(0)}},
    {P("EventActionSetShadowCastDepth"), {F(0)}},
    {0xD51E753C, {F(0)}},
    {0x69160557, {F(0)}},
    {P("EventActionOneInt"), {I16(0)}},
    {P("EventNotifyCountIs"), {I16(0)}},
    {P("EventActionOneUnsignedInt"), {U32(0)}},
    {P("EventActionAwardAchievement"), {U32(0)}},
    {P("EventActionResetPadStatus"), {U32(0)}},
    {P("EventActionDispatcher_SetPauseType"), {U32(0)}},
    {P("EventNotifyDispatcher_PauseState"), {U32(0)}},
    {P("EventNotifyTriggeredAnimDone"), {U32(0)}},
    {0x32597471, {U32(0)}},
    {0x42D118AF, {U32(0)}},
    {0x5B6FCD68, {U32(0)}},
    {0xAE9E6708, {U32(0)}},
    {P("EventActionAllowAllPadActiveOnPressStart"), {U8(0)}},
    {P("EventActionAllowDeviceLostSelection"), {U8(0)}},
    {P("EventActionDestructableFlag"), {U8(0)}},
    {P("EventNotifyCinematicDone"), {U8(0)}},
    {0x771364A1, {U8(0)}},
    {P("EventActionTeleportPlayer"), {U8(0), U8(1)}},
    {P("EventActionSetSkyDome"), {U8(0), U8(1)}},
    {P("EventActionOneWidget"), {U64(0)}},
    {P("EventActionEnt"), {U64(0)}},
    {P("EventActionDirection"), {U64(0)}},
    {P("EventActionMovePoint"), {U64(0)}},
    {P("EventActionLightKit"), {U64(0)}},
    {P("EventActionPortal"), {U64(0)}},
    {P("EventActionStoreCheckPoint"), {U64(0)}},
    {P("EventActionSwitchWallNet"), {U64(0)}},
    {0xD179D619, {U64(0)}},
    {P("EventActionAccelerate"), {F(0), F(4)}},
    {P("EventActionSetOpacity"), {F(0), F(4)}},
    {P("EventActionSetZPlaneParams"), {F(0), F(4)}},
    {P("EventActionSetFogStartEnd"), {F(0), F(4)}},
    {P("EventActionSetGravity"), {F(0), F(4), F(8)}},
    {P("EventActionRotSetOrientation"), {F(0), F(4), F(8)}},
    {P("EventActionCreditsSetDest"), {F(0), F(4), F(8), F(12)}},
    {P("EventActionSetColorIntensity"), {F(0), F(4), F(8), F(12)}},
    {P("EventActionScale"), {F(0), F(4), F(8), F(12)}},
    {P("EventActionPlatformMotion"), {F(0), F(4), F(8), F(12)}},
    {P("EventActionGuideInvokeDeviceSelect"), {F(0), F(4), F(8), F(12)}},
    {P("EventActionMoveToLoc"), {F(0), F(4), F(8), F(12)}},
    {P("EventActionRotGotoOrientation"), {F(12), F(16), F(20)}},
    {P("EventActionSetSplitScreenMode"), {U32(0), U32(4)}},
    {P("EventActionPlayMovie"), {U32(0), U32(4)}},
    {P("EventActionSetFogColor"), {U32(0), U32(4), U32(8)}},
    {P("EventActionSaveInfoToTextDepot"), {U32(0), U32(4), U32(8), U32(12)}},
    {P("EventActionMount"), {F(0), U64(8)}},
    {P("EventActionOn"), {F(0), U64(8)}},
    {P("EventActionMoveToTarget"), {F(0), F(4), U64(8)}},
    {P("EventActionDispatcher_SetPlayerCharacter"), {U32(0), U64(8)}},
    {P("EventActionPlayCustomAnim"), {U32(0), U64(8)}},
    {P("EventActionStartLightEffect"), {U8(0), U64(8)}},
    {P("EventActionSetPlayerPosition"), {U8(0), U64(8)}},
    {P("EventActionSetCount"), {I16(0), U64(8)}},
    {P("EventActionFollowPath"), {U64(8)}},
    {P("EventActionSwitch"), {U32(0), U8(4), U64(8)}},
    {P("EventActionAnimPlay"), {U32(0), F(4), F(8)}},
    {P("EventActionAnimPlayMaybe"), {U32(0), F(4), F(8)}},
    {P("EventActionAnimPlayRandom"), {U32(0), U32(4), F(8)}},
    {P("EventActionLegacy"), {F(0), F(4), F(8), F(12), U64(16)}},
    {P("EventActionTransToAbsoluteDirection"), {F(0), F(4), F(8), U64(16)}},
    {0xCEAC9550, {F(0), U32(4)}},
    {P("EventActionHit"), {F(0), U32(4), F(8), F(12), F(16), U8(20)}},
};

// Both sides are decoded from big-endian bytes before they are compared. For floats this differs
// from comparing the bytes: 0 and -0 match although their bits differ. There is no tolerance, so
// 5.0 and 5.0001 do not match.
bool FieldEqual(const unsigned char* a, const unsigned char* b, Compared c) {
    a += c.offset;
    b += c.offset;
    switch (c.kind) {
    case Field::F32: return Shared::LoadBE<float>(a) == Shared::LoadBE<float>(b); // a NaN never matches
    // Read as unsigned although the kind is named I16; equality of 16 bits comes out the same
    // either way.
    case Field::I16: return Shared::LoadBE<uint16_t>(a) == Shared::LoadBE<uint16_t>(b);
    case Field::U32: return Shared::LoadBE<uint32_t>(a) == Shared::LoadBE<uint32_t>(b);
    case Field::U8: return *a == *b;
    case Field::U64: return Shared::LoadBE<uint64_t>(a) == Shared::LoadBE<uint64_t>(b);
    // LinkParametersMatch skips this kind itself, so the case just completes the switch.
    case Field::None: break;
    }
    return true;
}

} // namespace

// True means the parameters do not hold the link back. With a stored OneFloat of 5.0, an event
// carrying 5.0 passes and one carrying 4.0 fails. The link is read only after a row has been found
// for the payload.
bool LinkParametersMatch(unsigned int event, const Zozu::EventAny* params, const Zozu::LinkAssetBaseNew* link) {
    // An event sent without parameters matches every link, even one that stores a comparison
    // record.
    if (!params) return true;
    const auto payload = static_cast<uint32_t>(xWMLTypesTIDToPayload(static_cast<int>(event)));
    for (const PayloadFields& row : kRows) {
        // The first row with the payload decides, so a second row for the same payload further
        // down would have no effect.
        if (row.payload != payload) continue;
        const auto* source = link->srcEvent.v.Get();
        // A link that asks for a comparison but stores no source record cannot match given parameters.
        if (!source) return false;
        // The parameters are compared as raw bytes, so the sender must lay them out like the
        // link's record, in big-endian order.
        const auto* given = reinterpret_cast<const unsigned char*>(params);
        for (Compared c : row.fields) {
            // One differing field is enough to refuse, so a row's fields are joined by "and".
            if (c.kind != Field::None && !FieldEqual(given, source, c)) return false;
        }
        return true;
    }
    // A payload without a row has nothing to compare and therefore matches.
    return true;
}
