/*
 * Lets a test compare what a movie view asked for with the text it expects. The renderer appends a
 * line to `calls` for the drawing and state calls it logs, so their order can be checked as well
 * as their values, and sets the textures and coordinates of bitmap draws aside in vectors of their
 * own. Textures made by CreateTexture stay reachable through `textures`, where a test can look at
 * their width, format and updates. The remaining overrides do nothing or return a fixed answer,
 * and leave no trace in the log.
 */
#pragma once
// A renderer that writes every call it gets as one line of text, and textures that remember what
// they were made from: what a movie view asks of its back end, without drawing.

#include "Platform/UIMovie/GRenderer.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class RecordingTexture : public GTexture {
public:
    explicit RecordingTexture(GRenderer* renderer) : renderer_(renderer) {}
    // Succeeds even for a null image, but then the width is 0 and IsDataValid answers false.
    bool InitTexture(GImageBase* image, int, int) override
    {
        width = image != nullptr ? int(image->Width) : 0;
        format = image != nullptr ? image->Format : GImageBase::Image_None;
        return true;
    }
    bool InitTextureFromFile(const char*, int, int) override { return false; }
    // Reports success without storing a size, so a new texture set up this way still has width 0
    // and counts as having no data.
    bool InitTexture(int, int, GImageBase::ImageFormat, int, int, int) override { return true; }
    /// Keeps each rectangle's place and the texels it brings, row by row.
    bool Update(int, int count, const UpdateRect* rects, const GImageBase* image) override
    {
        for (int i = 0; i < count; ++i) {
            // The place comes from the destination point, the size from the source rectangle: a
            // source from Left 2 to Right 5 is 3 wide and brings columns 2, 3 and 4.
            Updated update{rects[i].dest.x, rects[i].dest.y, rects[i].src.Width(), rects[i].src.Height(), {}};
            // Rows are found by Pitch, not by width, so padding is skipped. One byte is taken for
            // each texel, which only fits images with one byte per texel.
            for (int y = rects[i].src.Top; y < rects[i].src.Bottom; ++y)
                for (int x = rects[i].src.Left; x < rects[i].src.Right; ++x)
                    update.texels.push_back(image->pData[size_t(y) * image->Pitch + size_t(x)]);
            updates.push_back(update);
        }
        return true;
    }
    GRenderer* GetRenderer() const override { return renderer_; }
    bool IsDataValid() const override { return width != 0; }
    void* GetUserData() const override { return nullptr; }
    void SetUserData(void*) override {}
    void AddChangeHandler(ChangeHandler*) override {}
    void RemoveChangeHandler(ChangeHandler*) override {}

    struct Updated {
        int x, y, width, height;
        std::vector<uint8_t> texels;
    };

    int width = 0;
    GImageBase::ImageFormat format = GImageBase::Image_None;
    // Grows with each Update call and is not cleared here, so a test sees the rectangles of all
    // calls in the order they came.
    std::vector<Updated> updates;

private:
    GRenderer* renderer_;
};

class RecordingRenderer : public GRenderer {
public:
    std::vector<std::string> calls;
    /// The textures made, and those each DrawBitmaps drew from, in order.
    std::vector<RecordingTexture*> textures;
    // Plain pointers, like those in `textures`: no reference is taken here, so they may be
    // followed only while the texture is alive.
    std::vector<const GTexture*> drawnFrom;
    /// The texture coordinates of every quad drawn, left and top.
    std::vector<std::pair<float, float>> drawnCoords;

