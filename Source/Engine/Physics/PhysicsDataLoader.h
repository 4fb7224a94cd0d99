#pragma once
// How the engine reaches the game's physics glue to load the physics data at the start of a
// collision mesh blob: the game registers its loader at start-up.

/// What bodies are built from a blob's physics data (PhysicsData.h); opaque here.
struct hkRootLevelContainer;

namespace Physics {

/// The 16-byte physics header at the start of a collision mesh blob (big-endian words: tag, size of
/// the physics data that follows, collision layer, a word written 0 and never trusted).
struct PhysicsDataHeader {
    static constexpr unsigned kTag = 0x4841564B; ///< 'HAVK'
    static constexpr unsigned kBytes = 16;
};

/// Loads the physics data behind the header at `blob`: with a data size of 0 it returns the address
/// 16 bytes in and leaves both outputs alone; otherwise it stores the header's collision filter,
/// stores the container of the data and returns the address right after the data.
using LoadPhysicsDataFn = const void* (*)(const void* blob, const hkRootLevelContainer** container, int* collFilter);

/// Installs the game's loader; the game registers it once at start.
void RegisterPhysicsDataLoader(LoadPhysicsDataFn load);
/// Runs the registered loader. Without one the data gives no container: the address after the
/// data is returned and both outputs are left alone.
const void* LoadPhysicsData(const void* blob, const hkRootLevelContainer** container, int* collFilter);

} // namespace Physics
