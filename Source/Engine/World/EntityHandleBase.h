#pragma once
// The reference-counted handle of a registered blob: the blob's identity, its type index and, while
// somebody holds a reference, the entity made from it. The handle lives as long as the blob is
// loaded; the entity is made at the first activation and goes at the last release.

#include "Source/Engine/AssetManager/Domains/Blobloid.h"
#include "Source/Engine/Util/ReferenceCounter.h"
#include "Source/Shared/Container/EmbeddedTreeAVL.h"

#include <cstdint>

namespace World {

class Entity;

/// Bit of updateFlags: the entity wants UpdateRender every frame.
constexpr int16_t kUpdateRender = 0x0001;

class EntityHandleBase : public Domains::Blobloid {
public:
    /// Fills the handle from a new blob: type index, filing in its type's tree, and the one fixup of
    /// the blob's record. False (with a report) when the data cannot be copied or the record does
    /// not fit its blob; the handle must then be removed.
    bool InitForBlobloid(Domains::BlobAddArg* arg);
    /// Takes a reference; the first makes the entity through the type's create callback, handed the
    /// blob's record behind its prefixes (Record). Returns
    /// the count before. A type without a create callback, or whose callback makes nothing, is
    /// refused: no entity, count unchanged (reported once per type). So is a record whose header
    /// claims another type than the one its blob makes: every kind is what its blob makes it.
    int Activate(const Util::Referrer& who);
    /// Gives a reference back; the last one deactivates the entity. Does nothing at a count of 0.
    void Release(const Util::Referrer& who);
    /// Deactivates the entity.
    void DeactivateEntity(Entity* e);
    /// Puts the handle on the world's update-render list right after the activation that made an
    /// entity wanting render updates.
    void AddEntityToWorld();
    /// Takes the handle off the update-render list when it is there.
    void RemoveEntityFromWorld();
    /// The registry name of the handle's type.
    const char* TypeName() const;

    EmbeddedTreeNode byUidNode;
    EmbeddedTreeNode byTypeNode;
    EmbeddedTreeNode byDomainNode;
    uint32_t typeID;
    Entity* entity;
    Util::ReferenceCounter rc;
    int16_t updateFlags;
    int8_t sceneActivateRef;
    /// The record's own header carries a type word (set by the record's fix): the type it claims.
    bool recordClaimsType;
    /// Where the handle sits on the update-render list, so that it is unlisted without a search.
    /// Meaningful only while that position holds this handle.
    int32_t updateRenderSlot;
};

/// A handle seen through the class of its entity.
template <typename T>
class EntityHandle : public EntityHandleBase {
public:
    T* Get() const { return static_cast<T*>(entity); }
};

/// A type without a create callback is reported once, at the first handle activated; the world's
/// shutdown forgets the reports, so a world started again reports such types afresh.
void ForgetReportedTypes();

} // namespace World
