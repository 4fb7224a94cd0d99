#pragma once
// A placed end point of electric arcs: its own frame and optional model; it travels along move
// points (telling its links "OnDepart" at each departure) or rides another entity through a drive
// link. Arcs read its position and turn its at axis toward the other end.

#include "Engine/Core/x/xEntMotion.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xOGEntity.h"

#include <cstdint>

namespace Zozu {
struct ElectricPointAsset;
struct EventAny;
} // namespace Zozu

class ElectricPoint : public World::xOGEntity {
public:
    static constexpr uint32_t kTypeIndex = 90;
    static constexpr uint32_t kTypeMovePoint = 69;

    xMat4x3* DriveGetCurMat() override { return &matrix; }
    /// Takes the position of originalMat x (relativeMat x driverMat); the rotation stays.
    void DriveCauseMove(xMat4x3* driverMat, xMat4x3* relativeMat, xMat4x3* lastMat, xMat4x3* originalMat, bool, bool, float, float) override;

    void Init(Zozu::ElectricPointAsset* record);
    /// Back to the placed frame; the path or the driver from `Attach` taken up again.
    void Reset();
    /// Travel, the frame kept orthonormal after an arc turned it, departures, the model.
    void Update(float dt);
    void Render();
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* param);
    /// The model's matrix made the placed rotation again at the current position.
    void RestoreModelMatrix();
    const xVec3& Position() const { return matrix.pos; }

    static void EventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params);

    MovePointData mpData;
    const Zozu::ElectricPointAsset* asset = nullptr;
    xMat4x3 matrix{};
    bool atVecChanged = false;
};
