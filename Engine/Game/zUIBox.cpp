/*
 * Builds a framed box from its record and draws it as nine textured quads. Creation leads to
 * DoInit, which gathers a prototype, an article and a material for each part. DoUpdate then
 * chooses the bright render modes after the base has moved the pose, and DoRender lays the parts
 * out at the current scale and hands them to RenderPart. Arrays indexed by part number link these
 * steps, and a part without a prototype or article is not drawn.
 */
#include "Engine/Game/zUIBox.h"

#include "Engine/Game/ImmediateRenderUIImage.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Schema/EventActionLegacy.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediateInstanceArticle.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <numbers>

namespace {

// Parts are flat: their depth scale only has to be non-zero.
constexpr float kPartDepthScale = 100.0f;
// A part's rotation type counts quarter turns in the screen's plane.
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2.0f;

// a / b, or `otherwise` when b is 0.
float Ratio(float a, float b, float otherwise) { return b != 0.0f ? a / b : otherwise; }

// The axis lengths of the record's transform.
void RecordScale(const Zozu::UI_Box& record, float& rx, float& ry) {
    Math::Matrix43 m;
    float* out = &m.v[0].data.x;
    for (int i = 0; i < 12; ++i) out[i] = record.ui.Transform[i].Get();
    const Math::Vector s = m.GetScale();
    rx = s.GetScalarX();
    ry = s.GetScalarY();
}

} // namespace

// Returns null when the record is too short or no object could be made. zUI_Init gets only the ui
// part, and Record() later casts that pointer back to the whole UI_Box, so ui has to stay the
// record's first member.
World::Entity* Zozu::UI_Box::Create(World::EntityHandleBase* handle, UI_Box* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the UI box record is short"));
    zUIBox* box = World::xOGEntityNew<zUIBox>(handle);
    if (!box) return nullptr;
    zUI_Init(box, &record->ui);
    return box;
}

// Borders grow with the box, keeping their share of the record's own scale. With a border width of
// 10, a record scale of 100 and W = 200, bw is 10 * 200 / 100 = 20, so the horizontal sides run
// from 20 to 180.
zUIBoxLayout zUIBoxLayOut(const Zozu::UI_Box& r, float W, float H) {
    float rx = 0.0f, ry = 0.0f;
    RecordScale(r, rx, ry);
    const float borderW = r.borderWidth.Get(), borderH = r.borderHeight.Get();
    const float bw = Ratio(borderW * W, rx, borderW), bh = Ratio(borderH * H, ry, borderH);
    // With stretching on, the repeat count comes from the record's size and stays fixed while the
    // box is scaled, so the texture stretches with it. Otherwise it follows the drawn length. For
    // the box above at 40 units per UV, that is (100 - 20) / 40 = 2 repeats against (200 - 40) /
    // 40 = 4.
    const bool stretch = r.stretchUVsOnMotionScale != 0;
    const float lh = stretch ? rx - 2.0f * borderW : W - 2.0f * bw;
    const float lv = stretch ? ry - 2.0f * borderH : H - 2.0f * bh;
    const float uS = r.scaleHSideUV ? Ratio(lh, r.widthPerUV.Get(), 1.0f) : 1.0f;
    const float vS = r.scaleVSideUV ? Ratio(lv, r.heightPerUV.Get(), 1.0f) : 1.0f;
    const float uC = r.scaleCenterUV ? Ratio(lh, r.centerWidthPerUV.Get(), 1.0f) : 1.0f;
    const float vC = r.scaleCenterUV ? Ratio(lv, r.centerHeightPerUV.Get(), 1.0f) : 1.0f;
    zUIBoxLayout l{};
    l.parts[kBoxCornerUL] = {0.0f, 0.0f, bw, bh, 1.0f, 1.0f};
    l.parts[kBoxCornerUR] = {W - bw, 0.0f, W, bh, 1.0f, 1.0f};
    l.parts[kBoxCornerLL] = {0.0f, H - bh, bw, H, 1.0f, 1.0f};
    l.parts[kBoxCornerLR] = {W - bw, H - bh, W, H, 1.0f, 1.0f};
    l.parts[kBoxSideL] = {0.0f, bh, bw, H - bh, 1.0f, vS};
    l.parts[kBoxSideR] = {W - bw, bh, W, H - bh, 1.0f, vS};
    l.parts[kBoxSideT] = {bw, 0.0f, W - bw, bh, uS, 1.0f};
    l.parts[kBoxSideB] = {bw, H - bh, W - bw, H, uS, 1.0f};
    l.parts[kBoxCenter] = {bw, bh, W - bw, H - bh, uC, vC};
    return l;
}

