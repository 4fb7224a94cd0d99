#pragma once
// The movie kit's drawing interface. The kit tessellates shapes itself and hands a renderer vertex and
// index buffers, fill styles, colour transforms, blend modes and masks; the host implements it.

#include "Platform/UIMovie/GImageBase.h"
#include "Platform/UIMovie/GRefCountBase.h"
#include "Platform/UIMovie/GTexture.h"
#include "Platform/UIMovie/GTypes.h"

#include <cstdint>

class GRenderer : public GRefCountBase {
public:
    enum VertexFormat : int { Vertex_None = 0, Vertex_XY16i = 1, Vertex_XY32f = 2, Vertex_XY16iC32 = 3, Vertex_XY16iCF32 = 4 };
    enum IndexFormat : int { Index_None = 0, Index_16 = 1, Index_32 = 2 };
    enum BlendType : int {
        Blend_None = 0, Blend_Normal, Blend_Layer, Blend_Multiply, Blend_Screen, Blend_Lighten, Blend_Darken,
        Blend_Difference, Blend_Add, Blend_Subtract, Blend_Invert, Blend_Alpha, Blend_Erase, Blend_Overlay,
        Blend_HardLight,
    };
    enum GouraudFillType : int {
        GFill_Color = 0, GFill_1TextureColor, GFill_1Texture, GFill_2TextureColor, GFill_2Texture, GFill_3Texture,
    };
    enum SubmitMaskMode : int { Mask_Clear = 0, Mask_Increment, Mask_Decrement };
    enum BitmapWrapMode : int { Wrap_Repeat = 0, Wrap_Clamp };
    enum BitmapSampleMode : int { Sample_Point = 0, Sample_Linear };
    enum DisplayStatus : int { DisplayStatus_Ok = 0, DisplayStatus_NoModeSet = 1, DisplayStatus_Unavailable = 2 };
    enum ResizeImageType : int { ResizeRgbaToRgba = 0, ResizeRgbToRgba, ResizeGray };

    /// Per channel red, green, blue, alpha: a multiplier (M_[i][0], 1 = unchanged) and an offset in colour units.
    struct Cxform {
        float M_[4][2] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}};
        bool IsIdentity() const;
        /// The colour with each channel multiplied, offset and limited to 0..255.
        GColor Transform(GColor color) const;
    };

    struct FillTexture {
        GTexture* pTexture = nullptr;
        GMatrix2D TextureMatrix;
        BitmapWrapMode WrapMode = Wrap_Repeat;
        BitmapSampleMode SampleMode = Sample_Linear;
    };

    /// One textured quad of a glyph list.
    struct BitmapDesc {
        GRect<float> Coords;
        GRect<float> TextureCoords;
        GColor Color;
    };

    struct Stats {
        uint32_t Triangles = 0, Lines = 0, Primitives = 0, Masks = 0;
    };

    struct RenderCaps {
        uint32_t CapBits = 0, VertexFormats = 0, BlendModes = 0, MaxTextureSize = 0;
    };

    /// Told at the end of each frame (0) and when the renderer releases its resources (1).
    class EventHandler {
    public:
        virtual ~EventHandler() = default;
        virtual void OnEvent(GRenderer* renderer, int event) = 0;
    };
    enum EventType : int { Event_EndFrame = 0, Event_ReleaseResources = 1 };

    /// Buffers a renderer may cache data for; unused by renderers that cache nothing.
    class CacheProvider;

    virtual bool GetRenderCaps(RenderCaps* caps) = 0;
    virtual GTexture* CreateTexture() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void BeginDisplay(GColor background, const GViewport& viewport, float x0, float x1, float y0, float y1) = 0;
    virtual void EndDisplay() = 0;
    virtual void SetMatrix(const GMatrix2D& matrix) = 0;
    virtual void SetUserMatrix(const GMatrix2D& matrix) = 0;
    virtual void SetCxform(const Cxform& cxform) = 0;
    virtual void PushBlendMode(BlendType mode) = 0;
    virtual void PopBlendMode() = 0;
    virtual void PushUserData(void* data) = 0;
    virtual void PopUserData() = 0;
    virtual void SetVertexData(const void* data, int count, VertexFormat format, CacheProvider* cache) = 0;
    virtual void SetIndexData(const void* data, int count, IndexFormat format, CacheProvider* cache) = 0;
    virtual void ReleaseCachedData() = 0;
    virtual void DrawIndexedTriList(int baseVertexIndex, int minVertexIndex, int numVertices, int startIndex, int triangleCount) = 0;
    virtual void DrawLineStrip(int baseVertexIndex, int lineCount) = 0;
    virtual void LineStyleDisable() = 0;
    virtual void LineStyleColor(GColor color) = 0;
    virtual void FillStyleDisable() = 0;
    virtual void FillStyleColor(GColor color) = 0;
    virtual void FillStyleBitmap(const FillTexture* fill) = 0;
    virtual void FillStyleGouraud(GouraudFillType type, const FillTexture* t0, const FillTexture* t1, const FillTexture* t2) = 0;
    virtual void DrawBitmaps(BitmapDesc* list, int listSize, int startIndex, int count, const GTexture* texture, const GMatrix2D& matrix, CacheProvider* cache) = 0;
    virtual void BeginSubmitMask(SubmitMaskMode mode) = 0;
    virtual void EndSubmitMask() = 0;
    virtual void DisableMask() = 0;
    virtual void GetRenderStats(Stats* stats, bool reset) = 0;
    virtual void ReleaseResources() = 0;
    virtual void AddEventHandler(EventHandler* handler) = 0;
    virtual void RemoveEventHandler(EventHandler* handler) = 0;

    /// Scales a src picture of sw × sh texels (rows of srcPitch bytes) into dst of dw × dh (rows of
    /// dstPitch bytes), averaging the source texels each destination texel covers.
    static void ResizeImage(uint8_t* dst, int dw, int dh, int dstPitch, const uint8_t* src, int sw, int sh, int srcPitch, ResizeImageType type);
};
