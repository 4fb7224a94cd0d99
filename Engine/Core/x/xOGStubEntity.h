#pragma once
// The entity of a data-only record: bound to its handle and nothing else, so that activating the
// record succeeds while its data stays pure data, never seen as a game object.

#include "Source/Engine/World/Entity.h"

namespace World {

class xOGStubEntity : public Entity {
public:
    /// Frees the stub to the main global heap.
    void Deactivate() override;
};

/// Makes the stub entity of a handle (main heap, tag EntityMisc, zero-filled); null when out of room.
Entity* xOGStubEntityCreate(EntityHandleBase* handle);

} // namespace World