void zUIBox::DoInit() {
    zUI::DoInit();
    const World::EntityManager* manager = World::GetEntityManager();
    // The articles' tables are checked against the blob holding the record; without one there are none.
    World::EntityHandleBase* holder = zUIRecordHandle(this);
    for (int i = 0; i < kBoxPartCount; ++i) {
        brightRenderMode[i] = nullptr;
        textureOverride[i] = {};
        const Zozu::BoxPart& part = Record().Part(i);
        World::EntityHandleBase* proto = manager ? manager->FindHandle(part.ImmediateData.immediatePrototypeID.Get()) : nullptr;
        // Only an immediate model may fill the slot; for another type or an unknown id it stays
        // null and the part is skipped.
        cachedImmediateProtoHandle[i] = proto && proto->typeID == World::kImmediateModelTid ? proto : nullptr;
        if (!cachedImmediateProtoHandle[i] || !holder) continue;
        cachedImmediateArticle[i] = World::ImmediateInstanceArticle::BufferCreate(holder, part.ImmediateData);
        const World::ImmediatePrototypeEntity* prototype = zUIQuadPrototype(cachedImmediateProtoHandle[i]);
        const World::ImmediateGeometryEntity* geometry = cachedImmediateArticle[i] && prototype ? prototype->GetImmediateGeometry(0) : nullptr;
        material[i] = geometry ? geometry->GetMaterial() : nullptr;
    }
    linkArray = &Record().EventLinksNew;
}

void zUIBox::DoExit() {
    ReleaseRenderData();
    zUI::DoExit();
}

// Can run from DoExit and again from the destructor, so each slot is nulled once it is given back.
// Release is owed only where RenderPart's own Activate brought the entity up, and the handle is
// cleared last because that release still needs it.
void zUIBox::ReleaseRenderData() {
    for (int i = 0; i < kBoxPartCount; ++i) {
        World::ImmediateInstanceArticle::BufferDestroy(cachedImmediateArticle[i]);
        cachedImmediateArticle[i] = nullptr;
        material[i] = nullptr;
        if (prototypeActivated[i] && cachedImmediateProtoHandle[i]) cachedImmediateProtoHandle[i]->Release(Util::Referrer{});
        prototypeActivated[i] = false;
        cachedImmediateProtoHandle[i] = nullptr;
    }
}

void zUIBox::DoHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    if (event != kEventUISetImageTexture) {
        zUI::DoHandleEvent(from, event, params);
        return;
    }
    const auto* p = static_cast<const Zozu::EventActionLegacy*>(params);
    const float which = p ? p->param0.Get() : 0.0f;
    // A part number outside the nine (or not a number) names no part.
    if (!(which > -1.0f && which < static_cast<float>(kBoxPartCount))) return;
    // Truncation goes toward zero, which is why the test admits values above -1: -0.5 still names
    // part 0, and 8.9 names part 8.
    const int part = static_cast<int>(which);
    const World::EntityManager* manager = World::GetEntityManager();
    const uint64_t id = p ? p->paramWidgetAssetID.Get() : 0;
    const World::EntityHandleBase* texture = id && manager ? manager->FindHandle(id) : nullptr;
    if (World::ImmediatePrototypeEntity* prototype = zUIQuadPrototype(cachedImmediateProtoHandle[part]))
        textureOverride[part].Set(prototype, texture && texture->typeID == World::kTextureTid ? texture : nullptr);
}

void zUIBox::MakeBrightRenderMode(int part) { brightRenderMode[part] = zUIMakeBrightRenderMode(material[part], current.brightness); }

void zUIBox::DoUpdate(float dt) {
    // The base runs first because it may advance a motion that changes the brightness. Each slot
    // is then cleared, so that last frame's mode is not applied to a box that is no longer bright.
    zUI::DoUpdate(dt);
    for (int i = 0; i < kBoxPartCount; ++i) {
        brightRenderMode[i] = nullptr;
        if (visible && brighten && current.brightness != 0) MakeBrightRenderMode(i);
    }
}

