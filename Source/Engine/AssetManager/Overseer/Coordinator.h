#pragma once
// The load coordinator: steps every load set once per frame and removes the sets that are done.

#include "Source/Engine/AssetManager/Overseer/LoadSet.h"
#include "Source/Engine/Util/PoolList.h"

namespace Overseer {

class Coordinator {
public:
    static constexpr int kMaxLoadSets = 16;

    Coordinator() : loadSetList(kMaxLoadSets, eMemMgrTag_AssetManager) {}

    /// A new set appended to the list (status LSTAT_UNDEFINED, no domains); null (with a report)
    /// when 16 sets are live.
    LoadSet* GetNewLoadSet();
    /// Steps every set in list order, then removes the sets that are done.
    void Update();

    Util::PoolList<LoadSet> loadSetList;
    uint16_t langID = 0;
    uint32_t nextSerial = 1;
};

/// The coordinator; null outside the coordinator module's life.
Coordinator* GetCoordinator();
/// Clears every set's reference to a domain that is being freed.
void ForgetDomain(Domains::Domain* domain);

} // namespace Overseer
