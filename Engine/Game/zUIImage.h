#pragma once
// An image widget of the HUD as the players use it: a texture, a place and size on the screen in
// pixels, a rotation, an optional model joint it follows, and its show and hide events.
//
// Waits for Text, UI widgets and HUD: drawing the image; until then it keeps what it is told, so
// that the players' bookkeeping of their icons is real and can be checked.

#include "Engine/Core/x/xBase.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

namespace World {
class EntityHandleBase;
class xOGModel;
} // namespace World

/// Type index of image widgets.
constexpr uint32_t kUIImageTypeIndex = 194;
/// The image widget's show and hide events.
constexpr unsigned int kUIImageVisibleEvent = 0x27858BA2;
constexpr unsigned int kUIImageInvisibleEvent = 0xAE72E9E5;

class zUIImage : public xBase {
public:
    zUIImage();
    void SetTexture(const World::EntityHandleBase* t) { texture = t; }
    void AttachTo3D(World::xOGModel* m, int joint, const xVec3& off) {
        model = m;
        bone = joint;
        offset = off;
    }
    void SetX(float v) { x = v; }
    void SetY(float v) { y = v; }
    void SetWidth(float v) { width = v; }
    void SetHeight(float v) { height = v; }
    void SetRotation(float radians) { rotation = radians; }
    /// The position in UI units, the origin at the screen's centre.
    float GetX() const { return x; }
    float GetY() const { return y; }

    const World::EntityHandleBase* texture = nullptr;
    World::xOGModel* model = nullptr;
    int bone = -1;
    xVec3 offset{0.0f, 0.0f, 0.0f};
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f, rotation = 0.0f;
    uint32_t UIViewportMask = 0x2; ///< the split-screen views it shows in (`VisibilityMask`)
    bool visible = false;
};

/// The image widget of a scene object, or null when the object is none or of another type.
zUIImage* zUIImageFrom(xBase* object);
/// The image widget a scene object's reference name resolves to, or null.
zUIImage* zUIImageFind(const char* referenceName);
