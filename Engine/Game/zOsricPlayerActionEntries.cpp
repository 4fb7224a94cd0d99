#include "Engine/Game/zOsricPlayerActionEntries.h"

#include <span>

namespace {

// The human actions he shares with the boy.
constexpr uint32_t kOsricRagdollFall = 0x27;
constexpr uint32_t kOsricRopeTie = 0x28;
constexpr uint32_t kOsricVineSwing = 0x29;
constexpr uint32_t kOsricCombatBlock = 0x2A;
constexpr uint32_t kOsricCombatTaunt = 0x2B;
constexpr uint32_t kOsricCombatFinisher = 0x2C;
constexpr uint32_t kOsricSpiderAttached = 0x2D;
constexpr uint32_t kOsricFakeFightDog = 0x2E;
constexpr uint32_t kOsricGroundOwn[] = {zOsricActionID::LedgeHoist, zOsricActionID::CaneBug,    zOsricActionID::BlowBalloon,
                                        zOsricActionID::Pry,        zOsricActionID::JoryRope,   zOsricActionID::HearingAid,
                                        zOsricActionID::HeliumTank};
constexpr uint32_t kOsricAirborneOwn[] = {zOsricActionID::JorySwing, zOsricActionID::QuibSwing, zOsricActionID::JoryRope};
// Above the standard entries, so the ragdoll takes over whatever else could start.
constexpr uint16_t kOsricRagdollPriority = 1101;

} // namespace

void zOsricPlayerActionsSpecialEntries(zPlayerActionManager* manager, xAnimTable* table, const char* source, zOsricEntrySource kind) {
    const bool airborne = kind == zOsricEntrySource::Airborne || kind == zOsricEntrySource::AIAirborne;
    if (kind == zOsricEntrySource::Ground)
        for (uint32_t id : {kOsricRopeTie, kOsricCombatBlock, kOsricCombatTaunt, kOsricCombatFinisher, kOsricSpiderAttached, kOsricFakeFightDog})
            manager->AddStandardTransitionsTo(id, table, source);
    if (airborne) manager->AddStandardTransitionsTo(kOsricVineSwing, table, source);
    if (kind != zOsricEntrySource::AIAirborne)
        manager->AddTransitionsTo(kOsricRagdollFall, table, source, nullptr, nullptr, kOsricRagdollPriority, kActionStandardBlend, 0, 0,
                                  zPlayerAction::DefaultAction);
    const std::span<const uint32_t> own = airborne ? std::span<const uint32_t>(kOsricAirborneOwn) : std::span<const uint32_t>(kOsricGroundOwn);
    for (uint32_t id : own)
        manager->AddTransitionsTo(id, table, source, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                                  zPlayerAction::DefaultAction);
}
