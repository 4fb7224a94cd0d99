#pragma once
// How update culling reads a game entity: where its model stands and where its frame stands.

/// Registers the game entities' accessors with update culling.
void xEntRegisterUpdateCullAccess();
