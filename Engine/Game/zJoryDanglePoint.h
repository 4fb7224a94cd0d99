#pragma once
// The boy's dangle point: a spot the boy catches out of a jump or a fall and hangs from, so that the
// old man can jump to him and swing on him. It works as the bird's point does, with a shorter reach;
// the boy's and the old man's actions tell it who hangs and who swings, and its icon calls the boy
// over while it is empty and the old man while the boy hangs alone.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInteractionVYRN.h"

#include <cstdint>

namespace Zozu {
struct JoryDanglePoint;
}

enum eDangleState { eDangleEmpty = 0, eDangleJory = 1, eDangleOsricAndJory = 2 };

class zJoryDanglePoint : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 2;
    /// eContextActionID_JoryDangle.
    static constexpr int kContextID = 11;
    static constexpr uint32_t kEventJoryAttached = 0xC74F5C7B;
    static constexpr uint32_t kEventJoryReleased = 0xFD9C4F1F;
    static constexpr uint32_t kEventSwingStarted = 0xAB588F90;
    static constexpr uint32_t kEventSwingReleased = 0xAE5172DE;
    /// Seconds the point refuses the boy after he lets go.
    static constexpr float kLetGoCooldown = 3.0f;
    static constexpr float kNearSq = 6.25f;
    /// The boy catches a catch point within 1.0 of his test point.
    static constexpr float kCatchSq = 1.0f;

    zJoryDanglePoint() { type = kInteractionType; }

    void Init(const Zozu::JoryDanglePoint* record);
    /// The hang point, its direction and the landing places from the record; a missing landing
    /// object leaves the point dead, with a message.
    void Setup() override;
    void Reset() override;
    int GetType() override { return kInteractionType; }
    int GetContextID() override { return kContextID; }
    /// Alive, cooled down, and the boy jumping or falling with a catch point in reach; switches his
    /// collisions by the near sphere (one flag for every boy dangle point) on the way.
    bool CanStart(zPlayer* player) override;
    void ContextCheckForPresence(zPlayer* player) override;
    void GetStartPosition(zPlayer*, xVec3& out) override { out = pos; }
    void GetStartDirection(zPlayer* player, xVec3& out) override;
    /// The cool-down counts down; a skipped player is taken again once he stands on the floor.
    void TimeStep(float dt) override;
    /// Its own events first, then every event as every device.
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// The boy let go: the point refuses him for kLetGoCooldown seconds.
    void LetGo() { cooldownTime = kLetGoCooldown; }
    /// The icon shows unless the point or an event has switched it off.
    bool IconShown() const { return iconEnabled && iconEventEnabled; }

    bool alive = true; ///< the point's own switch; the device's is tested too
    xVec3 pos{0.0f, 0.0f, 0.0f};
    xVec3 dir{0.0f, 0.0f, 1.0f};
    xVec3 osricLandingPos{0.0f, 0.0f, 0.0f};
    xVec3 joryLandingPos{0.0f, 0.0f, 0.0f};
    const Zozu::JoryDanglePoint* asset = nullptr;
    float cooldownTime = 0.0f;
    uint32_t iconTexture = 0; ///< the hash of the picture the icon shows
    bool iconEnabled = true;
    bool iconEventEnabled = true;
    eDangleState dangleState = eDangleEmpty;

    /// Whether a boy was inside the near sphere at the last check of any boy dangle point.
    static bool inBigSphere;

private:
    void TakeRecord(const Zozu::JoryDanglePoint* record);
};
