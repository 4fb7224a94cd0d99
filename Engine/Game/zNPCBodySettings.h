#pragma once
// What an NPC template record says about the NPC's body: its collision kind and shape, how its
// bound is measured, scaled and offset, and how its model is scaled.

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

namespace Zozu {
struct NPCTemplate;
}

/// Collision of an NPC body.
enum eNPCEntityCollType : uint8_t {
    eNPCEntityCollType_None = 0,
    eNPCEntityCollType_CharacterProxy = 1,
    eNPCEntityCollType_Fixed = 2,
};

/// The axis along which an NPC body's cylinder lies.
enum eNPCEntityCollMainAxis : uint8_t {
    eNPCEntityCollMainAxis_Auto = 0,
    eNPCEntityCollMainAxis_X = 1,
    eNPCEntityCollMainAxis_Y = 2,
    eNPCEntityCollMainAxis_Z = 3,
};

/// The body fields of a `Zozu::NPCTemplate` record, read once; an NPC without a template gets the
/// defaults (no collision, a unit bound and model scale).
struct zNPCBodySettings {
    float ModelScaleMult = 1.0f;
    uint8_t CollisionType = eNPCEntityCollType_None;
    uint8_t CollisionShape = 0;
    bool CollideWithPlayer = false;
    eNPCEntityCollMainAxis CollisionMainAxis = eNPCEntityCollMainAxis_Auto;
    bool CollisionRotWithNPC = false;
    xVec3 BoundOffset{0.0f, 0.0f, 0.0f};
    xVec3 BoundScaleV{1.0f, 1.0f, 1.0f};

    /// The settings of `record` (the defaults for null). A main axis beyond Z is reported and read
    /// as automatic.
    static zNPCBodySettings Of(const Zozu::NPCTemplate* record);
};

/// Byte offsets of the body fields in the template record.
namespace NPCTemplateBody {
constexpr uint32_t kModelScaleMult = 8;
constexpr uint32_t kCollisionType = 12;
constexpr uint32_t kCollisionShape = 13;
constexpr uint32_t kCollideWithPlayer = 14;
constexpr uint32_t kCollisionMainAxis = 15;
constexpr uint32_t kCollisionRotWithNPC = 16;
constexpr uint32_t kBoundOffset = 20;
constexpr uint32_t kBoundScaleV = 32;
} // namespace NPCTemplateBody
