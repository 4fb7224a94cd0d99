#pragma once
// The one physics world of the game and the life of the physics kit under it: the kit starts over
// the engine's Main heap when the physics module starts, the world is made with the game's gravity,
// box and layer matrix, and a scene exit throws the world away for an empty one of the same making.

#include "Platform/Physics/PhysicsWorld.h"

#include <cstddef>

namespace PhysicsKit {
class PhysicsFilter;
}

namespace Physics {

/// Half the edge of the world's box, centred on the origin.
constexpr float kWorldHalfExtent = 1600.0f;
constexpr float kWorldGravityY = -9.8f;

/// Starts the kit over the Main heap and makes the world. A kit that cannot start, or a world that
/// cannot be made, stops the program with a message.
void HavokStartup();
/// Releases the blobs' physics containers and the world, and stops the kit (every other object of
/// the kit must have gone).
void HavokShutdown();
/// Releases the world (and every body, phantom and system in it) and makes an empty one; nothing
/// while the kit is down.
void HavokRebuildWorld();
/// What the game keeps in the kit beside the world (its probe body, its shape cache): `make` runs
/// before each world is made and `release` before each goes, with true when the kit itself starts
/// or stops rather than the world being rebuilt.
struct KitCompanionHooks {
    void (*make)(bool kitStarting) = nullptr;
    void (*release)(bool kitStopping) = nullptr;
};
/// Installs the game's companions; the game registers them once at start.
void RegisterKitCompanions(const KitCompanionHooks& hooks);

/// The current world; null while the kit is down.
PhysicsKit::PhysicsWorld* GetSimWorld();

/// A filter of the game's layer matrix: layer 0 touches every layer, layers 20 to 31 touch only
/// layer 0, and layers 1 to 19 touch the layers their rows name. The caller holds the reference.
PhysicsKit::PhysicsFilter* CreateLayerFilter();

/// The kit's heap hooks: blocks of at most 48 bytes come from the Main heap's small-block pools,
/// larger ones from its arenas, aligned to at least 16. Null for a size of 0 or when the heap is out.
void* HavokAlloc(size_t size, size_t alignment);
void HavokFree(void* block);

} // namespace Physics
