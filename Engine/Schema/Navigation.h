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
    BE<float> Pos[3];
    BE<float> Radius;
    uint8_t DrivenBy;
    uint8_t pad[7]; ///< three after the flag, four closing the record

    /// The marker object of a record that holds.
    static World::Entity* Create(World::EntityHandleBase* handle, NavMarker* asset);

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at); }
};
static_assert(sizeof(NavMarker) == 40 && offsetof(NavMarker, Pos) == 16 && offsetof(NavMarker, Radius) == 28 && offsetof(NavMarker, DrivenBy) == 32);

struct NavLink {
    /// Flags: enabled at set-up and reset, two-way, jump, swing, reverse crossing acts too.
    static constexpr uint32_t kEnabled = 1, kTwoWay = 2, kJump = 4, kSwing = 8, kReverseAction = 16;

    xBaseAsset base;
    BE<uint64_t> Start;
    BE<uint64_t> End;
    BE<uint32_t> Flags;
    LinkAsset EventLinksNew;
    uint8_t pad[4];

    /// The link object of a record that holds.
    static World::Entity* Create(World::EntityHandleBase* handle, NavLink* asset);

    static bool Fix(Fixup& fixup, uint32_t at) { return xBaseAsset::Fix(fixup, at) && LinkAsset::Fix(fixup, at + offsetof(NavLink, EventLinksNew)); }
};
static_assert(sizeof(NavLink) == 48 && offsetof(NavLink, Start) == 16 && offsetof(NavLink, End) == 24 && offsetof(NavLink, Flags) == 32 &&
              offsetof(NavLink, EventLinksNew) == 36);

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
