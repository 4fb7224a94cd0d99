/*
 * Reads an NPC's body settings from the raw bytes of its template record. Multi-byte values are
 * stored big-endian and are converted on loading; single bytes are taken directly.
 */
#include "Engine/Game/zNPCBodySettings.h"

#include "Engine/Schema/NPCAsset.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Shared/ByteOrder.h"

namespace {

float FloatAt(const Zozu::NPCTemplate& record, uint32_t at) { return Shared::LoadBE<float>(record.values + at); }

// Three consecutive floats, 12 bytes in all: the offset vector at 20 ends just before the scale
// vector at 32.
xVec3 VecAt(const Zozu::NPCTemplate& record, uint32_t at) { return {FloatAt(record, at), FloatAt(record, at + 4), FloatAt(record, at + 8)}; }

} // namespace

zNPCBodySettings zNPCBodySettings::Of(const Zozu::NPCTemplate* record) {
    zNPCBodySettings s;
    if (!record) return s;
    using namespace NPCTemplateBody;
    s.ModelScaleMult = FloatAt(*record, kModelScaleMult);
    s.CollisionType = record->values[kCollisionType];
    s.CollisionShape = record->values[kCollisionShape];
    s.CollideWithPlayer = record->values[kCollideWithPlayer] != 0;
    s.CollisionRotWithNPC = record->values[kCollisionRotWithNPC] != 0;
    const uint8_t axis = record->values[kCollisionMainAxis];
    // Checked before the cast so that no value outside the enum is stored; a 7, for example, is
    // reported and the default stays.
    if (axis > eNPCEntityCollMainAxis_Z) {
        OSReport("NPC template: CollisionMainAxis %u is not an axis; chosen automatically\n", axis);
    } else {
        s.CollisionMainAxis = static_cast<eNPCEntityCollMainAxis>(axis);
    }
    s.BoundOffset = VecAt(*record, kBoundOffset);
    s.BoundScaleV = VecAt(*record, kBoundScaleV);
    return s;
}
