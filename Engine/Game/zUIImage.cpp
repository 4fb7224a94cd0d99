/*
 * Draws a textured quad from a UI record, and can pin it to a 3-D object or queue a movie in its
 * rectangle. DoSetup resolves the prototype handle and builds the per-instance article, DoUpdate
 * moves the widget and picks the frame's bright render mode, and DoRender combines these with the
 * current pose, colour and UV scroll. Setup must come before drawing or a texture change, since
 * both need the prototype handle. ReleaseRenderData undoes setup and is shared by exit,
 * destruction and a repeated setup. Events reach the same methods that game code calls.
 */
#include "Engine/Game/zUIImage.h"

#include "Engine/Core/Wii/iFMV.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xModelBone.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/ImmediateRenderUIImage.h"
#include "Engine/Game/zMainINI.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUIMotion.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/EventActionLegacy.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/TRC/SaveData.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediateInstanceArticle.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Engine/World/xOGModel.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdio>
#include <cstring>

namespace {

// Where a record names the movie file it stands for.
constexpr uint32_t kMovieNameOffset = 64;

// The live object of an id when its type is a game object with a model slot.
World::xOGEntity* FindGameObject(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* handle = id && manager ? manager->FindHandle(id) : nullptr;
    if (!handle || !handle->entity) return nullptr;
    constexpr uint32_t kGameObject = Util::RTTID_IndexOfName("xOGEntity");
    // Walks from the object's own type up through its parents, so derived types are accepted too;
    // type 0 ends the chain. The cast below relies on this check.
    for (uint32_t type = handle->typeID; type != 0; type = Util::g_rttidParentTable[type])
        if (type == kGameObject) return static_cast<World::xOGEntity*>(handle->entity);
    return nullptr;
}

bool SafeMovieName(const char* name) {
    // The scan stops one character past the limit, so 31 characters pass, while 32 or more are
    // refused without reading the rest of the name.
    const size_t length = name ? strnlen(name, kUIImageMovieNameMax + 1) : 0;
    return length > 0 && length <= kUIImageMovieNameMax && !std::strpbrk(name, "\\/:") && !std::strstr(name, "..");
}

// The movie file name a record holds at its name offset, or null when the record has no
// terminated name there.
const char* MovieNameOfRecord(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = id && manager ? manager->FindHandle(id) : nullptr;
    if (!handle) return nullptr;
    const Domains::BlobRecord record = handle->Record();
    // At least one byte must follow the offset. A record of 64 bytes gives null; one of 65 can
    // hold only a terminator, an empty name that PlayMovie then refuses.
    if (!record.data || record.bytes <= kMovieNameOffset) return nullptr;
    const auto* name = reinterpret_cast<const char*>(record.data) + kMovieNameOffset;
    return std::memchr(name, '\0', record.bytes - kMovieNameOffset) ? name : nullptr;
}

// A screen coordinate truncated to whole pixels; a pose that is not a number, or is far off any
// screen, gives a pixel that stays a number.
int Pixel(float v) {
    constexpr float kFar = 1.0e8f;
    if (!(v == v)) return 0;
    return static_cast<int>(v < -kFar ? -kFar : v > kFar ? kFar : v);
}

// Rounds towards larger values for either sign: 33 gives 64, 64 stays 64 and -33 gives -32.
int RoundUpTo32(int v) { return (v + 31) & ~31; }
// The remainder keeps the sign of v, so this cuts towards zero: 15 gives 8 and -15 gives -8.
int TruncateTo8(int v) { return v - v % 8; }

} // namespace

World::Entity* Zozu::UI_Image::Create(World::EntityHandleBase* handle, UI_Image* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the UI image record is short"));
    zUIImage* image = World::xOGEntityNew<zUIImage>(handle);
    if (!image) return nullptr;
    zUI_Init(image, &record->ui);
    return image;
}

// Images that use the same prototype get the same key.
uint64_t zUIImage::GetSortKey() const { return Record().ImmediateData.immediatePrototypeID.Get(); }

void zUIImage::DoInit() {
    zUI::DoInit();
    linkArray = &Record().EventLinksNew;
}

