#pragma once
// The image widget: a textured quad coloured and mapped per corner, placed by the widget's pose,
// scrolled by UV motions and brightened on demand. Game code may replace its texture, pin it to a
// point of a 3-D object so that it follows that point on the screen (the players' overhead markers),
// or play a movie in its screen rectangle.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIQuadLook.h"
#include "Engine/Schema/UIWidget.h"
#include "Source/Engine/Graphics/MovieQueue.h"

#include <cstddef>
#include <cstdint>

namespace Graphics {
class Material;
class RenderMode;
} // namespace Graphics

namespace World {
class EntityHandleBase;
class ImmediateInstanceArticle;
class xOGModel;
} // namespace World

/// Type index of image widgets.
constexpr uint32_t kUIImageTypeIndex = 194;
/// The image widget's show and hide events.
constexpr unsigned int kUIImageVisibleEvent = kEventUIVisible;
constexpr unsigned int kUIImageInvisibleEvent = kEventUIInvisible;
/// The image's own events.
constexpr unsigned int kEventUISetImageTexture = 0xC04C8953;
constexpr unsigned int kEventPlayMovie = 0xEC3F0680;
constexpr unsigned int kEventAttachUIImage = 0xF2CB19D2;
constexpr unsigned int kEventDetachUIImage = 0x66F7D170;
/// Where an attached image goes when its point does not project.
constexpr float kUIImageOffScreenY = -1000.0f;
/// Longest movie file name an image plays, without its terminator.
constexpr size_t kUIImageMovieNameMax = 31;

class zUIImage : public zUI {
public:
    /// The live UV scroll.
    struct ImageState {
        float offsetU, offsetV;
    };
    /// A hook that may rewrite the corners (upper left, lower left, lower right, upper right) just
    /// before drawing.
    using CustomUVCallback = void (*)(void* user, Zozu::UIVertex& upperLeft, Zozu::UIVertex& lowerLeft, Zozu::UIVertex& lowerRight,
                                      Zozu::UIVertex& upperRight);

    zUIImage() { typeID = kUIImageTypeIndex; }
    /// An image that goes without its exit still gives its render data back.
    ~zUIImage() override { ReleaseRenderData(); }
    uint64_t GetSortKey() const override;
    bool Blends() const override { return false; }
    void DoInit() override;
    /// Finds the prototype and makes the per-instance render data; without them the image never draws.
    void DoSetup() override;
    void DoReset() override;
    void DoResetMotion() override;
    void DoHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override;
    void DoRender() const override;
    /// Follows the attached point, then the base update, then the frame's bright render mode.
    void DoUpdate(float dt) override;
    void DoExit() override;
    void DoInitMotion() override;
    void DoApplyMotionFrame(const zUIMotionFrame* frame) override;

    /// Replaces the texture (none for a null handle); ignored before the image's setup found its
    /// prototype.
    void SetTexture(const World::EntityHandleBase* texture);
    /// Follows a point `offset` (zero when null) from the object's model, at `bone` (0 or below: the
    /// model's own matrix); a null object detaches. An object with a handle is followed only while
    /// its handle still holds it.
    void AttachTo3D(World::xOGEntity* entity, int bone, const xVec3* offset);
    /// Queues the movie file `name` in the image's screen rectangle; a name that is empty, too long
    /// or holds a separator or ".." is refused with a message, and other video modes play nothing.
    void PlayMovie(const char* name);
    /// This frame's bright render mode.
    void MakeBrightRenderMode();
    /// The image's record.
    const Zozu::UI_Image& Record() const { return *reinterpret_cast<const Zozu::UI_Image*>(asset); }

    ImageState currentImage = {};
    ImageState startMovementImage = {};
    uint64_t currentID = 0;
    CustomUVCallback customUVCallback = nullptr;
    void* customUVCallbackData = nullptr;
    World::EntityHandleBase* cachedImmediateProtoHandle = nullptr;
    World::ImmediateInstanceArticle* cachedImmediateArticle = nullptr;
    zUITextureOverride textureOverride;
    const Graphics::Material* material = nullptr;
    const Graphics::RenderMode* brightRenderMode = nullptr;
    World::xOGEntity* attachedTo3D = nullptr;
    World::EntityHandleBase* attachedHandle = nullptr; ///< the attached object's handle, or null
    xVec3 attachedTo3DWorldOffset = {0.0f, 0.0f, 0.0f};
    int attachedToBone3D = 0;

private:
    /// The attached object's model; a handle that no longer holds the object detaches it.
    World::xOGModel* AttachedModel();
    void FollowAttachedPoint();
    void Detach();
    /// Gives back the per-instance data and the prototype reference the drawing took, and forgets
    /// the prototype.
    void ReleaseRenderData();
    mutable bool prototypeActivated = false;
};

/// The movie path of a file name for the console's video mode: "FMV\NTSC\" or "FMV\PAL\", the
/// localisation code, "\" and the name. False for another video mode or a path that does not fit.
bool zUIImageMoviePath(char* out, size_t size, const char* name);
/// The destination rectangle in pixels of a widget rectangle (centre x, y; width w, height h in UI
/// units) on a screen of `width` x `height`: left and top raised to multiples of 32, right and
/// bottom lowered to multiples of 8; a right edge left of the left one is clamped to it.
Graphics::D3DRECT zUIImageMovieRect(float x, float y, float w, float h, int width, int height);

/// The image widget of a scene object, or null when the object is none or of another type.
zUIImage* zUIImageFrom(xBase* object);
/// The image widget a scene object's reference name resolves to, or null.
zUIImage* zUIImageFind(const char* referenceName);
