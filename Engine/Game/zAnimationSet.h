#pragma once
// Animation sets: the asset that gives a character, an NPC kind or an interactive object kind its
// animations. Loading a set builds one file per entry, asks the owner of the set's type for its
// table(s) and attaches the files to the named states, creating the states the owner's code did not
// define. A queue remembers every sound the sets made so that unloading and the scene exit reach them.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zNPCRegistry.h"

#include <cstdint>

struct xAnimTable;
class zSoundAsset;


/// eAnimSetType values that route to an owner other than the NPC manager (TYPE_UNKNOWN, 0, to none;
/// the NPC kinds' values are the NPC registry's).
enum zAnimSetType : uint32_t {
    PLAYER_TYPE_OSRIC_CORE = 2,
    PLAYER_TYPE_BIPLANE_CORE = 7,
    OBJ_TYPE_SPRINGBOARD = 23,
    OBJ_TYPE_BREAKAWAY = 24,
    OBJ_TYPE_TRAP = 25,
    OBJ_TYPE_PLANT = 26,
    OBJ_TYPE_CAVEWORM = 27,
    OBJ_TYPE_HOUSE_BOUNCE = 28,
    OBJ_TYPE_FLOATING_BRIDGE = 29,
    OBJ_TYPE_COLLECTIBLE_SPAWNER = 30,
};

/// The most tables one set feeds (a playable character's variants).
constexpr int kAnimSetMaxTables = 8;

/// The owner of a set type: it makes the tables of a set and removes them again.
struct zAnimSetOwner {
    /// Fills tables (room for kAnimSetMaxTables) and returns how many it made.
    int (*create)(uint32_t type, uint64_t setId, World::EntityHandleBase* handle, xAnimTable** tables);
    void (*remove)(uint32_t type, uint64_t setId);
};

/// Registers the owner of one set type; the NPC owner takes 1, 8 to 22 and 31 and above.
void AnimationSetRegisterOwner(uint32_t type, const zAnimSetOwner* owner);
void AnimationSetRegisterNPCOwner(const zAnimSetOwner* owner);
/// The owner the type routes to (null when none is registered); type 0 routes to no owner on load.
const zAnimSetOwner* AnimationSetOwnerOf(uint32_t type);

/// The queue of {set record, sound} pairs: a ring of 1,024.
constexpr int kAnimSoundQueueSize = 1024;
struct zAnimSoundPair {
    const void* record;
    zSoundAsset* sound;
};
/// Appends the pair; in a full ring the oldest pair is overwritten, its sound stopped first so that
/// none plays on where the queue can no longer reach it. Stopping a queued sound stops its event, if
/// it has one, and clears its position.
void AnimationSoundQueuePush(const void* record, zSoundAsset* sound);
int AnimationSoundQueueCount();
/// Pair n in queue order.
zAnimSoundPair AnimationSoundQueueAt(int n);
void AnimationSoundQueueClear();

/// Builds the set's files and tables; false (reported) when the record is malformed.
bool AnimationSetRead(uint64_t setId, const void* record, World::EntityHandleBase* handle);
/// Takes the set's sounds out of the sound registry (their memory goes with the scene, their names
/// with the set's record) and removes its tables.
void AnimationSetUnload(uint64_t setId, const void* record);
/// At scene exit: stops every queued sound (the queue keeps its pairs), or only empties the queue
/// once sound is ready to exit.
void AnimationSoundsSceneExit();

namespace World {
/// The engine entity of a loaded animation set (type 57).
class xOGAnimationSetEntity : public xOGEntity {
public:
    void Deactivate() override;
};
} // namespace World

