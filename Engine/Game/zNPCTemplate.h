#pragma once
// The template an NPC is made from.

#include <cstdint>

/// The placed record an NPC was made from: `UserData` names the NPC's kind (a name hash).
struct zNPCTemplateAsset {
    uint32_t UserData = 0;
};
/// The template an NPC was made from.
struct zNPCTemplate {
    const zNPCTemplateAsset* templateAsset = nullptr;
};
