#pragma once
// A generic shader's state-operation tables and the one pipe state they drive: per draw it collects
// the shader's feature flags, the textures and colours of the three parameter exposures, and from
// them keeps the pipe configuration, vertex descriptor and light-kit lights current, reprogramming
// each only when what decides it changed.

#include "Platform/Console/GX/GXTypes.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/StateOp.h"

#include <cstdint>

namespace Graphics {

class Geometry;
class Renderable;
class Renderable3D;
class Viewport;
struct LightKitData;

/// The texture maps of each role.
enum WiiTexMap : uint8_t {
    MAP_DIFFUSE = 0,
    MAP_DIFFUSE_SECOND = 1,
    MAP_LIGHTMAP = 2,
    MAP_LIGHTMAP_SECOND = 3,
    MAP_ENV = 4,
    MAP_ENV_BACK = 5,
    MAP_GLOW = 6,
    MAP_KIT_LOOKUP = 7,
};

class StateOpTable {
public:
    /// The pipe state of the draw in progress.
    class WiiPipeState {
    public:
        /// Kit value meaning "no kit's lights are loaded".
        static const LightKitData* const kNoKit;

        /// Starts a shader's draw: defaults, a forced reconfiguration, nothing cached.
        void ApplyShader(uint32_t shaderFlags, uint32_t uvMapping);
        /// Makes the pipe match the configuration (rebuilt when dirty) and loads the geometry's vertex
        /// descriptor.
        void Configure(const Viewport& viewport, const Geometry* geom);
        /// Loads the geometry's vertex descriptor and arrays, unless it is the one loaded.
        void UpdateGeom(const Geometry* geom);

        uint32_t flags = 0;
        const float* CLR = nullptr; ///< colour multiplier (4)
        const float* ALM = nullptr; ///< alpha multipliers (4)
        const float* EMS = nullptr; ///< colour scale, environment intensity
        const float* AMB = nullptr; ///< ambient scale (3)
        float TBF = 0.0f;           ///< texture blend factor
        float litMul = 0.5f;
        int8_t oldDiffuseType = -1;
        int8_t oldLightMapCount = -1;
        int8_t oldEnvCount = -1;
        int8_t configDirty = 0;
        uint32_t uvMapping = 0;
        const Geometry* curGeom = nullptr;
        /// The display's fixed lookup textures.
        const GXTexObj* unitLookup = &s_unitLookupTexObj;
        const GXTexObj* stepLookup = &s_stepLookupTexObj;
        const LightKitData* kit_last = kNoKit;
        uint16_t kit_cur_light = 1;
        uint16_t kit_light_mask = 0;
        /// Times the texture generators and stages were programmed (statistics for the frame line
        /// and tests).
        int configurations = 0;
    };

    static constexpr float CLR_def[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr float ALM_def[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    static constexpr float EMS_def[2] = {1.0f, 0.0f};
    static constexpr float AMB_def[3] = {1.0f, 1.0f, 1.0f};
    static constexpr float TBF_DEFAULT = 0.0f;

    static WiiPipeState wiiPipeState;

    /// The first record as a record of type R; null when the table is shorter than one (bad data).
    template <typename R>
    const R* First() const {
        return states && stateSize >= static_cast<int>(sizeof(R)) ? static_cast<const R*>(states) : nullptr;
    }

    /// Forgets the cached values of the mutable records. A record whose size is 0, shorter than its
    /// header or past the table's end ends the walk with a report.
    void MutableInit() const;

    /// Binds the textures and colour sources one exposure names (`count` positions in `offsets`, the
    /// byte offsets of the exposure's parameters in `block`).
    static void ApplyMaterialOverrides(const World::Wii_MaterialSettings& mat, const Effect::ParamData* block, const uint16_t* offsets, int count);
    /// Everything per renderable before its draw call; called on the renderable table. False: the
    /// renderable must not be drawn (a shadow caster outside any shadow bucket).
    bool ApplyRenderable(const Effect::ParamData* block, const uint16_t* offsets, int count, const Renderable* rend, const Viewport& viewport,
                         const StateOpTable& shaderTable) const;

    void* states = nullptr;
    int stateSize = 0;
};

/// Saturating conversions to 8 bits a channel (fraction dropped, NaN as 0).
void WiiClampRGBA(GXColor& out, float r, float g, float b, float a);
/// (i, i, i, a).
void WiiClampIA(GXColor& out, float i, float a);

/// The environment mode a texture of `objectCount` images and `textureType` selects: 2 for a
/// dual-paraboloid pair, else 1.
int WiiEnvMode(int textureType, int objectCount);

} // namespace Graphics
