#pragma once
// The movie renderer on the console graphics pipe: display brackets, styles turned into TEV programs,
// blends, masks as depth levels, immediate-mode drawing straight from the kit's buffers.

#include "Source/Engine/Scaleform/GHandlerList.h"
#include "Source/Engine/Scaleform/GRendererNode.h"
#include "Source/Engine/Scaleform/GRendererWii.h"

#include <cstdint>

namespace Scaleform {

class GTextureWiiImpl;

class GRendererWiiImpl final : public GRendererWii {
public:
    enum FillMode : int { FM_None = 0, FM_Color, FM_Bitmap, FM_Gouraud, FM_BitmapText };
    /// Entry of the blend table used while a mask is cleared.
    static constexpr int kMaskClearBlend = 15;
    static constexpr uint32_t kCapBits = 0x330D;
    static constexpr uint32_t kCapNoRenderSync = 0x40000;
    static constexpr int kMaxMaskDepth = 25;

    /// How the next shapes are coloured, turned into pipe state right before each draw.
    struct GFxFillStyle {
        FillMode Mode = FM_None;
        GouraudFillType GouraudType = GFill_Color;
        GColor Color;
        FillTexture Fill;
        FillTexture Fill2;
        Cxform BitmapColorTransform;
        GMatrix2D BitmapMatrix;

        void Disable();
        void SetBitmapText(GTexture* texture, const Cxform& cxform);
        /// Programs channels, texture maps, coordinate generators and TEV stages for the next draw; false
        /// (nothing programmed, nothing to draw) for a disabled style or a texture fill without texels.
        bool Apply(GRendererWiiImpl* renderer, const GMatrix2D& matrix) const;
    };

    GRendererWiiImpl() = default;
    ~GRendererWiiImpl() override;

    bool GetRenderCaps(RenderCaps* caps) override;
    GTexture* CreateTexture() override;
    void BeginFrame() override;
    void EndFrame() override;
    void BeginDisplay(GColor background, const GViewport& viewport, float x0, float x1, float y0, float y1) override;
    void EndDisplay() override;
    void SetMatrix(const GMatrix2D& matrix) override { CurrentMatrix = matrix; }
    void SetUserMatrix(const GMatrix2D& matrix) override { UserMatrix = matrix; }
    void SetCxform(const Cxform& cxform) override { CurrentCxform = cxform; }
    void PushBlendMode(BlendType mode) override;
    void PopBlendMode() override;
    bool PushUserData(void*) override { return false; }
    void PopUserData() override {}
    void SetVertexData(const void* data, int count, VertexFormat format, CacheProvider* cache) override;
    void SetIndexData(const void* data, int count, IndexFormat format, CacheProvider* cache) override;
    void ReleaseCachedData() override {}
    void DrawIndexedTriList(int baseVertexIndex, int minVertexIndex, int numVertices, int startIndex, int triangleCount) override;
    void DrawLineStrip(int baseVertexIndex, int lineCount) override;
    void LineStyleDisable() override { CurrentStyles[1].Disable(); }
    void LineStyleColor(GColor color) override;
    void FillStyleDisable() override { CurrentStyles[0].Disable(); }
    void FillStyleColor(GColor color) override;
    void FillStyleBitmap(const FillTexture* fill) override;
    void FillStyleGouraud(GouraudFillType type, const FillTexture* t0, const FillTexture* t1, const FillTexture* t2) override;
    void DrawBitmaps(BitmapDesc* list, int listSize, int startIndex, int count, const GTexture* texture, const GMatrix2D& matrix, CacheProvider* cache) override;
    void BeginSubmitMask(SubmitMaskMode mode) override;
    void EndSubmitMask() override;
    void DisableMask() override;
    void GetRenderStats(Stats* stats, bool reset) override;
    void ReleaseResources() override;
    bool AddEventHandler(EventHandler* handler) override { return Handlers.Add(handler); }
    void RemoveEventHandler(EventHandler* handler) override { Handlers.Remove(handler); }

    GRenderSyncWii* CreateRenderSync_DrawSync() override;
    GRenderSyncWii* CreateRenderSync_DrawDone() override;
    bool SetDependentVideoMode(const GXRenderModeObj* rmode, GRenderSyncWii* sync, int, int) override;
    bool ResetVideoMode() override;
    DisplayStatus CheckDisplayStatus() const override { return ModeSet ? DisplayStatus_Ok : DisplayStatus_NoModeSet; }

    /// Sets the pipe's blend state for blend table entry `mode` (entry 0 for modes past the table).
    void ApplyBlendMode(int mode);
    /// Loads position matrix 0 with ViewportMatrix × matrix at the current mask depth and makes it current.
    void ApplyMatrix(const GMatrix2D& matrix);
    /// Unlinks a texture that is going away.
    void UnlinkTexture(GTextureWiiImpl* texture);
    int BlendStackSize() const { return blendStackSize; }

    bool ModeSet = false;
    int RenderMode = 0;
    GRendererNode Textures;
    GMatrix2D UserMatrix;
    GMatrix2D CurrentMatrix;
    Cxform CurrentCxform;
    GMatrix2D ViewportMatrix;
    Stats RenderStats;
    const void* pVertexData = nullptr;
    VertexFormat VertexFmt = Vertex_None;
    const void* pIndexData = nullptr;
    IndexFormat IndexFmt = Index_None;
    int StencilCounter = 0;
    int DrawingMasks = 0;
    int BlendMode = Blend_None;
    const GXRenderModeObj* pRmode = nullptr;
    GRenderSyncWii* pRenderSync = nullptr;
    GHandlerList<EventHandler> Handlers;
    GFxFillStyle CurrentStyles[3];

private:
    /// Room for at least `capacity` blend stack entries; false when the kit's memory has none.
    bool ReserveBlendStack(int capacity);
    void SendIndexedVertex(const uint8_t* vertex, bool factorAsColor0) const;

    int* blendStack = nullptr;
    int blendStackSize = 0;
    int blendStackCapacity = 0;
};

} // namespace Scaleform
