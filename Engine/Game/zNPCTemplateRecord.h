#pragma once
// The NPC template record as the NPC kinds read it: found by id among the loaded records, its
// big-endian fields read by their byte offsets.

#include "Engine/Game/zFactory.h"
#include "Engine/Schema/NPCAsset.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

/// Byte offsets of the template record's fields the NPC kinds read, and the flags' bits.
namespace zNPCTemplateField {
constexpr uint32_t kUserData = 44;
constexpr uint32_t kActionSet = 48;
constexpr uint32_t kBehaviorSet = 56;
constexpr uint32_t kFlags = 64;
constexpr uint32_t kEnableHeadTracking = 70;
constexpr uint32_t kLeanSpringTension = 132;
constexpr uint32_t kLeanRange = 136;
constexpr uint32_t kFlagFlying = 0x1;
constexpr uint32_t kFlagCollectible = 0x4;
} // namespace zNPCTemplateField

/// The NPC factory's memory type of the templates the kinds make for themselves.
constexpr eFactoryMemType kNPCFactoryMemTemplate = static_cast<eFactoryMemType>(15);

/// The loaded template record of id `id`; null for 0 and, reported as a damaged field of the NPC
/// record `npcId`, for a missing record or one of another type.
const Zozu::NPCTemplate* zNPCTemplateRecordFind(uint64_t npcId, uint64_t id);

/// The big-endian field at byte `at` of the record.
template <typename T>
T zNPCTemplateRecordValue(const Zozu::NPCTemplate* record, uint32_t at) {
    return Shared::LoadBE<T>(record->values + at);
}
