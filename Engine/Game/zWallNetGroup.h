#pragma once
// A wall-net group: the wall nets of a level that the path search joins, found by id when the
// scene is set up.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xVec3.h"
#include "Engine/Schema/Navigation.h"

#include <cstdint>

class zWallNet;

/// The type index of wall-net groups.
constexpr uint32_t kWallNetGroupTypeIndex = 0xa1;

class zWallNetGroup : public World::xOGEntity {
public:
    void Init(Zozu::WallNetGroup* asset);
    /// The group's nets by the record's ids, from scene memory; an id without a loaded wall net
    /// keeps a null entry.
    void Setup();

    /// The first net whose outline holds p and none of whose holes do; null when none does.
    zWallNet* FindWallNetWithPos(const xVec3& p) const;
    zWallNet* GetWallNet(int index) const { return index >= 0 && index < count ? wallNets[index] : nullptr; }
    /// The first index of the net, else -1.
    int GetIndexOfWallNet(const zWallNet* net) const;

    Zozu::WallNetGroup* myAsset = nullptr;
    zWallNet** wallNets = nullptr;
    int32_t count = 0;
};

/// The scene set-up of a wall-net group.
void zWallNetGroup_Setup(xBase* group);
