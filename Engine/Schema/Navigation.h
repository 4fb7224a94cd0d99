#pragma once
// Navigation records: markers, links, wall-net groups and the generic NPC pool.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct NavMarker {
    xBaseAsset base;
    uint8_t values[24];

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at); }
};
static_assert(sizeof(NavMarker) == 40);

struct NavLink {
    xBaseAsset base;
    uint8_t values[20];
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(NavLink, EventLinksNew)); }
};
static_assert(sizeof(NavLink) == 48 && offsetof(NavLink, EventLinksNew) == 36);

struct WallNetGroup {
    xBaseAsset base;
    ArrayMember WallNets;

    /// The group of a record whose id list lies in its blob; its nets are found at scene set-up.
    static World::Entity* Create(World::EntityHandleBase* handle, WallNetGroup* asset);

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(WallNetGroup, WallNets.data), "WallNets.data");
    }
};
static_assert(sizeof(WallNetGroup) == 24 && offsetof(WallNetGroup, WallNets) == 16);

struct zNPCGenericPoolAsset {
    xBaseAsset base;
    ArrayMember npcs;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) && fixup.Always(at + offsetof(zNPCGenericPoolAsset, npcs.data), "npcs.data");
    }
};
static_assert(sizeof(zNPCGenericPoolAsset) == 24 && offsetof(zNPCGenericPoolAsset, npcs) == 16);

} // namespace Zozu
