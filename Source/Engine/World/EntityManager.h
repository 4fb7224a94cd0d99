#pragma once
// Owns every entity handle of the program, in one fixed pool, and finds them: by 64-bit id through
// a tree of all handles, and by type through one tree per type, both ordered by id.

#include "Source/Engine/Util/PoolList.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <cstdint>

namespace World {

/// Both trees order handles by id, as unsigned 64-bit numbers.
struct EntityHandleCmp {
    using Key = uint64_t;
    static Key KeyOf(const EntityHandleBase& h) { return h.blobUID; }
    static int Compare(const Key& a, const Key& b) { return a < b ? -1 : a > b ? 1 : 0; }
};

using HandleUidTree = EmbeddedTreeAVL<EntityHandleBase, EntityHandleCmp, &EntityHandleBase::byUidNode>;
using HandleTypeTree = EmbeddedTreeAVL<EntityHandleBase, EntityHandleCmp, &EntityHandleBase::byTypeNode>;

class EntityManager {
public:
    /// Handles in all.
    static constexpr int kMaxHandles = 0x3000;

    EntityManager();

    /// A fresh handle for a blob's id, filed in the id tree (an older handle of the same id loses
    /// its place there). Null, with a report, when all handles are in use.
    EntityHandleBase* InsertHandle(uint64_t uid);
    /// Unfiles the handle, releases its blob and returns it to the pool; a handle not in the list
    /// is ignored. The caller has taken it off the update-render list.
    void RemoveHandle(EntityHandleBase* h);
    /// The same for the handle of a list node.
    void RemoveHandle(Util::NodeHeader* node);
    EntityHandleBase* FindHandle(uint64_t uid) const { return g_handleSortedTree.Find(uid); }
    /// FindHandle seen through the entity's class; no type check.
    template <typename T>
    EntityHandle<T>* Find(uint64_t uid) const {
        return static_cast<EntityHandle<T>*>(FindHandle(uid));
    }
    /// The record of the id's blob behind its prefixes (EntityHandleBase::Record), or null.
    void* FindAsset(uint64_t uid) const;
    /// The record of the id's blob when the blob is of type index `type` and its record holds at
    /// least `bytes` bytes, else null: how a record reaches another that it names by id, since
    /// the disc does not promise the named blob's type (a record of another type was fixed by
    /// other rules, so its pointer words are not where this one's are).
    void* FindRecord(uint64_t uid, uint32_t type, uint32_t bytes) const;
    /// The entity of the n-th handle (from 0, by ascending id) of a type; null past the end or for
    /// an inactive handle.
    Entity* FindEntityByType(uint32_t type, uint32_t n) const;
    /// Handles of a type, active or not.
    uint32_t CountEntityByType(uint32_t type) const;

    Util::PoolList<EntityHandleBase> handleList;

    static HandleUidTree g_handleSortedTree;
    /// One tree per type index.
    static HandleTypeTree* g_handleTypeTrees;
};

/// The entity manager; null outside the entity-manager module's life.
EntityManager* GetEntityManager();

} // namespace World
