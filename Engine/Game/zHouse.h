#pragma once
// The balloon-lifted house the old man and the boy tow on their drag rope: one keyframed body with
// its model that every frame floats toward where the rope is held, keeping the height above that
// point it had at scene start. Level logic may instead send it to a place or warp it, in a protected
// mode that ordinary requests cannot override; the house float steers it that way.

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Core/x/xRenderedPhysicsModel.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class zDragRope;
namespace Zozu {
struct zHouseAsset;
}

namespace zVYRNHouseNS {
/// A house lives in the scene.
extern bool houseAdded;
/// Units per second toward the rope's held end.
constexpr float returnSpeed = 20.0f;
/// Units per second of height correction.
constexpr float yChangeSpeed = 50.0f;
} // namespace zVYRNHouseNS

class zHouse : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 107;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;
    /// Parameters: speed (float at 0), target (at 4), specific-Y, protected and no-acceleration
    /// flags (bytes 16, 17, 18).
    static constexpr uint32_t kEventMoveToLocation = 0x760D6684;
    /// Parameters: target (at 4), specific-Y and protected flags (bytes 16, 17).
    static constexpr uint32_t kEventWarp = 0xE50E6CC1;
    static constexpr uint32_t kEventStop = 0x84D3B446;
    static constexpr uint32_t kEventSetRopeLength = 0x8B296006;
    static constexpr uint32_t kEventHide = 0xAE72E9E5;
    static constexpr uint32_t kEventShow = 0x27858BA2;
    static constexpr uint32_t kEventAttachPassenger = 0x3FE52B13;
    static constexpr uint32_t kEventDrivenbyOn = 0x3954A566;
    static constexpr uint32_t kEventDrivenbyOff = 0x56509F60;
    static constexpr uint32_t kEventDrivenbyDestroy = 0xF9090A3B;
    /// The body's owner kind.
    static constexpr int kOwnerDragHouse = static_cast<int>(0x80000007u);

    ~zHouse() override;
    void Init(const Zozu::zHouseAsset* record);
    /// After the drag rope's set-up: the kept height above the held end.
    void Setup();
    void Reset();
    /// One frame's float toward the target.
    void Update(float dt);
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters);
    void SetVisible(bool on);
    void SetCollision(bool on);
    /// Puts the body at `position` at once; refused while protected unless `protect`.
    void WarpToLocation(const xVec3* position, bool specificY, bool protect);
    /// Sends the house toward `target` at `speed`; refused while protected unless `protect`.
    void MoveToLocation(float speed, const xVec3& target, bool specificY, bool protect, bool noAcceleration);
    void Stop();
    void ClearProtectedMode() { protectedMode = false; }
    /// The body's matrix (also what passengers ride).
    xMat4x3* GetAttachMat();
    xMat4x3* DriveGetCurMat() override { return GetAttachMat(); }
    void DriveCauseMove(xMat4x3*, xMat4x3*, xMat4x3*, xMat4x3*, bool, bool, float, float) override {}
    void DriveAttach(World::xOGEntity* passenger, uint32_t flags) override;
    xVec3 BodyPosition() const;

    static void EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

    const Zozu::zHouseAsset* asset = nullptr;
    RenderedPhysicsModel houseModel;
    zDragRope* dragRope = nullptr;
    float initialFloorY = 0.0f;
    float height = 0.0f;
    xVec3 houseVelocity{0.0f, 0.0f, 0.0f};
    bool visible = true;
    bool noAccel = false;
    bool specificTargetY = false;
    bool moveToLocationFlag = false;
    bool protectedMode = false;
    xVec3 targetLocation{0.0f, 0.0f, 0.0f};
    float targetSpeed = 0.0f;
    xMat4x3 returnedMatForAttach{};
    /// The rope's held end last seen: kept while the rope has none.
    xVec3 heldEnd{0.0f, 0.0f, 0.0f};
    bool heldEndKnown = false;
    bool noRopeReported = false;
    bool passengerReported = false;

private:
    RenderedPhysicsModel::rpmHavokSetupInfo SetupInfo() const;
    /// Where the rope is held now, or the last place it was.
    bool HeldEnd(xVec3& out);
};