    void Log(const std::string& line) { calls.push_back(line); }
    // %g keeps expected lines short: 640 gives "640" and 0.5 gives "0.5". It keeps six significant
    // digits, so 1234567 becomes "1.23457e+06" and close values can look the same.
    static std::string Number(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    // Padded to eight capital digits, so 0x00102030 gives "00102030" and a zero alpha stays
    // visible.
    static std::string Hex(uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", value);
        return text;
    }

    bool GetRenderCaps(RenderCaps*) override { return false; }
    GTexture* CreateTexture() override
    {
        Log("CreateTexture");
        textures.push_back(new RecordingTexture(this));
        return textures.back();
    }
    void BeginFrame() override {}
    void EndFrame() override {}
    void BeginDisplay(GColor background, const GViewport& viewport, float x0, float x1, float y0, float y1) override
    {
        // A 640 by 480 view gives, for example, "BeginDisplay FF102030 640x480 0 640 0 480". The
        // viewport's position is not in the line.
        Log("BeginDisplay " + Hex(background.Raw) + " " + Number(viewport.Width) + "x" + Number(viewport.Height) + " "
            + Number(x0) + " " + Number(x1) + " " + Number(y0) + " " + Number(y1));
    }
    void EndDisplay() override { Log("EndDisplay"); }
    void SetMatrix(const GMatrix2D& m) override
    {
        // Writes the first diagonal element and the two translations only; a change in the other
        // elements doesn't show in the log.
        Log("SetMatrix " + Number(m.M_[0][0]) + " " + Number(m.M_[0][2]) + " " + Number(m.M_[1][2]));
    }
    void SetUserMatrix(const GMatrix2D&) override {}
    void SetCxform(const Cxform& c) override { Log("SetCxform alpha " + Number(c.M_[Cxform::A][Cxform::Mult])); }
    void PushBlendMode(BlendType mode) override { Log("PushBlendMode " + Number(mode)); }
    void PopBlendMode() override { Log("PopBlendMode"); }
    bool PushUserData(void*) override { return true; }
    void PopUserData() override {}
    void SetVertexData(const void*, int count, VertexFormat format, CacheProvider*) override
    {
        Log("SetVertexData " + Number(count) + " " + Number(format));
    }
    void SetIndexData(const void*, int count, IndexFormat format, CacheProvider*) override
    {
        Log("SetIndexData " + Number(count) + " " + Number(format));
    }
    void ReleaseCachedData() override {}
    void DrawIndexedTriList(int base, int, int vertices, int start, int triangles) override
    {
        // The second argument is left out of the line, so a test can't see its value here.
        Log("DrawIndexedTriList " + Number(base) + " " + Number(vertices) + " " + Number(start) + " " + Number(triangles));
    }
    void DrawLineStrip(int base, int lines) override { Log("DrawLineStrip " + Number(base) + " " + Number(lines)); }
    void LineStyleDisable() override { Log("LineStyleDisable"); }
    void LineStyleColor(GColor color) override { Log("LineStyleColor " + Hex(color.Raw)); }
    void FillStyleDisable() override { Log("FillStyleDisable"); }
    void FillStyleColor(GColor color) override { Log("FillStyleColor " + Hex(color.Raw)); }
    void FillStyleBitmap(const FillTexture* fill) override
    {
        // Reads through `fill`, so it must not be null; the Gouraud call below ignores its
        // textures and takes null as well.
        Log("FillStyleBitmap wrap " + Number(fill->WrapMode) + " tx " + Number(fill->TextureMatrix.M_[0][2]));
    }
    void FillStyleGouraud(GouraudFillType type, const FillTexture*, const FillTexture*, const FillTexture*) override
    {
        Log("FillStyleGouraud " + Number(type));
    }
    void DrawBitmaps(BitmapDesc* list, int, int start, int count, const GTexture* texture, const GMatrix2D& matrix,
        CacheProvider*) override
    {
        // One entry for each call, while drawnCoords gets one for each quad: two calls of three
        // quads add two textures and six pairs. The list's length isn't checked, so start + count
        // must lie within it.
        drawnFrom.push_back(texture);
        for (int i = 0; i < count; ++i)
            drawnCoords.emplace_back(list[start + i].TextureCoords.Left, list[start + i].TextureCoords.Top);
        // Two quads might give "DrawBitmaps 0 2 at 10 [0,8 FFFFFFFF] [8,16 FFFFFFFF]": start,
        // count, x translation, then left, right and colour of each quad.
        std::string line = "DrawBitmaps " + Number(start) + " " + Number(count) + " at " + Number(matrix.M_[0][2]);
        for (int i = 0; i < count; ++i)
            line += " [" + Number(list[start + i].Coords.Left) + "," + Number(list[start + i].Coords.Right) + " "
                + Hex(list[start + i].Color.Raw) + "]";
        Log(line);
    }
    void BeginSubmitMask(SubmitMaskMode mode) override { Log("BeginSubmitMask " + Number(mode)); }
    void EndSubmitMask() override { Log("EndSubmitMask"); }
    void DisableMask() override { Log("DisableMask"); }
    void GetRenderStats(Stats*, bool) override {}
    void ReleaseResources() override {}
    bool AddEventHandler(EventHandler*) override { return true; }
    void RemoveEventHandler(EventHandler*) override {}
};
