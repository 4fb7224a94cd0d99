#pragma once
// The voice of a hint sphere: every spoken sound of its levels, and the sequence of one level's
// lines as one player speaks them, each sound after its delay, the speaker's jaw flapping meanwhile.

#include <cstdint>

class zHintSoundAsset;
class zPlayer;
namespace World {
class EntityHandleBase;
}
namespace Zozu {
struct zHintSphereAsset;
}

class zHintSoundSourceManager {
public:
    static constexpr int kPlayerSlots = 4;

    /// Builds a sound for every sound record of every line of every level (scene memory).
    void Init(Zozu::zHintSphereAsset* record, const World::EntityHandleBase* handle);
    /// Starts the sounds of the level's lines that belong to the player, the first at once.
    void Play(int level, int player);
    /// Advances the sequence; false once it has ended.
    bool Update(float dt);
    /// Stops the running sound and every jaw; the sequence is over.
    void Stop();
    /// Unregisters every sound (scene exit).
    void Unregister();
    /// The speaker rule: kind 0 the player of that object id, kinds 2–7 the player of a character;
    /// the player's index, or -1.
    static int getPlayerIndex(uint8_t kind, uint64_t id);
    /// The listed player of a player index, or null.
    static zPlayer* PlayerOfIndex(int index);

    Zozu::zHintSphereAsset* asset = nullptr;
    zHintSoundAsset* soundAssetList = nullptr;
    int soundAssetCount = 0;
    bool isPlaying = false;
    float timer = 0.0f;
    int nowLevel = 0, nowPlayer = 0;
    int nowPlaying = -1;
    int nextToPlay = -1;
    zHintSoundAsset* playerActiveSound[kPlayerSlots] = {};

private:
    /// The sound's event is loading, playing or has channels active.
    static bool Sounding(const zHintSoundAsset& sound);
    void StopJaw(int player);
};