void zUIImage::DoSetup() {
    customUVCallback = nullptr;
    customUVCallbackData = nullptr;
    brightRenderMode = nullptr;
    textureOverride = {};
    // A second setup (a scene set up again) makes the render data anew.
    ReleaseRenderData();
    cachedImmediateProtoHandle = zRecordHandle("UI image", id, "immediatePrototypeID", Record().ImmediateData.immediatePrototypeID.Get(),
                                               World::kImmediateModelTid, "immediate model");
    // The article's tables are checked against the blob holding the record; without one there is none.
    World::EntityHandleBase* holder = zUIRecordHandle(this);
    // The article and material are still null from the release above, so an image that stops here
    // has nothing to draw.
    if (!cachedImmediateProtoHandle || !holder) return;
    cachedImmediateArticle = World::ImmediateInstanceArticle::BufferCreate(holder, Record().ImmediateData);
    const World::ImmediatePrototypeEntity* prototype = zUIQuadPrototype(cachedImmediateProtoHandle);
    const World::ImmediateGeometryEntity* geometry = cachedImmediateArticle && prototype ? prototype->GetImmediateGeometry(0) : nullptr;
    // Only the first geometry's material is kept; MakeBrightRenderMode derives the bright mode
    // from it.
    material = geometry ? geometry->GetMaterial() : nullptr;
}

void zUIImage::DoReset() {
    zUI::DoReset();
    currentID = 0;
    Detach();
}

void zUIImage::DoResetMotion() {
    zUI::DoResetMotion();
    currentImage = {0.0f, 0.0f};
}

void zUIImage::DoInitMotion() {
    zUI::DoInitMotion();
    // Remembers where the scroll stood when the motion began; DoApplyMotionFrame measures from
    // this point.
    startMovementImage = currentImage;
}

void zUIImage::DoApplyMotionFrame(const zUIMotionFrame* frame) {
    zUI::DoApplyMotionFrame(frame);
    // Frame offsets are added to the start value, not to the previous frame's result. With a start
    // of 0.25 and a frame offset of 0.5 the scroll is 0.75, however many frames came before.
    currentImage = {startMovementImage.offsetU + frame->offsetU, startMovementImage.offsetV + frame->offsetV};
}

void zUIImage::DoExit() { ReleaseRenderData(); }

// May run several times in a row: each pointer and the flag are cleared after use, so a later call
// finds nothing left to give back.
void zUIImage::ReleaseRenderData() {
    World::ImmediateInstanceArticle::BufferDestroy(cachedImmediateArticle);
    cachedImmediateArticle = nullptr;
    material = nullptr;
    // Only a reference that DoRender took is released, and this must happen before the handle is
    // forgotten below.
    if (prototypeActivated && cachedImmediateProtoHandle) cachedImmediateProtoHandle->Release(Util::Referrer{});
    prototypeActivated = false;
    // The handle may go with the scene's packs: only a new setup finds it again.
    cachedImmediateProtoHandle = nullptr;
}

void zUIImage::DoHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    const auto* p = static_cast<const Zozu::EventActionLegacy*>(params);
    switch (event) {
    case kEventUISetImageTexture: {
        // An event without parameters yields id 0.
        const uint64_t textureId = p ? p->paramWidgetAssetID.Get() : 0;
        SetTexture(zRecordHandle("UI image", id, "Set Image Texture's paramWidgetAssetID", textureId, World::kTextureTid, "texture"));
        return;
    }
    case kEventPlayMovie: {
        if (!p) return;
        const auto* bytes = reinterpret_cast<const unsigned char*>(p);
        // The record's id is read as a big-endian 64-bit value 8 bytes into the parameters.
        if (const char* name = MovieNameOfRecord(Shared::LoadBE<uint64_t>(bytes + 8))) PlayMovie(name);
        else OSReport("ui 0x%016llX: Play Movie names no record holding a movie name\n", static_cast<unsigned long long>(id));
        return;
    }
    case kEventAttachUIImage: {
        const auto* bytes = reinterpret_cast<const unsigned char*>(p);
        // The parameters hold the object's id at byte 0 and the bone at byte 8, both big-endian.
        // An id that resolves to no game object gives a null target, which detaches the image.
        World::xOGEntity* target = p ? FindGameObject(Shared::LoadBE<uint64_t>(bytes)) : nullptr;
        AttachTo3D(target, p ? static_cast<int>(Shared::LoadBE<uint32_t>(bytes + 8)) : 0, nullptr);
        return;
    }
    case kEventDetachUIImage:
        // The world offset may stay, because it is read only while attached and AttachTo3D sets it
        // anew.
        attachedTo3D = nullptr;
        attachedHandle = nullptr;
        attachedToBone3D = 0;
        return;
    default: zUI::DoHandleEvent(from, event, params); return;
    }
}

