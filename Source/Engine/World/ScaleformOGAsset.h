#pragma once
// What a game object implements to own a UI movie: the movie's commands and script calls reach it,
// and the UI movie layer asks it for its rectangle and its display layer.

#include "Source/Engine/Graphics/Rect2D.h"

#include <cstdint>

class GFxValue;

namespace World {

class ScaleformOGAsset {
public:
    /// The movie issued an fscommand; `view` is the owner's Scaleform::ViewNode.
    virtual void sendEvent(void* view, const char* command, const char* args) = 0;
    /// The movie called ExternalInterface; the owner fills `result`, the call's return value.
    virtual void externalInterface(GFxValue* result, void* view, const char* methodName, const GFxValue* args, unsigned int argCount) = 0;
    /// The rectangle to draw in, asked on each pass while the view waits for one.
    virtual Graphics::Rect2D refreshViewport() = 0;
    /// The owner's movie is being stopped.
    virtual void stopMovie() = 0;
    /// The layer's pass found the owner's movie dying, before it lets it go.
    virtual void movieStopped() = 0;
    /// Higher layers are drawn over lower ones.
    virtual int getDisplayLayer() = 0;
    /// The id the movie trace lines show for the owner (its object's id); 0 when it has none.
    virtual uint32_t traceId() const { return 0; }

protected:
    ~ScaleformOGAsset() = default;
};

/// The owner's id for trace lines; 0 for none.
inline uint32_t OwnerIdOf(const ScaleformOGAsset* owner) { return owner ? owner->traceId() : 0; }

} // namespace World
