#pragma once
// The hit, scrape and roll sounds of a physical object, from a pool of 64 that the sound module
// owns: an object takes one while it lives and schedules it for deletion when it goes.

#include "Engine/Game/zSoundAsset.h"

namespace World {
class BlobSpan;
}

namespace Zozu {
struct SoundSourcesPhysics;
}

/// Impact speeds and sliding speeds that set the physics sounds' volumes.
struct SoundPhysicsData {
    float MinVelocity = 0.0f;
    float MaxVelocity = 0.0f;
    float MinRun = 0.0f;
    float MaxRun = 0.0f;
    float MaxRise = 0.0f;
};

class zSoundSourcesPhysics {
public:
    static constexpr int kPoolSize = 64;

    /// Whether the record names at least one sound whose name and index list lie inside `blob`, the
    /// bytes of the record's blob; a source that runs past them is reported and names nothing.
    static bool ValidateAssets(const Zozu::SoundSourcesPhysics& sounds, const World::BlobSpan& blob);
    /// The next free instance in ring order (a full pool first takes back the instances scheduled for
    /// deletion), or null when all are in use.
    static zSoundSourcesPhysics* GetInstance();
    /// The sound module's update: every instance scheduled for deletion stops and unregisters its three
    /// sounds and is free again.
    static void RetireScheduled();
    /// The scene set-up: every instance stops and unregisters its sounds and is free again.
    static void DeInitInstances();
    static int InUseCount();
    /// Every instance free again without touching its sounds (a new game or a test).
    static void ResetPool();

    /// Clears the deletion mark, copies the five values and prepares the three sounds; a sound whose
    /// name or index list runs past `blob` stays unprepared.
    void Init(const Zozu::SoundSourcesPhysics& sounds, const World::BlobSpan& blob);
    /// Stops the three sounds (not at once; nothing once sound is gone).
    void Stop();
    /// Takes the three sounds out of the registry.
    void DeInit();
    /// Stops the scrape and roll sounds (the hit sound plays on, unless sound is down for exit); the
    /// module's next update gives the instance back.
    void ScheduleForDelete();

    zSoundAsset m_soundHit;
    zSoundAsset m_soundScrape;
    zSoundAsset m_soundRoll;
    SoundPhysicsData m_soundPhysicsData;
    bool m_bScheduledForDelete = false;
};
