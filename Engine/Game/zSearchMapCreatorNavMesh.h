#pragma once
// Builds the search map of each wall net of the scene: one node per triangle, linked across shared
// edges and by the nav links between two of its triangles.

#include "Engine/Game/zDepotItemCreator.h"
#include "Engine/Game/zSearchMap.h"

class zWallNet;

class zSearchMapCreatorNavMesh final : public zDepotItemCreator<zSearchMap> {
public:
    uint32_t GetSourceAssetType() const override;
    int GetItemCount() const override;
    void Create(int index, uint64_t& sourceID) override;
    /// The map of one net; null when scene memory runs out.
    static zSearchMap* Build(zWallNet* net);
};
