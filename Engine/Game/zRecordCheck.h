#pragma once
// The object an id field of a record names, checked: the id must name an object of the scene made as
// the wanted kind. Anything else is damaged content, reported once naming the record and the field.
// Also the finiteness of a record's positions and rotations, which place what the record makes.

#include "Engine/Schema/Vectors.h"
#include "Source/Engine/Util/RecordCheck.h"

#include <cstdint>

class xBase;
namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

/// The scene object `id` names when it was made as `type` (or a kind derived from it). Null for id 0,
/// which names nothing on purpose, and, reported as a damaged `field` of the `kind` record `record`,
/// for an id naming no object or an object of another kind; `wanted` names the kind in the report.
xBase* zRecordObject(const char* kind, uint64_t record, const char* field, uint64_t id, uint32_t type, const char* wanted);
/// The handle of the blob `id` names when the blob is of `type`; null for id 0 and, reported like
/// zRecordObject, for an id naming no blob or a blob of another kind.
World::EntityHandleBase* zRecordHandle(const char* kind, uint64_t record, const char* field, uint64_t id, uint32_t type, const char* wanted);
/// The live entity of the blob `id` names when the blob is of `type`; null for id 0 and, reported
/// like zRecordObject, for an id naming no blob, a blob of another kind or one whose entity is refused.
World::Entity* zRecordEntity(const char* kind, uint64_t record, const char* field, uint64_t id, uint32_t type, const char* wanted);
/// The record of the blob `id` names when the blob is of `type` and its record holds at least `bytes`
/// bytes; null for id 0 and, reported like zRecordObject, for an id naming no blob, a blob of another
/// kind or a record too short for what the reader takes from it.
const void* zRecordData(const char* kind, uint64_t record, const char* field, uint64_t id, uint32_t type, uint32_t bytes, const char* wanted);
/// The fault of a record's position or rotation `field` when one of its numbers is not finite.
Util::RecordFault zRecordNotFinite(const char* field, const Zozu::vec3& v);
Util::RecordFault zRecordNotFinite(const char* field, const Zozu::Rotation3& r);
