#pragma once
// A bug spawner: a placed fixed model (a bush, a log) that releases swarms of bugs when a player hits
// it. The hit asks the hitter who he is; his answer rolls each entry meant for him and sends the
// chosen swarms "Spawn"; after a release the spawner rests for five seconds.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"

#include <cstdint>

class zNPCGenericSwarm;
namespace Zozu {
struct EventAny;
struct zBugSpawnerAsset;
struct zBugSpawnerEntry;
} // namespace Zozu

class zBugSpawner : public World::xOGEntity {
public:
    static constexpr uint32_t kEventHit = 0x00130037;          ///< "Hit"
    static constexpr uint32_t kEventSpawnerHit = 0x543F7077;   ///< the question sent to the hitter
    static constexpr uint32_t kEventReset = 0xA8B93047;        ///< "Reset"
    static constexpr uint32_t kEventSpawn = 0xBBBB8ECF;        ///< "Spawn", sent to a released swarm
    static constexpr float kRestSeconds = 5.0f;
    /// Who an entry answers: the old man, the boy or either.
    static constexpr uint8_t kReleasedByOsric = 0, kReleasedByJory = 1, kReleasedByEither = 2;
    /// The owner kind of the spawner's model.
    static constexpr int kOwnerBugSpawner = static_cast<int>(0x80000013u);

    ~zBugSpawner() override;

    /// Base and links from the record, the event callback.
    void Init(Zozu::zBugSpawnerAsset* record);
    /// The fixed model and body; each entry's swarm looked up (none where the id names no swarm).
    void Setup();
    /// The model follows its body; the rest runs down.
    void Update(float dt);
    void HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params);
    static void EventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

    /// Entry i of the record; null past the last.
    const Zozu::zBugSpawnerEntry* Entry(uint32_t i) const;
    uint32_t EntryCount() const;

    Zozu::zBugSpawnerAsset* asset = nullptr;
    zNPCGenericSwarm** npcBugs = nullptr; ///< one per entry; null where the entry names no swarm
    float spawnDelayLeft = 0.0f;          ///< rest left in seconds; 0: ready
    RenderedPhysicsModel spawnerModel;

private:
    /// Rolls every entry that answers `kind` (and those of either) and sends the chosen swarms
    /// "Spawn"; a release that sends one starts the rest. Nothing while resting.
    void Release(uint8_t kind);
    void Reset();
};

/// The object as a bug spawner; null for anything else.
zBugSpawner* zBugSpawnerOf(xBase* object);
