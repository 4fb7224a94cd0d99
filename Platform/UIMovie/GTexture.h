#pragma once
// The movie kit's texture: a picture the renderer made from a kit image, or an empty one sized for
// partial updates (the glyph cache). The renderer back end implements it.

#include "Platform/UIMovie/GImageBase.h"
#include "Platform/UIMovie/GRect.h"
#include "Platform/UIMovie/GRefCountBase.h"

class GRenderer;

class GTexture : public GRefCountBase {
public:
    /// One rectangle of an update: the source texels `src` (right and bottom exclusive) go to `dest`.
    struct UpdateRect {
        GPoint<int> dest;
        GRectI src;
    };

    /// Told when a texture's texels change (event 0) or its renderer drops them (event 2).
    class ChangeHandler {
    public:
        enum Event : int { Event_DataChange = 0, Event_DataLost = 2 };
        virtual ~ChangeHandler() = default;
        virtual void OnChange(GRenderer* renderer, int event) = 0;
    };

    /// Builds the texture from an image; width and height 0 take the image's. A null image empties it.
    virtual bool InitTexture(GImageBase* image, int width = 0, int height = 0) = 0;
    virtual bool InitTextureFromFile(const char* filename, int width = 0, int height = 0) = 0;
    /// An empty texture of width × height for later updates, shown at the target size (0: its own).
    virtual bool InitTexture(int width, int height, GImageBase::ImageFormat format, int mipLevels, int targetWidth,
        int targetHeight) = 0;
    /// Copies `count` rectangles of the image into mip level `level`.
    virtual bool Update(int level, int count, const UpdateRect* rects, const GImageBase* image) = 0;
    virtual GRenderer* GetRenderer() const = 0;
    virtual bool IsDataValid() const = 0;
    virtual void* GetUserData() const = 0;
    virtual void SetUserData(void* data) = 0;
    virtual void AddChangeHandler(ChangeHandler* handler) = 0;
    virtual void RemoveChangeHandler(ChangeHandler* handler) = 0;
};
