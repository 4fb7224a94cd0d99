#pragma once
// Where the old man's own special actions begin: his ground, landing and airborne states each offer
// the entries into them in one fixed order, after the human actions he shares with the boy.

#include "Engine/Game/zPlayerAction.h"

#include <cstdint>

/// Ids of the old man's own actions in his table.
namespace zOsricActionID {
constexpr uint32_t LedgeHoist = 0x2F;
constexpr uint32_t JorySwing = 0x30;
constexpr uint32_t CaneBug = 0x31;
constexpr uint32_t BlowBalloon = 0x32;
constexpr uint32_t QuibSwing = 0x33;
constexpr uint32_t Pry = 0x34;
constexpr uint32_t JoryRope = 0x35;
constexpr uint32_t HearingAid = 0x36;
constexpr uint32_t HeliumTank = 0x37;
/// Slots of his table.
constexpr uint32_t Count = 0x38;
} // namespace zOsricActionID

/// The kinds of state the entries are offered from.
enum class zOsricEntrySource {
    Ground,     ///< idle
    Moving,     ///< walk, run: also straight into the squash on the move
    Landing,    ///< land: also straight into the squash on the move
    Airborne,   ///< jump, fall
    AIAirborne, ///< the companion's aimed jump: no ragdoll fall
};

/// The old man's own special-action entries from the source states (a name or pattern), in their order.
void zOsricPlayerActionsSpecialEntries(zPlayerActionManager* manager, xAnimTable* table, const char* source, zOsricEntrySource kind);