void zUIImage::SetTexture(const World::EntityHandleBase* texture) {
    World::ImmediatePrototypeEntity* prototype = zUIQuadPrototype(cachedImmediateProtoHandle);
    if (!prototype) return;
    textureOverride.Set(prototype, texture);
}

void zUIImage::AttachTo3D(World::xOGEntity* entity, int bone, const xVec3* offset) {
    attachedTo3D = entity;
    // The handle is kept beside the pointer so that AttachedModel can tell when the object has
    // gone.
    attachedHandle = entity ? entity->handle : nullptr;
    attachedToBone3D = bone;
    attachedTo3DWorldOffset = offset ? *offset : xVec3{0.0f, 0.0f, 0.0f};
}

void zUIImage::Detach() {
    attachedTo3D = nullptr;
    attachedHandle = nullptr;
    attachedToBone3D = 0;
    attachedTo3DWorldOffset = {0.0f, 0.0f, 0.0f};
}

World::xOGModel* zUIImage::AttachedModel() {
    if (!attachedTo3D) return nullptr;
    // An object that went away with its handle's last reference must not be read.
    if (attachedHandle && attachedHandle->entity != attachedTo3D) {
        Detach();
        return nullptr;
    }
    return attachedTo3D->ogModel;
}

void zUIImage::FollowAttachedPoint() {
    World::xOGModel* model = AttachedModel();
    if (!model) return;
    // Works on a copy, so fetching a bone's matrix leaves the model's own untouched.
    xMat4x3 m = *xModelMat(model);
    if (attachedToBone3D > 0) xModelGetBoneMatNoScale(&m, model, attachedToBone3D);
    // The offset is added along the world axes and does not turn with the model or bone.
    const xVec3 at{m.pos.x + attachedTo3DWorldOffset.x, m.pos.y + attachedTo3DWorldOffset.y, m.pos.z + attachedTo3DWorldOffset.z};
    xVec2 screen{0.0f, 0.0f};
    // Without a camera (a loading screen between scenes) nothing projects.
    if (!zViewportGetCamera(0) || !zViewportWorldToScreen(0, at, screen)) {
        SetX(0.0f);
        SetY(kUIImageOffScreenY);
        return;
    }
    const Graphics::Viewport* ui = zViewportGetUIViewport(0);
    const float w = ui ? static_cast<float>(ui->rect.w) : 0.0f, h = ui ? static_cast<float>(ui->rect.h) : 0.0f;
    // Scales the projected point by half the viewport: 0.5 on a width of 640 sets X to 160.
    // Without a UI viewport both coordinates become 0.
    SetX(screen.x * 0.5f * w);
    SetY(screen.y * 0.5f * h);
}

void zUIImage::DoUpdate(float dt) {
    FollowAttachedPoint();
    zUI::DoUpdate(dt);
    // Cleared every frame, so a hidden image or one with zero brightness does not keep the last
    // frame's mode.
    brightRenderMode = nullptr;
    if (visible && brighten && current.brightness != 0) MakeBrightRenderMode();
}

void zUIImage::MakeBrightRenderMode() { brightRenderMode = zUIMakeBrightRenderMode(material, current.brightness); }

