#pragma once
// The string reference: a plain object that carries one string id, so that level data can point a
// text widget at a string by naming the object.

#include "Engine/Core/x/xOGEntity.h"

#include <cstdint>

/// Type index of string references.
constexpr uint32_t kStringReferenceTypeIndex = 190;

class zStringReference : public World::xOGEntity {
public:
    uint32_t text = 0; ///< the string's id in the string tables
};

/// The string id the reference of `id` carries: the live object's, else its record's; 0 when the id
/// names no string reference.
uint32_t zStringReferenceText(uint64_t id);
