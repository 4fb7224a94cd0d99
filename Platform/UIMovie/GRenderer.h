#pragma once
// The movie kit's renderer interface: the kit tessellates shapes and calls these operations to draw
// them; the host's back end turns them into graphics-processor work.

#include "Platform/UIMovie/GColor.h"
#include "Platform/UIMovie/GMatrix2D.h"
#include "Platform/UIMovie/GRect.h"
#include "Platform/UIMovie/GRefCountBase.h"
#include "Platform/UIMovie/GTexture.h"
#include "Platform/UIMovie/GViewport.h"

#include <cstdint>

class GRenderer : public GRefCountBase {
public:
    /// The renderer's capability record.
    struct RenderCaps {
        uint32_t CapBits = 0;
        uint32_t VertexFormats = 0;  // one bit per VertexFormat value
        uint32_t BlendModes = 0;     // one bit per BlendType value
        uint32_t MaxTextureSize = 0;
    };

    enum VertexFormat : int {
        Vertex_None = 0,
        Vertex_XY16i = 1,      // x, y: signed 16-bit
        Vertex_XY32f = 2,      // x, y: float
        Vertex_XY16iC32 = 3,   // x, y: signed 16-bit; colour word
        Vertex_XY16iCF32 = 4,  // x, y: signed 16-bit; colour word; factor colour word
    };

    enum IndexFormat : int { Index_None = 0, Index_16 = 1, Index_32 = 2 };

    enum BlendType : int {
        Blend_None = 0,
        Blend_Normal = 1,
        Blend_Layer = 2,
        Blend_Multiply = 3,
        Blend_Screen = 4,
        Blend_Lighten = 5,
        Blend_Darken = 6,
        Blend_Difference = 7,
        Blend_Add = 8,
        Blend_Subtract = 9,
        Blend_Invert = 10,
        Blend_Alpha = 11,
        Blend_Erase = 12,
        Blend_Overlay = 13,
        Blend_HardLight = 14,
    };

    enum GouraudFillType : int {
        GFill_Color = 0,
        GFill_1Texture = 1,
        GFill_1TextureColor = 2,
        GFill_2Texture = 3,
        GFill_2TextureColor = 4,
        GFill_3Texture = 5,
    };

    enum BitmapWrapMode : int { Wrap_Repeat = 0, Wrap_Clamp = 1 };
    enum BitmapSampleMode : int { Sample_Point = 0, Sample_Linear = 1 };
    enum SubmitMaskMode : int { Mask_Clear = 0, Mask_Increment = 1, Mask_Decrement = 2 };
    enum DisplayStatus : int { DisplayStatus_Ok = 0, DisplayStatus_NoModeSet = 1, DisplayStatus_Unavailable = 2 };

    /// Kinds of GRenderer::ResizeImage.
    enum ResizeImageType : int {
        ResizeRgbToRgba = 0,
        ResizeRgbaToRgba = 1,
        ResizeRgbToRgb = 2,
        ResizeGray = 3,
    };

    /// A colour transform: per red, green, blue, alpha a multiplier (1.0 keeps) and an offset (0..255 units).
    class Cxform {
    public:
        enum { R = 0, G = 1, B = 2, A = 3 };
        enum { Mult = 0, Add = 1 };
        float M_[4][2] = {{1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}};

        bool IsIdentity() const;
        /// The colour with each channel × multiplier + offset, clamped to 0..255.
        GColor Transform(GColor color) const;
        /// this applies after `inner`.
        Cxform& Concatenate(const Cxform& inner);
    };

    struct Stats {
        uint32_t Triangles = 0;
        uint32_t Lines = 0;
        uint32_t Primitives = 0;
        uint32_t Masks = 0;
    };

    /// A texture and how shape coordinates map to its texels.
    struct FillTexture {
        GTexture* pTexture = nullptr;
        GMatrix2D TextureMatrix;
        BitmapWrapMode WrapMode = Wrap_Repeat;
        BitmapSampleMode SampleMode = Sample_Linear;
    };

    /// One textured quad of a glyph list.
    struct BitmapDesc {
        GRectF Coords;
        GRectF TextureCoords;
        GColor Color;
    };

    /// Told at the end of each frame (event 0) and when the renderer releases its resources (event 1).
    class EventHandler {
    public:
        enum Event : int { Event_EndFrame = 0, Event_Release = 1 };
        virtual ~EventHandler() = default;
        virtual void OnEvent(GRenderer* renderer, int event) = 0;
    };

    /// The kit's vertex-cache hook; the back ends here cache nothing.
    class CacheProvider {};

    virtual bool GetRenderCaps(RenderCaps* caps) = 0;
    virtual GTexture* CreateTexture() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void BeginDisplay(GColor background, const GViewport& viewport, float x0, float x1, float y0,
        float y1) = 0;
    virtual void EndDisplay() = 0;
    virtual void SetMatrix(const GMatrix2D& matrix) = 0;
    virtual void SetUserMatrix(const GMatrix2D& matrix) = 0;
    virtual void SetCxform(const Cxform& cxform) = 0;
    virtual void PushBlendMode(BlendType mode) = 0;
    virtual void PopBlendMode() = 0;
    virtual bool PushUserData(void* data) = 0;
    virtual void PopUserData() = 0;
    virtual void SetVertexData(const void* vertices, int count, VertexFormat format, CacheProvider* cache) = 0;
    virtual void SetIndexData(const void* indices, int count, IndexFormat format, CacheProvider* cache) = 0;
    virtual void ReleaseCachedData() = 0;
    virtual void DrawIndexedTriList(int baseVertexIndex, int minVertexIndex, int numVertices, int startIndex,
        int triangleCount) = 0;
    virtual void DrawLineStrip(int baseVertexIndex, int lineCount) = 0;
    virtual void LineStyleDisable() = 0;
    virtual void LineStyleColor(GColor color) = 0;
    virtual void FillStyleDisable() = 0;
    virtual void FillStyleColor(GColor color) = 0;
    virtual void FillStyleBitmap(const FillTexture* fill) = 0;
    virtual void FillStyleGouraud(GouraudFillType type, const FillTexture* texture0, const FillTexture* texture1,
        const FillTexture* texture2) = 0;
    virtual void DrawBitmaps(BitmapDesc* list, int listSize, int startIndex, int count, const GTexture* texture,
        const GMatrix2D& matrix, CacheProvider* cache) = 0;
    virtual void BeginSubmitMask(SubmitMaskMode mode) = 0;
    virtual void EndSubmitMask() = 0;
    virtual void DisableMask() = 0;
    virtual void GetRenderStats(Stats* stats, bool reset) = 0;
    virtual void ReleaseResources() = 0;
    virtual bool AddEventHandler(EventHandler* handler) = 0;
    virtual void RemoveEventHandler(EventHandler* handler) = 0;

    /// Resamples src (sw × sh, rows spitch apart) into dst (dw × dh, rows dpitch apart), bilinearly.
    static void ResizeImage(uint8_t* dst, int dw, int dh, int dpitch, const uint8_t* src, int sw, int sh, int spitch,
        ResizeImageType type);
};
