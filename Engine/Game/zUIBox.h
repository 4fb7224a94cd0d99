#pragma once
// The box widget: a resizable frame of nine quads (four corners, four sides and the centre) whose
// borders keep their proportion while the box stretches, each part with its own prototype, UVs and
// texture; sides and centre may repeat their texture in proportion to their length.

#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIQuadLook.h"
#include "Engine/Schema/UIWidget.h"

#include <cstdint>

namespace Graphics {
class Material;
class RenderMode;
} // namespace Graphics

namespace World {
class EntityHandleBase;
class ImmediateInstanceArticle;
} // namespace World

/// Type index of box widgets.
constexpr uint32_t kUIBoxTypeIndex = 196;
/// The parts of a box, in record and drawing order.
enum zUIBoxPart : int { kBoxCornerUL, kBoxCornerUR, kBoxCornerLL, kBoxCornerLR, kBoxSideL, kBoxSideR, kBoxSideT, kBoxSideB, kBoxCenter, kBoxPartCount };

/// Where the nine parts lie in a box of size W x H (grid units from the box's lower-left corner) and
/// how often their textures repeat.
struct zUIBoxLayout {
    struct Part {
        float x0, y0, x1, y1, uScale, vScale;
    };
    Part parts[kBoxPartCount];
};
/// The layout of a box record drawn at W x H. A zero record scale keeps the borders as authored, and
/// a zero repeat length repeats nothing.
zUIBoxLayout zUIBoxLayOut(const Zozu::UI_Box& record, float W, float H);

class zUIBox : public zUI {
public:
    /// A box that goes without its exit still gives its render data back.
    ~zUIBox() override { ReleaseRenderData(); }
    uint64_t GetSortKey() const override { return asset->base.id.Get(); }
    /// Finds every part's prototype and makes its per-instance render data.
    void DoInit() override;
    void DoHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override;
    void DoRender() const override;
    void DoUpdate(float dt) override;
    void DoExit() override;

    /// This frame's bright render mode of a part.
    void MakeBrightRenderMode(int part);
    /// Draws one part over [x0, x1] x [y0, y1] of the box with its UVs scaled by (uScale, vScale).
    void RenderPart(int part, float x0, float y0, float x1, float y1, float uScale, float vScale) const;
    /// The box's record.
    const Zozu::UI_Box& Record() const { return *reinterpret_cast<const Zozu::UI_Box*>(asset); }

    World::EntityHandleBase* cachedImmediateProtoHandle[kBoxPartCount] = {};
    World::ImmediateInstanceArticle* cachedImmediateArticle[kBoxPartCount] = {};
    const Graphics::Material* material[kBoxPartCount] = {};
    zUITextureOverride textureOverride[kBoxPartCount];
    const Graphics::RenderMode* brightRenderMode[kBoxPartCount] = {};

private:
    /// Gives back every part's per-instance data and the prototype references the drawing took, and
    /// forgets the prototypes.
    void ReleaseRenderData();
    mutable bool prototypeActivated[kBoxPartCount] = {};
};
