#pragma once
// The ledge hoist: a spot below a ledge the boy cannot reach alone, where the old man stands with his
// back to the wall and boosts the boy up. The device offers the old man the hoist while he stands,
// walks or runs near the ledge on its side, places him 0.7 units out from it facing away, keeps him
// fixed to the ledge's carrier while the hoist runs, keeps track of who stands in its two trigger
// volumes for the companion AI, and gives the AI the point the boy jumps to. The old man's hoist
// action plays the rest with the device's animations.

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zTriggerObservers.h"
#include "Engine/Schema/TraversalPointRecords.h"

class xEnt;
class zDirection;
class zLedge;

class zOsricLedgeHoist : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 3;
    /// How far from the ledge the old man stands.
    static constexpr float kStandOff = 0.7f;
    /// Farthest the test point may be from the ledge, horizontally, squared (2 units).
    static constexpr float kReachSq = 4.0f;
    /// A ledge this near the player's own height is floor, not a ledge to hoist up to.
    static constexpr float kFloorLevel = 0.1f;

    zOsricLedgeHoist() { type = kInteractionType; }

    /// Takes the record, its base and links, and installs the event callback.
    void Init(const Zozu::OsricLedgeHoist* record);
    /// Finds the ledge (without it nothing is offered), the animations, the triggers and the jump hint.
    void Setup() override;
    void Reset() override;
    int GetType() override { return kInteractionType; }
    int GetContextID() override;
    /// From idle, walk or run, within reach of the ledge, on its side and below it.
    bool CanStart(zPlayer* player) override;
    void ContextCheckForActivity(zPlayer* player) override;
    /// With a carrier, the pose is taken in the carrier's frame.
    void Start(zPlayer* player) override;
    /// With a carrier, keeps the old man and the start pose on it.
    void Update(float dt) override;
    /// Out from the ledge point nearest the player, along the ledge's side; facing the other way.
    void GetStartPosition(zPlayer* player, xVec3& out) override;
    void GetStartDirection(zPlayer* player, xVec3& out) override;
    zAnimPackage* GetAnimPackage(ePlayerName) override { return anims; }
    /// "DebugReset" and "Reset"; every other event is ignored.
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    /// Where the boy jumps to; false without a jump hint.
    bool GetJumpHintPos(xVec3& out) const;
    /// The triggers' observers: "Enter Any" and "Exit Any" of the old man, and of the boy.
    void OsricTriggerHandler(uint32_t event, zPlayer* who);
    void JoryTriggerHandler(uint32_t event, zPlayer* who);
    /// What the triggers' watchers hear: the event and whom it is about, handed to the handlers above
    /// when that is a listed player.
    void OsricTriggerObserved(unsigned int event, xBase* who);
    void JoryTriggerObserved(unsigned int event, xBase* who);

    zLedge* ledge = nullptr;
    xVec3 startPos{0.0f, 0.0f, 0.0f};
    xVec3 startDir{0.0f, 0.0f, 1.0f};
    const Zozu::OsricLedgeHoist* asset = nullptr;
    xVec3 startPosLocal{0.0f, 0.0f, 0.0f};
    xVec3 startDirLocal{0.0f, 0.0f, 0.0f};
    xVec3 osricPosLocal{0.0f, 0.0f, 0.0f};
    xMat3x3 diffMat{};             ///< the old man's rotation relative to the carrier's, at Start
    zPlayer* hoistingPlayer = nullptr;
    xEnt* driver = nullptr;        ///< the ledge's carrier, null for a fixed ledge
    xEnt* osricTrigger = nullptr;
    xEnt* joryTrigger = nullptr;
    bool osricInTrigger = false;
    bool joryInTrigger = false;
    zTriggerObserver osricTriggerObserver{};
    zTriggerObserver joryTriggerObserver{};
    zDirection* jumpHint = nullptr;
    zAnimPackage* anims = nullptr;

private:
    bool TakeRecord(const Zozu::OsricLedgeHoist* record);
};
