#pragma once
// The builder of a skinned mesh: made once per skinned geometry asset, it makes each model's
// SkinGeometry and, every frame such a geometry is drawn on the processor, blends its morph
// targets and skins its vertices into the frame's build memory.

#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/SkinTransform.h"

#include <cstdint>

namespace Graphics {

class SkinBuilder : public Builder {
public:
    /// What only skinned geometry has.
    struct Skin {
        int usedBufferCount = 0;
        int jointCount = 0;
        const void* positionInput = nullptr;
        uint32_t positionInputSize = 0;
        /// -1: matrix-palette skinning on the graphics hardware; 0: positions; 1: positions and
        /// normals; 2, 3: positions, normals and tangents, on the processor.
        int8_t dynConfig = 0;
        /// Entry 0: the geometry's vertex-buffer slot of the skinned stream; entry 4 + j: the slot of
        /// static stream j (0xFF: none).
        const unsigned char* bufferMap = nullptr;
        const unsigned char* sections = nullptr; ///< SkinSection records
        int sectionCount = 0;
        const void* morphList = nullptr; ///< morph target records, 16 bytes each
        int morphCount = 0;
        const void* animBoundSphereData = nullptr;    ///< bound spheres in joint space, 4 big-endian floats each
        const void* animBoundBoneIndexData = nullptr; ///< the joint of each bound sphere
        int animBoundDataCount = 0;
        int wiiPaletteCount = 0;
        const void* wiiPaletteList = nullptr;
    };

    SkinBuilder() { type = T_SkinBuilder; }
    /// Takes the mesh and vets its skinning input once; a mesh whose input the transforms could
    /// not walk safely is reported and never skinned on the processor (its geometries get no stream).
    void Create(const Common& c, int vertices, const Skin& s);
    void SetStaticBuffers(const void* const* indexLists, const uint32_t* indexSizes, int indexListCount, const void* const* staticVertexLists,
                          const uint32_t* staticSizes, int staticCount);

    int GetCreateGeometrySize(int& align) const override;
    Geometry* CreateGeometry(Memory::StackAllocator& a) override;
    /// Reserves this frame's output in the build memory, blends the morph targets into a copy of the
    /// input on the thread's stack arena and skins it (identity transforms before the skeleton has
    /// run). With the build memory exhausted the geometry gets no stream this frame and is not drawn.
    void Build(Geometry* g, void*) override;
    /// Points the geometry's skinned-stream slot at this frame's output.
    void HackCompleteBuild(Geometry* g) override;

    const SkinSection* Sections() const { return reinterpret_cast<const SkinSection*>(skin.sections); }
    /// Bytes one geometry's output takes in the build memory.
    int OutputBytes() const;

    Skin skin;
    /// Whether the input passed the check: only then do Build and the palette draw read it.
    bool skinInputSound = false;
    const void* const* indexData = nullptr;
    const uint32_t* indexSizes = nullptr;
    int indexListCount = 0;
    const void* const* staticData = nullptr;
    const uint32_t* staticSizes = nullptr;
    int staticCount = 0;
};

} // namespace Graphics
