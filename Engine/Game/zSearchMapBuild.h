#pragma once
// What the search-map creators share: the scene's objects of a type, counted and picked by index,
// and the map's memory.

#include "Engine/Game/zSearchMap.h"

#include <cstdint>

class xBase;

/// Objects of exactly that type in the current scene.
int zSearchMapBuild_CountOfType(uint32_t typeIndex);
/// The index-th object of the type in list order, or null.
xBase* zSearchMapBuild_NthOfType(uint32_t typeIndex, int index);
/// A map of `nodeCount` zeroed nodes from scene memory; null when memory runs out.
zSearchMap* zSearchMapBuild_NewMap(xBase* source, int nodeCount);
/// `count` zeroed links from scene memory, null when memory runs out.
zSearchMapLink* zSearchMapBuild_NewLinks(int count);