void zUIBox::DoRender() const {
    if (!World::WorldPrivate::primaryScene) return;
    const zUIBoxLayout layout = zUIBoxLayOut(Record(), current.scale.data.x, current.scale.data.y);
    for (int i = 0; i < kBoxPartCount; ++i) {
        const zUIBoxLayout::Part& p = layout.parts[i];
        RenderPart(i, p.x0, p.y0, p.x1, p.y1, p.uScale, p.vScale);
    }
}

void zUIBox::RenderPart(int part, float x0, float y0, float x1, float y1, float uScale, float vScale) const {
    const Zozu::BoxPart& r = Record().Part(part);
    World::EntityHandleBase* protoHandle = cachedImmediateProtoHandle[part];
    if (!r.enabled || !protoHandle) return;
    // Activates the prototype at the first draw if nothing else has brought it up. If no entity
    // appears, the flag stays false and the next draw tries again.
    if (!protoHandle->entity && !prototypeActivated[part]) {
        protoHandle->Activate(Util::Referrer{});
        prototypeActivated[part] = protoHandle->entity != nullptr;
    }
    World::ImmediatePrototypeEntity* prototype = zUIQuadPrototype(protoHandle);
    if (!prototype || !cachedImmediateArticle[part]) return;
    const float W = current.scale.data.x, H = current.scale.data.y;
    const float w = x1 - x0, h = y1 - y0;
    // Moves the origin from the box's corner to its centre, about which the box turns. With W =
    // 200, a part from 0 to 20 gets px = 0 + 10 - 100 = -90.
    const float px = x0 + w / 2.0f - W / 2.0f, py = y0 + h / 2.0f - H / 2.0f;
    const Math::Vector4& a = current.rotation;
    // The mask keeps the count between 0 and 3, so a value of 5 gives one quarter turn.
    const float turn = static_cast<float>(r.rotation.Get() & 3u) * kQuarterTurn;
    Math::Matrix43 m;
    m.MakeEulerInternal(a.data.y, a.data.x, a.data.z + turn);
    // The part's size, then its place in the box turned with the box about the box's origin.
    const float place[3] = {px, py, 0.0f};
    const float size[3] = {w, h, kPartDepthScale};
    float at[3];
    // The offset is read from the bare rotation before the columns take the part's size; in the
    // other order it would be multiplied by that size too.
    for (int row = 0; row < 3; ++row) {
        Math::Vector4& v = m.v[row];
        at[row] = v.data.x * place[0] + v.data.y * place[1];
        v.data.x *= size[0];
        v.data.y *= size[1];
        v.data.z *= size[2];
    }
    m.SetPos(current.position.data.x + at[0], current.position.data.y + at[1], current.position.data.z);
    const uint32_t color = uint32_t{current.color.r} << 24 | uint32_t{current.color.g} << 16 | uint32_t{current.color.b} << 8 | current.color.a;
    Zozu::UICorners corners;
    // The record numbers its corners 1 to 4 as lower left, lower right, upper left, upper right.
    // Each coordinate is multiplied, so u = 1 with a uScale of 4 becomes 4.
    corners.upperLeft = {r.u3.Get() * uScale, r.v3.Get() * vScale, color};
    corners.lowerLeft = {r.u1.Get() * uScale, r.v1.Get() * vScale, color};
    corners.lowerRight = {r.u2.Get() * uScale, r.v2.Get() * vScale, color};
    corners.upperRight = {r.u4.Get() * uScale, r.v4.Get() * vScale, color};
    ImmediateRenderUIImage quad(prototype, false, nullptr, nullptr);
    Graphics::Renderable3D* rend = quad.Build(cachedImmediateArticle[part], &corners, &m, UIViewportMask);
    if (!rend) return;
    // The override and the bright mode change the built renderable, so both go on before it is
    // handed to the scene.
    textureOverride[part].Apply(rend);
    if (brightRenderMode[part]) rend->SetInstRenderMode(brightRenderMode[part]);
    TraceUIQuad(id, m);
    quad.AddToScene(World::WorldPrivate::primaryScene, rend);
}
