#pragma once
// An animation list: level data that gives a simple animated entity up to 40 animations. The list
// builds its own table: per animation a one-shot "stopNN" and a looping "loopNN" state, the
// one-shots returning to "stop00", where the entities that use the list start.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/SoundAnimationCollectibleRecords.h"

/// Animations a list can name; entries past them are not used.
constexpr int kAnimListMaxEntries = 40;

class zAnimList : public World::xOGEntity {
public:
    /// Builds the table from the record; without entries, or when entry 0 names no blob, there is
    /// no table.
    void Build(const Zozu::AnimList* asset);

    xAnimTable* atbl = nullptr; ///< the table built, or null
    int anused = 0;             ///< entries whose blob was found
};

/// A transition condition that always passes.
uint32_t AlwaysConditional(xAnimTransition* transition, xAnimSingle* single, void* object);
