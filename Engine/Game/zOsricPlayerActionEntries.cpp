/*
 * Offers the old man's own actions from a source state by walking one of two id lists, one for the
 * ground and one for the air. Each id goes to the manager, which adds that action's entries with
 * no extra test. The moving squash is added right after the squash's own entries.
 */
#include "Engine/Game/zOsricPlayerActionEntries.h"

#include "Engine/Game/zOsricPlayerActionCaneBug.h"

#include <span>

namespace {

constexpr uint32_t kOsricGroundOwn[] = {zOsricActionID::LedgeHoist, zOsricActionID::CaneBug,    zOsricActionID::BlowBalloon,
                                        zOsricActionID::Pry,        zOsricActionID::JoryRope,   zOsricActionID::HearingAid,
                                        zOsricActionID::HeliumTank};
constexpr uint32_t kOsricAirborneOwn[] = {zOsricActionID::JorySwing, zOsricActionID::QuibSwing, zOsricActionID::JoryRope};

} // namespace

void zOsricPlayerActionsSpecialEntries(zPlayerActionManager* manager, xAnimTable* table, const char* source, zOsricEntrySource kind) {
    // The companion's aimed jump gets the same list as any other airborne state; idle, moving and
    // landing share the ground list.
    const bool airborne = kind == zOsricEntrySource::Airborne || kind == zOsricEntrySource::AIAirborne;
    const std::span<const uint32_t> own = airborne ? std::span<const uint32_t>(kOsricAirborneOwn) : std::span<const uint32_t>(kOsricGroundOwn);
    const bool squashOnTheMove = kind == zOsricEntrySource::Moving || kind == zOsricEntrySource::Landing;
    for (uint32_t id : own) {
        manager->AddTransitionsTo(id, table, source, nullptr, nullptr, kActionStandardPriority, kActionStandardBlend, 0, 0,
                                  zPlayerAction::DefaultAction);
        if (id == zOsricActionID::CaneBug && squashOnTheMove) zOsricPlayerCaneBug::AddMovingEntry(table, source);
    }
}
