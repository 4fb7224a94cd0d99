#pragma once
// The NPC kind of the animation viewer: its animation table and its model come from the viewer.

#include <cstdint>

struct xAnimTable;

/// The kind's table: the viewer's slots that describe an animation.
void zNPCAnimViewer_CreateAnimTable(xAnimTable* table);
/// The character model asset to show: the viewer's, or fallback when none is loaded.
uint64_t zNPCAnimViewer_ModelAssetID(uint64_t fallback);
