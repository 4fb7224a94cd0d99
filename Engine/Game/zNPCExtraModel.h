#pragma once
// An extra model an NPC carries besides its body (a held object, an accessory), drawn with a
// matrix and scale of its own that the NPC kind may move.

#include "Engine/Core/x/xMat.h"
#include "Engine/Game/zCreator.h"
#include "Engine/Game/zNPCComponent.h"

namespace World {
class xOGModel;
struct ModelInstanceAsset;
}

/// One extra model of an NPC.
class zNPCExtraModel : public zNPCComponent {
public:
    /// Makes the model from `modelInstanceAsset` and shows it.
    void Attached(const zNPCStatus* status) override;
    /// Destroys the model and forgets what the owner gave.
    void Detached(zNPCStatus* status) override;
    void Reset(const zNPCStatus* status) override;
    /// Initial matrix and scale from the body unless the owner gave them.
    void AllAttached() override;
    /// Draws the model at the current matrix and scale.
    void Render() override;
    void Paused() override { paused = true; }
    void Resumed() override { paused = false; }

    /// The owner's starting placement, kept across resets.
    void SetInitialMatrix(const xMat4x3& mat);
    void SetInitialScale(const xVec3& scale);

    xMat4x3 curMatrix{};
    xMat4x3 initialMatrix{};
    xVec3 curScale{1.0f, 1.0f, 1.0f};
    xVec3 initialScale{1.0f, 1.0f, 1.0f};
    World::xOGModel* modelRenderData = nullptr;
    const World::ModelInstanceAsset* modelInstanceAsset = nullptr;
    bool matSet = false;
    bool scaleSet = false;
    bool enabled = false;
    bool paused = false;
};

/// The NPC kinds' maker of extra models (factory memory type 10).
extern zCreator<zNPCExtraModel, 10> gNPCExtraModelCreator;
