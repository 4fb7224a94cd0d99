// The texture tag: a picture standing on the baseline, sized in font units, screen units or the
// texture's own pixels, turned and cut from its texture, drawn as a UI quad where its jot lies. Each
// tag holds a reference on its texture and on the quad's prototype until its layout lets go.
#include "Engine/Core/x/xTextBoxTagArgs.h"
#include "Engine/Core/x/xTextBoxTagText.h"
#include "Engine/Game/ImmediateRenderUIImage.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIQuadLook.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/UI/FontModule.h"
#include "Source/Engine/Util/ReferenceCounter.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/TextureResourceEntity.h"
#include "Source/Engine/World/WorldPrivate.h"

#include <cmath>

namespace xTextBoxTags {

namespace {

/// What a texture jot keeps: its handles as engine addresses (0 when none), its turn, the part of
/// the texture shown and where it goes from the jot's position.
struct TexContext {
    uint32_t texture;
    uint32_t prototype;
    float cosRot;
    float sinRot;
    basic_rect src;
    basic_rect dst;
};
static_assert(sizeof(TexContext) == 48, "a texture jot's context is 48 bytes");

World::EntityHandleBase* HandleAt(uint32_t address) { return static_cast<World::EntityHandleBase*>(Console::HostPointerOf(address)); }

/// A reference on the id's handle when it is of the type and its entity can be made; null otherwise.
World::EntityHandleBase* Take(uint64_t id, uint32_t type) {
    const World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* h = id && manager ? manager->FindHandle(id) : nullptr;
    if (!h || h->typeID != type) return nullptr;
    h->Activate(Util::Referrer{});
    if (h->entity) return h;
    // A refused activation took nothing, but one that counted without an entity gives its count back.
    h->Release(Util::Referrer{});
    return nullptr;
}

void Give(uint32_t address) {
    if (World::EntityHandleBase* h = HandleAt(address)) h->Release(Util::Referrer{});
}

const Graphics::Texture* TextureOf(const World::EntityHandleBase* h) {
    return h ? static_cast<const World::TextureResourceEntity*>(h->entity)->GetTexture() : nullptr;
}

struct Scale {
    float x, y;
};

/// Screen fractions per scale unit. A mode measured by the texture falls back to the font's size
/// when there is no texture or it has no size.
Scale ScaleOf(uint32_t mode, float fw, float fh, const Graphics::Texture* texture) {
    const float w = texture ? static_cast<float>(texture->width) : 0.0f;
    const float h = texture ? static_cast<float>(texture->height) : 0.0f;
    const bool sized = w > 0.0f && h > 0.0f;
    switch (mode) {
    case SCALE_SCREEN: return {1.0f, 1.0f};
    case SCALE_SIZE: return sized ? Scale{w / kUILayoutWidth, h / kUILayoutHeight} : Scale{fw, fh};
    case SCALE_FONT_WIDTH: return sized ? Scale{fw / kUILayoutWidth, fw * h / (kUILayoutHeight * w)} : Scale{fw, fh};
    case SCALE_FONT_HEIGHT: return sized ? Scale{fh * w / (kUILayoutWidth * h), fh / kUILayoutHeight} : Scale{fw, fh};
    case SCALE_SCREEN_WIDTH: return sized ? Scale{1.0f, kUILayoutWidth * h / w} : Scale{fw, fh};
    case SCALE_SCREEN_HEIGHT: return sized ? Scale{kUILayoutHeight * w / h, 1.0f} : Scale{fw, fh};
    default: return {fw, fh};
    }
}

basic_rect Scaled(const basic_rect& r, const Scale& s) { return basic_rect{r.x * s.x, r.y * s.y, r.w * s.x, r.h * s.y}; }

Zozu::UIVertex Corner(float u, float v, uint32_t color) {
    Zozu::UIVertex c;
    c.uCoordinate = u;
    c.vCoordinate = v;
    c.color = color;
    return c;
}

void RenderTex(const jot& j, const xtextbox& box, float x, float y) {
    const auto* c = static_cast<const TexContext*>(j.context);
    World::EntityHandleBase* texture = c ? HandleAt(c->texture) : nullptr;
    World::ImmediatePrototypeEntity* prototype = texture ? zUIQuadPrototype(HandleAt(c->prototype)) : nullptr;
    if (!prototype || !texture->entity || !World::WorldPrivate::primaryScene) return;
    zUITextureOverride look;
    look.Set(prototype, texture);
    const float cx = x + c->dst.x + c->dst.w / 2.0f;
    const float cy = y + c->dst.y + c->dst.h / 2.0f;
    const float wd = kUILayoutWidth * c->dst.w;
    const float hd = kUILayoutHeight * c->dst.h;
    Math::Matrix43 m = Math::_matIdentity;
    m.v[0].data.x = wd * c->cosRot;
    m.v[0].data.y = -wd * c->sinRot;
    m.v[1].data.x = hd * c->sinRot;
    m.v[1].data.y = hd * c->cosRot;
    m.SetPos(kUILayoutWidth * (cx - 0.5f), kUILayoutHeight * (0.5f - cy), box.draw_depth);
    const basic_rect& s = c->src;
    const uint32_t color = xColorToU32(box.font.color);
    const Zozu::UICorners corners{Corner(s.x, s.y + s.h, color), Corner(s.x, s.y, color), Corner(s.x + s.w, s.y, color),
                                  Corner(s.x + s.w, s.y + s.h, color)};
    ImmediateRenderUIImage quad(prototype, false, nullptr, nullptr);
    Graphics::Renderable3D* rend = quad.Build(nullptr, &corners, &m, Graphics::VISIBILITY_MASK_UI);
    if (!rend) return;
    look.Apply(rend);
    TraceUIQuad(texture->blobUID, m);
    quad.AddToScene(World::WorldPrivate::primaryScene, rend);
}

constexpr xtextbox::callback kTexCb{&RenderTex, nullptr, nullptr};

} // namespace

void parse_tag_tex(jot& j, const xtextbox& working, const xtextbox&, const split_tag& t) {
    def_tex_args = kDefaultTexArgs;
    load_tex_args(def_tex_args, t.tag);
    const tex_args& a = def_tex_args;
    auto* context = static_cast<TexContext*>(const_cast<void*>(j.context));
    // A jot with no place for its context could not give references back, so it takes none.
    World::EntityHandleBase* texture = context ? Take(a.textureID, World::kTextureTid) : nullptr;
    World::EntityHandleBase* prototype = texture ? Take(UI::FontModule::prototypeID, World::kImmediateModelTid) : nullptr;
    const Scale s = ScaleOf(a.scale, working.font.width, working.font.height, TextureOf(texture));
    if (context) {
        *context = TexContext{Console::EngineAddressOf(texture), Console::EngineAddressOf(prototype), std::cos(a.rot), std::sin(a.rot), a.src,
                              Scaled(a.dst, s)};
        j.context_size = sizeof(TexContext);
    }
    j.flag[0] = 0;
    j.flag[1] = 0;
    j.bounds = Scaled(basic_rect{0.0f, -a.off.y, a.off.x, a.off.y}, s);
    j.cb = &kTexCb;
}

void reset_tag_tex(jot&, const xtextbox&, const xtextbox&, const split_tag&) { def_tex_args = kDefaultTexArgs; }

void release_tag_references(const jot& j) {
    if (j.cb != &kTexCb || !j.context || j.context_size < sizeof(TexContext)) return;
    const auto* c = static_cast<const TexContext*>(j.context);
    Give(c->texture);
    Give(c->prototype);
}

} // namespace xTextBoxTags
