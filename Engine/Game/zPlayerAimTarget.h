#pragma once
// The aim target of the characters that shoot by pointing: its six marker images, looked up in the
// scene, and the target made from them.

class zCommonPlayer;
class zTarget;

/// Looks the six marker images up in turn into the player's marker fields; the first one missing
/// leaves the rest unresolved and gives false.
bool zPlayerFindAimMarkers(zCommonPlayer& player);
/// With all six markers found: a new aim target on the main heap for the viewport, with the player's
/// pad and markers, owned by the player and reset. Null when a marker is missing or the heap is full.
zTarget* zPlayerMakeAimTarget(zCommonPlayer& player, int viewport);
