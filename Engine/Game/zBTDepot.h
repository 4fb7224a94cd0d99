#pragma once
// The scene's built behaviour trees, filed by their asset uid. At scene init every tree asset of
// the loaded scene is checked and built once; clients then find trees here by uid.

#include "Engine/Game/zDepot.h"

#include <cstdint>

struct zBT;

/// Builds the scene's behaviour-tree assets.
class zBTDepotItemCreator final : public zDepotItemCreator<zBT> {
public:
    /// Checks and builds the index-th tree asset; a tree that fails its check files no tree.
    void Create(int index, uint64_t& sourceId) override;
    /// The type-registry index of "BehaviorTree".
    uint32_t GetSourceAssetType() const override;
    int GetItemCount() const override;
};

class zBTDepot {
public:
    /// Empties the depot and builds every tree asset of the scene.
    static void SceneInit();
    /// The tree built from asset `uid`, or null.
    static zBT* Find(uint64_t uid);

    static zDepot<zBT> depot;
    static zBTDepotItemCreator creator;
};
