#pragma once
// The movie kit's renderer on the console graphics pipe: the kit's interface plus the console's own
// operations (binding to a video mode, making render syncs).

#include "Platform/Console/GX/GXTypes.h"
#include "Platform/UIMovie/GRenderer.h"
#include "Source/Engine/Scaleform/GRenderSyncWii.h"

namespace Scaleform {

class GRendererWii : public GRenderer {
public:
    /// The one renderer of the run, with one reference; null when the kit's memory has no room.
    static GRendererWii* CreateRenderer();

    /// Fences on the pipe's draw-sync tokens, from the engine heap; the caller owns it.
    virtual GRenderSyncWii* CreateRenderSync_DrawSync() = 0;
    /// Fences that wait for the whole pipe, from the engine heap; the caller owns it.
    virtual GRenderSyncWii* CreateRenderSync_DrawDone() = 0;
    virtual bool SetDependentVideoMode(const GXRenderModeObj* rmode, GRenderSyncWii* sync, int, int) = 0;
    virtual bool ResetVideoMode() = 0;
    virtual DisplayStatus CheckDisplayStatus() const = 0;
};

} // namespace Scaleform