void zUIImage::DoRender() const {
    if (!cachedImmediateProtoHandle || !World::WorldPrivate::primaryScene) return;
    // The prototype is activated at the first draw that finds it without an entity. One that is
    // already live is used without taking a reference, and prototypeActivated records the
    // difference for ReleaseRenderData.
    if (!cachedImmediateProtoHandle->entity && !prototypeActivated) {
        cachedImmediateProtoHandle->Activate(Util::Referrer{});
        prototypeActivated = cachedImmediateProtoHandle->entity != nullptr;
    }
    World::ImmediatePrototypeEntity* prototype = zUIQuadPrototype(cachedImmediateProtoHandle);
    if (!prototype || !cachedImmediateArticle) return;
    Math::Matrix43 m;
    GetTransform(m);
    // The corners are copied from the record, so scroll and colour are applied to the authored
    // values at each draw and do not add up.
    Zozu::UICorners corners = Record().corners;
    for (Zozu::UIVertex* c : {&corners.upperLeft, &corners.lowerLeft, &corners.lowerRight, &corners.upperRight})
        AdjustCorner(*c, currentImage.offsetU, currentImage.offsetV, current.color);
    // The hook runs after scroll and colour are applied, so it sees the adjusted corners and has
    // the last word on them.
    if (customUVCallback) customUVCallback(customUVCallbackData, corners.upperLeft, corners.lowerLeft, corners.lowerRight, corners.upperRight);
    ImmediateRenderUIImage quad(prototype, false, nullptr, nullptr);
    Graphics::Renderable3D* rend = quad.Build(cachedImmediateArticle, &corners, &m, UIViewportMask);
    if (!rend) return;
    // The texture and render mode are set on the built renderable before it is handed to the
    // scene.
    textureOverride.Apply(rend);
    if (brightRenderMode) rend->SetInstRenderMode(brightRenderMode);
    TraceUIQuad(id, m);
    quad.AddToScene(World::WorldPrivate::primaryScene, rend);
}

// Every path PlayMovie builds reaches the queue whole.
static_assert(Graphics::kMovieDataNameMax >= kMovieNameMax);

void zUIImage::PlayMovie(const char* name) {
    if (!SafeMovieName(name)) {
        OSReport("ui 0x%016llX: movie name '%.*s' refused: empty, longer than %zu characters, or holding a separator or \"..\"\n",
                 static_cast<unsigned long long>(id), static_cast<int>(kUIImageMovieNameMax), name ? name : "", kUIImageMovieNameMax);
        return;
    }
    char path[kMovieNameMax + 1];
    // A video mode other than NTSC or PAL ends here without a message.
    if (!zUIImageMoviePath(path, sizeof path, name)) return;
    const Graphics::D3DRECT dst = zUIImageMovieRect(current.position.data.x, current.position.data.y, current.scale.data.x, current.scale.data.y,
                                                    Graphics::Display::GetScreenWidth(), Graphics::Display::GetScreenHeight());
    const Graphics::D3DRECT src{0, 0, 0, 0};
    Graphics::RenderMovie(&iFMV_Play, path, 0, false, Graphics::eNotSkippable, &src, &dst, 0, nullptr, &TRC::IsSaveSystemBusy);
}

bool zUIImageMoviePath(char* out, size_t size, const char* name) {
    const char* system = gVidMode == VID_NTSC ? "NTSC" : gVidMode == VID_PAL ? "PAL" : nullptr;
    if (!system || !name) return false;
    const int n = std::snprintf(out, size, "FMV\\%s\\%s\\%s", system, xSTGetLocalizationCode(), name);
    // snprintf returns the length the whole path needs, so a result of size or more means it was
    // cut.
    return n > 0 && static_cast<size_t>(n) < size;
}

Graphics::D3DRECT zUIImageMovieRect(float x, float y, float w, float h, int width, int height) {
    // Both axes scale by the screen height alone, which keeps the widget's proportions on a wider
    // screen. The origin is the screen centre, and y is negated because pixel rows count
    // downwards. For a 100 x 100 widget at the origin, with s at 1 on a 640 x 480 screen, the
    // edges 270, 190, 370 and 290 become 288, 192, 368 and 288: a rectangle of 80 x 96.
    const float s = static_cast<float>(height) / kUILayoutHeight;
    const float cx = static_cast<float>(width) / 2.0f, cy = static_cast<float>(height) / 2.0f;
    const int left = RoundUpTo32(Pixel((x - w / 2.0f) * s + cx));
    const int top = RoundUpTo32(Pixel((-y - h / 2.0f) * s + cy));
    int right = TruncateTo8(Pixel((x + w / 2.0f) * s + cx));
    int bottom = TruncateTo8(Pixel((-y + h / 2.0f) * s + cy));
    // A rectangle narrower than the alignment would turn inside out: it is empty instead.
    if (right < left) right = left;
    if (bottom < top) bottom = top;
    return {left, top, right - left, bottom - top};
}

zUIImage* zUIImageFrom(xBase* object) { return xBaseIsA(object, kUIImageTypeIndex) ? static_cast<zUIImage*>(object) : nullptr; }

// The lookup result passes through the same type check, so a name that belongs to another kind of
// object gives null.
zUIImage* zUIImageFind(const char* referenceName) { return zUIImageFrom(zSceneFindEntity(referenceName)); }
