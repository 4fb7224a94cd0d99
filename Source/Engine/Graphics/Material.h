#pragma once
// A material: the effect it is drawn with, its render mode (or none), its material-level parameter
// block, its depth bias and flags. While attached it is listed in the material depot, which gives
// each of its passes a bucket of the global draw order.

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Node.h"

#include <cstdint>

namespace Graphics {

class RenderMode;

/// One pass of a material: where it falls in the draw order and how its bucket is ordered.
struct PassInfo {
    /// How the entries of one bucket are ordered.
    enum SortMethod : uint8_t { SORT_None = 0, SORT_Occluder = 1, SORT_Transparent = 2, SORT_UI = 3 };

    uint16_t bucket;       ///< global draw order, from 1
    uint8_t sortMethod;    ///< a SortMethod
    uint8_t passIndex;     ///< the pass's index within its feature
    uint32_t shaderRefKey; ///< the key of the shader reference that draws it
};
static_assert(sizeof(PassInfo) == 8);

/// A material's pass table in the depot: a header followed by `numPasses` PassInfo records, one
/// per record of its effect's pass list.
struct MaterialLookup {
    uint8_t numPasses;
    uint8_t shadowMapPass;
    uint8_t stencilShadowPass;
    uint8_t pad;

    PassInfo* Passes() { return reinterpret_cast<PassInfo*>(this + 1); }
    const PassInfo* Passes() const { return reinterpret_cast<const PassInfo*>(this + 1); }
};
static_assert(sizeof(MaterialLookup) == 4);

class Material : public Node {
public:
    /// Flag: the material is lit by a light kit.
    static constexpr uint16_t kFlagLit = 0x0001;
    /// Flag: its renderables receive projected shadows.
    static constexpr uint16_t kFlagReceivesShadows = 0x0002;

    Material() { type = T_Material; }

    /// Lists the material in the material depot (once) and makes the depot refresh.
    void RenderAttach() override;
    /// Takes it out of the depot's list and makes the depot refresh.
    void RenderDetach() override;

    uint16_t GetMaterialFlags() const { return materialFlags; }

    DepotLink<Material> listNode;
    /// Its pass table, written by the depot's refresh; null before one (or after a refused one).
    MaterialLookup* matLookup = nullptr;
    /// 1 when its renderables skip the depth-first stage; written by the depot's refresh.
    uint8_t skipDepthFirst = 0;
    uint16_t materialFlags = 0;
    const Effect* effect = nullptr;
    const RenderMode* renderMode = nullptr;
    Effect::ParamData* paramData = nullptr;
    float depthBias = 0.0f;
};

} // namespace Graphics
