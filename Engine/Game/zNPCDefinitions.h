#pragma once
// The create functions of the NPC records: the NPC of the record's registered kind, its entity
// record prepared, its body made when the kind has one, and its level of detail set.

#include <cstdint>

namespace World {
class Entity;
class EntityHandleBase;
}

/// The entity id of an NPC record's id: an id whose upper word is 0 takes the top byte of its lower
/// word as its upper word; any other id is kept.
uint64_t zNPCDefinitions_EntityID(uint64_t recordID);
/// The bytes of the NPC record of an asset type; 0 for a type that makes no NPC.
unsigned int zNPCDefinitions_RecordBytes(unsigned int typeIndex);
/// The create callback of the NPC records; a record of no registered kind, or too short for its
/// kind's record, is refused with its id and type and makes nothing.
World::Entity* zNPCDefinitions_Create(World::EntityHandleBase* handle, void* blobData);
