#pragma once
// A model's instance of a skinned mesh. Its skeleton hands it the joint matrices, morph weights
// and virtual bones; drawn on the processor it reads this frame's skinned stream from the build
// memory, drawn on the graphics hardware it loads its joints palette by palette.

#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Math/Matrix.h"

#include <cstdint>

namespace Graphics {

class Renderable;
class StateOpTable;
class Viewport;

constexpr NodeTypeEnum T_SkinGeometry = static_cast<NodeTypeEnum>(16);

/// A virtual bone: the weighted sum of two joint matrices (weights in 1/256).
struct WiiSkinVBone {
    uint8_t srcBone[2];
    uint8_t srcWeight[2];
};
static_assert(sizeof(WiiSkinVBone) == 4);

/// What the matrix-palette draw needs of the renderable, the view and the shader's first state
/// operation.
struct SkinDrawView {
    Math::Matrix43 object;      ///< W: the renderable's object matrix
    Math::Matrix43 invCamera;   ///< V: the viewport's inverse camera matrix
    Math::Vector4 recipScale;   ///< the renderable's reciprocal axis lengths
    bool shadowCaster = false;  ///< the state operation's matrix source is the shadow caster's
    Math::Matrix43 castMatrix;  ///< K: the cast shadow bucket's matrix (caster only)
    bool shadowReceiver = false; ///< the state operation receives a projected shadow
    Math::Matrix43 receiveMatrix; ///< Rc: the received shadow bucket's matrix (receiver only)
};

class SkinGeometry : public Geometry {
public:
    SkinGeometry() { type = T_SkinGeometry; }
    bool IsDynamic() const override { return true; }
    /// Installs the builder's display lists and static streams; the skinned stream's slot is filled
    /// every frame.
    void RenderAttach() override;

    /// Whether its builder has joint-space bound spheres to compute bounds from (else the bounds
    /// would hold nothing and the geometry would be culled everywhere).
    bool HasBoundSpheres() const;
    /// The skinned bound sphere and box under `world`, from the builder's joint-space bound spheres
    /// (bind pose before the skeleton has run). `scratch` takes one sphere per bound sphere (an
    /// asset has at most 255, so `scratchCount` of that many always suffices).
    void ComputeBounds(Math::Vector4& sphereOut, BroadBound& boxOut, const Math::Matrix43& world, Math::Vector4* scratch, int scratchCount) const;
    /// Draws display list 0 palette by palette, loading each palette's position, texture and normal
    /// matrices. Nothing is drawn (with a report) when a palette names a matrix past the joints and
    /// virtual bones.
    void WiiSkinRenderGPU(const SkinDrawView& view) const;

    VertexBuffer posBuffer{};          ///< this frame's skinned stream
    void* posMem = nullptr;            ///< the same memory; null when none was had this frame
    uint16_t wiiPaletteCount = 0;
    const void* wiiPaletteList = nullptr; ///< palette records, 8 bytes each
    int jointCount = 0;
};

/// The generic shader's matrix-palette draw of a renderable whose geometry is a skinned geometry
/// (anything else is not drawn): its object matrix, the viewport's camera and the shader's first
/// state operation make the draw's view; a shadow caster or receiver is placed by its renderable's
/// shadow bucket, and is not drawn without one.
void WiiSkinRenderGPU(const Renderable* rend, const Viewport& viewport, const StateOpTable& shaderTable);

/// The largest axis length of m (its squared length at least 1e-12).
float WiiFastBoundMaxScale(const Math::Matrix33& m);
/// Places `count` joint-space spheres by their joints and `world`, into outSpheres, and the box
/// around them (lower 1e38 and upper -1e38 for none).
void WiiFastBoundBox(Math::Vector& upper, Math::Vector& lower, Math::Vector4* outSpheres, const Math::Matrix43* joints, const Math::Matrix43& world,
                     float scale, const Math::Vector4* spheres, const unsigned char* boneIndices, int count);
/// The radius around `centre` holding every sphere; 0 for none.
float WiiFastBoundRadius(const Math::Vector& centre, const Math::Vector4* spheres, int count);
/// mats[jointCount + v] = the weighted sum of virtual bone v's two joints.
void WiiSkinCalcVBone(Math::Matrix43* mats, const WiiSkinVBone* vbones, int vboneCount, int jointCount);
/// dst[i] = m x src[i] over the 3x3 parts, translation 0.
void WiiMTXConcatArray33(Math::Matrix33* dst, const Math::Matrix33* src, const Math::Matrix33& m, int count);

} // namespace Graphics
