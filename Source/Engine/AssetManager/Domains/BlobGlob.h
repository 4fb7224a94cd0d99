#pragma once
// Registration of a blob cut from a loaded parcel: the first copy of an id is registered; a copy of
// a more specific language replaces a neutral or primary-language copy; anything else is refused.

#include "Source/Engine/AssetManager/Domains/Blobloid.h"

#include <cstdint>

namespace World {
class EntityHandleBase;
}

namespace Domains {

/// A loading domain as blob registration sees it: it keeps its own list of the handles it loaded.
class BlobHolder {
public:
    /// The handle registered for the domain's blob.
    virtual void BlobInserted(uint64_t uid, World::EntityHandleBase* handle) = 0;
    /// A handle of the domain's that a more specific blob replaces; told before it is replaced
    /// (and, when no other domain holds it, removed).
    virtual void BlobReplacing(World::EntityHandleBase* old) = 0;

protected:
    ~BlobHolder() = default;
};

namespace BlobGlob {

/// Registers the blob of id `uid` for the domain of bit `refMask`, fixing its record. Takes the
/// blob's memory (its block and custom allocator) in every case: kept with the handle, or released
/// when the blob is refused. Returns the registered handle, or null when refused: a copy of the same
/// language or after a full-language copy, a size past its block, a 'HAVK' prefix or record that does
/// not fit, an active handle in the way, no handle left (the faults are reported). Flag 0x02 from
/// the disc is cleared and reported.
World::EntityHandleBase* InsertBlobloid(uint64_t uid, BlobAddArg* arg, uint32_t refMask, BlobHolder* domain);

} // namespace BlobGlob

} // namespace Domains
