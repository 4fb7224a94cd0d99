#pragma once
// The scene's built behaviour trees, filed by their asset uid. At scene init every tree asset of
// the loaded scene is checked and built once; clients then find trees here by uid.

#include <cstdint>

struct zBT;

/// Makes the depot's items of one asset type.
class zDepotItemCreatorBase {
public:
    /// Makes the index-th item; `sourceId` receives its asset uid (0 when there is no such asset).
    virtual void Create(int index, uint64_t& sourceId) = 0;
    virtual uint32_t GetSourceAssetType() const = 0;
    virtual int GetItemCount() const = 0;

protected:
    ~zDepotItemCreatorBase() = default;
};

class zBTItemCreator : public zDepotItemCreatorBase {
public:
    zBT* item = nullptr; ///< the last item made
};

/// Builds the scene's behaviour-tree assets.
class zBTDepotItemCreator : public zBTItemCreator {
public:
    /// Checks and builds the index-th tree asset; a tree that fails its check files no tree.
    void Create(int index, uint64_t& sourceId) override;
    /// The type-registry index of "BehaviorTree".
    uint32_t GetSourceAssetType() const override;
    int GetItemCount() const override;
};

struct zBTDepotTable {
    struct ItemEntry {
        zBT* item;
        uint64_t sourceID;
    };
    ItemEntry* items;
    int itemCount;
    zBTItemCreator** creators;
    int creatorCount;
};

class zBTDepot {
public:
    /// Empties the depot and builds every tree asset of the scene.
    static void SceneInit();
    /// The tree built from asset `uid`, or null.
    static zBT* Find(uint64_t uid);

    static zBTDepotTable depot;
    static zBTDepotItemCreator creator;
};
