#pragma once
// Water: the water volume a player swims in (made of trigger volumes, with animation packages of
// its own for each character and, when switched on, a current of its own), the currents that push
// every swimmer in their triggers along a direction, and the whirlpools that push swimmers out from
// and around a centre and spin them. The volume also lets the old man take hold of the swimming dog.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Schema/InteractionDeviceRecords.h"

#include <cstdint>

class xEnt;
class zDirection;
class zOsricPlayer;
class zVYRNPlayer;

/// Events the water devices send a player.
constexpr uint32_t kEventEnteredWater = 0x41FD5975;
constexpr uint32_t kEventLeftWater = 0x0F02775E;

/// The state the player plays holds every water push off for the frame (for it and for the players
/// after it).
bool zWaterStopsPushes(const zPlayer* p);

/// The trigger volumes of one water device, looked up by the ids of its record.
struct zWaterTriggers {
    /// One slot per id; a slot is null when its id names no player trigger.
    void Build(const World::ArrayMember& ids);
    /// One of the triggers holds the point.
    bool Hold(const xVec3& point) const;

    xEnt** slots = nullptr;
    uint32_t count = 0;
};

class zSwim : public zInteractionVYRN {
public:
    /// Seconds a swim boost lasts.
    static constexpr float kSwimBoostTime = 0.3f;

    void Init(const Zozu::zWaterAsset* record);
    int GetType() override { return 16; }
    /// A player enters: not carried by balloons or hit, the volume is alive and enabled, and either
    /// the player is forced in (timeInWater -2) or, not yet in water, its proxy stands in a trigger.
    bool CanStart(zPlayer* p) override;
    /// The triggers, then the values of the record.
    void Setup() override;
    void Reset() override;
    /// The volume's own current pushes its swimmers.
    void TimeStep(float dt) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    void ContextCheckForNavigation(zPlayer* p) override;
    void ContextCheckForActivity(zPlayer* p) override;
    /// A player who may enter is put in the water.
    void ContextCheckForPresence(zPlayer* p) override;
    int GetContextID() override { return kContextSwim; }
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    virtual void SceneExit() {}

    /// The packages, triggers, direction, switches and the old man's target from the record.
    void LoadValuesFromAsset();
    static float GetSwimBoostTime() { return kSwimBoostTime; }
    /// The old man takes hold of the swimming dog when they are close, or they part when neither
    /// is in water. `water` is the dog's water volume, null while it is out of the water.
    static void checkForJoin(zSwim* water, zVYRNPlayer* dog, zOsricPlayer* oldMan);
    /// The volume is alive and enabled and one of its triggers holds the point: a swimmer there is
    /// in the water.
    bool Holds(const xVec3& point) const { return Alive && RecordEnabled() && triggers.Hold(point); }

    const Zozu::zWaterAsset* asset = nullptr;
    bool Alive = false;
    bool Current = false;
    xVec3 directionVec{0.0f, 0.0f, 0.0f}; ///< the marker's facing; zero without a marker
    xVec2 targetForOsric{0.0f, 0.0f};
    zWaterTriggers triggers;
    zDirection* direction = nullptr;
    zAnimPackage* boskAnimSwim = nullptr;
    zAnimPackage* osricAnimSwim = nullptr;
    zAnimPackage* joryAnimSwim = nullptr;

private:
    static constexpr int kContextSwim = 19;
    bool RecordEnabled() const;
    /// The record again after the editor changed it.
    void Reload();
};

/// The push direction a water device takes from its direction marker (zero without one); a reset
/// puts the marker back first.
xVec3 zWaterPushDirection(zDirection* marker, bool reset);

class zCurrent : public zInteractionVYRN {
public:
    void Init(const Zozu::zCurrentAsset* record);
    int GetType() override { return 18; }
    /// The triggers, the direction and the switch.
    void Setup() override;
    void Reset() override;
    /// Pushes every swimmer in its triggers against its direction.
    void TimeStep(float dt) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    virtual void SceneExit() {}

    bool Alive = false;
    xVec3 directionVec{0.0f, 0.0f, 0.0f};
    zDirection* direction = nullptr;
    zWaterTriggers triggers;
    const Zozu::zCurrentAsset* asset = nullptr;

private:
    void Reload();
};

class zWhirlpool : public zInteractionVYRN {
public:
    /// Swimmers this near the centre (squared horizontally) are not moved.
    static constexpr float kStillZoneSquared = 0.1f;

    void Init(const Zozu::zWhirlpoolAsset* record);
    int GetType() override { return 19; }
    void Setup() override;
    void Reset() override;
    /// Pushes and spins the swimmers within its radius.
    void TimeStep(float dt) override;
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    virtual void SceneExit() {}

    /// The push of one step at `position`: out from the centre, and around it when it spins.
    void GetCurrentVec(const xVec3& position, xVec3& out, float dt) const;

    bool Alive = false;
    bool clockwise = false;
    const Zozu::zWhirlpoolAsset* asset = nullptr;
};
