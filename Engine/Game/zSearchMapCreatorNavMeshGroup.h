#pragma once
// Builds the search map of each wall-net group of the scene: one node per net of the group, linked
// only by the nav links between two of its nets.

#include "Engine/Game/zDepotItemCreator.h"
#include "Engine/Game/zSearchMap.h"

class zWallNetGroup;

class zSearchMapCreatorNavMeshGroup final : public zDepotItemCreator<zSearchMap> {
public:
    uint32_t GetSourceAssetType() const override;
    int GetItemCount() const override;
    void Create(int index, uint64_t& sourceID) override;
    /// The map of one group; null when scene memory runs out.
    static zSearchMap* Build(zWallNetGroup* group);
};
