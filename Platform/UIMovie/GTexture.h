#pragma once
// A picture a renderer holds for the movie kit: made by the renderer, filled from an image or by size
// and then updated piecewise, and reference counted by the kit.

#include "Platform/UIMovie/GImageBase.h"
#include "Platform/UIMovie/GRefCountBase.h"
#include "Platform/UIMovie/GTypes.h"

class GRenderer;

class GTexture : public GRefCountBase {
public:
    /// Told when the texture's texels change (0) or its renderer lets it go (2).
    class ChangeHandler {
    public:
        virtual ~ChangeHandler() = default;
        virtual void OnChange(GRenderer* renderer, int changeType) = 0;
    };
    enum ChangeType : int { Change_Update = 0, Change_RendererReleased = 2 };

    /// Source rectangle `src` of an image copied to `dest` of the texture.
    struct UpdateRect {
        GPoint dest;
        GRect<int> src;
    };

    virtual bool InitTexture(GImageBase* image, int width, int height) = 0;
    virtual bool InitTextureFromFile(const char* path, int width, int height) = 0;
    virtual bool InitTexture(int width, int height, GImageBase::ImageFormat format, int mipLevels, int targetWidth, int targetHeight) = 0;
    virtual void Update(int level, int n, const UpdateRect* rects, const GImageBase* image) = 0;
    virtual GRenderer* GetRenderer() const = 0;
    virtual bool IsDataValid() const = 0;
    virtual void* GetUserData() const = 0;
    virtual void SetUserData(void* data) = 0;
    virtual void AddChangeHandler(ChangeHandler* handler) = 0;
    virtual void RemoveChangeHandler(ChangeHandler* handler) = 0;
};
