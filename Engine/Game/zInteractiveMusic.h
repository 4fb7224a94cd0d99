#pragma once
// A level's music: one event whose ten parameters (one per layer or mood) rise and fall as ten game
// conditions turn on and off; placed zones force conditions while a party member stands in them.

#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Schema/InteractiveMusic.h"

#include <cstdint>

namespace World {
class BlobSpan;
}

class zPlayer;

constexpr unsigned int kEventMusicPlay = 0x3835F5B0;
constexpr unsigned int kEventMusicStop = 0x48B5A5BE;
/// Binds the record again, collects the zones on first use, then resets the object.
constexpr unsigned int kEventMusicDebugReset = 0x389E01C0;
constexpr unsigned int kEventMusicReset = 0xA8B93047;

class zInteractiveMusic : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 173;
    static constexpr uint32_t kZoneTypeIndex = 174;
    static constexpr int kConditions = 10;
    static constexpr int kPartySlots = 4;

    /// One track: the parameter's low and high values and its rise and fall times in seconds.
    struct Track {
        float low, high, rise, fall;
    };
    using Condition = bool (zInteractiveMusic::*)() const;

    ~zInteractiveMusic() override;
    /// Takes the record's links, music and ten tracks; false (reported) when the tracks are fewer
    /// than ten or lie outside `blob`.
    bool Init(const Zozu::zInteractiveMusicAsset* record, const World::BlobSpan& blob);
    /// The scene set-up: the zones collected on first use, then a reset from the record.
    void Setup();
    void HandleEvent(unsigned int event);
    /// Finds each party member's zone and moves every parameter toward its condition's value.
    void Update(float dt);
    void Play();
    void Stop();

    bool ConditionBase() const;
    bool ConditionDamage() const;
    bool ConditionBosk() const;
    bool ConditionQuib() const;
    bool ConditionEnemy() const;
    bool ConditionDanger() const;
    bool ConditionSetup() const;
    bool ConditionMemory() const;
    bool ConditionWow() const;
    bool ConditionHappy() const;

    Condition ConditionFunc[kConditions] = {};
    float CurrentValue[kConditions] = {};
    Track tracks[kConditions] = {};
    const Zozu::zInteractiveMusicAsset* asset = nullptr;
    zSoundAsset music;
    const Zozu::ZoneMarker** zone = nullptr;
    const Zozu::ZoneMarker* playerInZone[kPartySlots] = {};
    int32_t zoneCount = -1;

private:
    /// Collects the scene's zone markers whose entries lie inside their blobs.
    void CollectZones();
    /// Whether the deciding zone of condition `c` has an entry for it; `on` gets whether it forces it on.
    bool ZoneDecides(int c, bool& on) const;
    bool ForcedOn(int c) const;
    bool PartyHasVisible(int name) const;
    /// Hands parameter `index` to the music event (traced when its value changes or `always`).
    void SendParameter(int index, bool always);

    float sentValue_[kConditions] = {};
};

/// Whether `point` lies inside the zone's box or sphere.
bool zZoneMarkerContains(const Zozu::ZoneMarker& zone, const xVec3& point);

/// The scene set-up of type 173.
void zInteractiveMusic_Setup(xBase* object);
