/*
 * Turns the names in an effect's tables into indices and byte offsets once, so that later users
 * need no string search. Create stores the tables and runs both resolvers; apart from the three
 * table headers it keeps the caller's pointers, so references, formats and techniques must outlive
 * the effect. Attaching and detaching pass the effect to the material depot. The two geometry
 * context methods form a pair: the first measures a block and the second fills it by the same
 * layout steps.
 */
#include "Source/Engine/Graphics/Effect.h"

#include "Source/Engine/Graphics/GenericShader.h"
#include "Source/Engine/Graphics/MaterialDepot.h"

#include <cstdint>
#include <cstring>

namespace Graphics {

const char* const Effect::standardTechniqueNames[STD_TECH_Count] = {"wireframe", "shadow_cast", "shadow_receive", "decal_receive", "wii"};

namespace {

constexpr RenderStage kStandardStagesFirst[] = {RENDER_STAGE_DEPTH_FIRST, RENDER_STAGE_COLOR};
// Used only when the shorter list above meets no pass at all, as with a technique that draws in
// the shadow stages alone.
constexpr RenderStage kStandardStagesAll[] = {RENDER_STAGE_DEPTH_FIRST, RENDER_STAGE_SHADOW_MAP, RENDER_STAGE_STENCIL_SHADOW, RENDER_STAGE_COLOR};

// Narrows `shader` to the one shader index that draws every pass of the technique in the stages;
// false when a level of detail offers a choice of features, a feature takes more than one pass, or
// two passes use different shader references.
template <size_t N>
bool OneShaderDrawsStandardTechnique(const Effect& fx, const Effect::Technique& tech, const RenderStage (&stages)[N], uint8_t& shader) {
    // `shader` is both input and output: it keeps the index found so far across stages and levels,
    // so each later pass is checked against it.
    for (RenderStage s : stages) {
        if (!(tech.renderStageFlags & (1u << s)) || !tech.stageLods[s]) continue;
        // `lodMax` is the highest level, not a count: a value of 1 visits levels 0 and 1.
        for (int k = 0; k <= tech.lodMax; ++k) {
            const Effect::Lod& lod = tech.stageLods[s][k];
            if (lod.featureCount > 1) return false;
            for (int f = 0; f < lod.featureCount; ++f) {
                const Effect::Feature& feature = lod.features[f];
                if (feature.passCount > 1) return false;
                if (feature.passCount < 1) continue;
                // Passes point into `shaderList`, so the pointer difference is the reference's
                // index. Index 255 is refused along with larger ones because it is the value of
                // kNoShader, which leaves 0 to 254.
                const long index = feature.passes[0] - fx.shaderList;
                if (index < 0 || index >= Effect::kNoShader) return false;
                if (shader != Effect::kNoShader && shader != index) return false;
                shader = static_cast<uint8_t>(index);
            }
        }
    }
    // True is also the result when no pass was found; `shader` is then still kNoShader, and the
    // caller has to test for that.
    return true;
}

} // namespace

void Effect::Create(ShaderRef* refs, int refCount, const ParamTable (&tables)[PARAM_LevelCount], const Technique* techniques, int techniqueCount, uint16_t flags) {
    shaderList = refs;
    shaderListSize = refCount;
    for (int i = 0; i < PARAM_LevelCount; ++i) params[i] = tables[i];
    techs = techniques;
    techCount = techniqueCount;
    effectFlags = flags;
    shaders = refCount > 0 ? refs[0].shader : nullptr;
    // The resolvers read `techs`, `shaderList` and `params`, so they run after these are stored. A
    // second Create resolves everything anew.
    ResolveStandardTechniques();
    ResolveStandardParams();
}

void Effect::ResolveStandardTechniques() {
    for (int i = 0; i < STD_TECH_Count; ++i) {
        const int index = FindTechnique(standardTechniqueNames[i]);
        // The index is kept in a signed byte, so a technique found beyond position 127 counts as
        // missing.
        standardTechIndices[i] = static_cast<int8_t>(index < 0 || index > INT8_MAX ? kNoTechnique : index);
        standardTechShaders[i] = kNoShader;
        if (standardTechIndices[i] == kNoTechnique) continue;
        const Technique& tech = techs[index];
        uint8_t shader = kNoShader;
        bool single = OneShaderDrawsStandardTechnique(*this, tech, kStandardStagesFirst, shader);
        if (single && shader == kNoShader) single = OneShaderDrawsStandardTechnique(*this, tech, kStandardStagesAll, shader);
        // On failure `shader` may hold a partial answer: if the depth-first pass uses reference 2
        // and the colour pass reference 5, it is 2 when the search gives up. It is therefore
        // dropped unless `single` holds.
        standardTechShaders[i] = single ? shader : kNoShader;
    }
}

void Effect::ResolveStandardParams() {
    colorMulHandle = FindParam(PARAM_Renderable, "colorMultiplier");
    alphaMulHandle = FindParam(PARAM_Renderable, "alphaMultiplier");
    outlineColorHandle = FindParam(PARAM_Renderable, "outlineColor");
    textureBlendFactorHandle = FindParam(PARAM_Renderable, "textureBlendFactor");
    textureBlendTextureHandle = FindParam(PARAM_Renderable, "diffuseMap1");
    textureBlendSpecularHandle = FindParam(PARAM_Renderable, "specularMap1");
    // The maps may sit at any level; the first level that has one is where it is read.
    diffuseMapHandle = lightMapHandle = kNoHandle;
    // Levels are tried in the order material, geometry, renderable. With "diffuseMap" in both the
    // geometry and renderable tables, the handle is the geometry offset and the exposure 1. When
    // no level has the map its exposure keeps its previous value, so test the handle before using
    // it.
    for (int x = PARAM_Material; x < PARAM_LevelCount; ++x) {
        const uint16_t diffuse = FindParam(x, "diffuseMap");
        if (diffuseMapHandle == kNoHandle && diffuse != kNoHandle) {
            diffuseMapHandle = diffuse;
            diffuseMapExposure = static_cast<uint8_t>(x);
        }
        const uint16_t light = FindParam(x, "lightMap");
        if (lightMapHandle == kNoHandle && light != kNoHandle) {
            lightMapHandle = light;
            lightMapExposure = static_cast<uint8_t>(x);
        }
    }
}

void Effect::RenderAttach() {
    Node::RenderAttach();
    // Without a depot the effect attaches as a node but is not listed.
    if (MaterialDepot::g_instance) MaterialDepot::g_instance->AttachEffect(this);
}

void Effect::RenderDetach() {
    Node::RenderDetach();
    if (MaterialDepot::g_instance) MaterialDepot::g_instance->DetachEffect(this);
}

// Adding 15 and clearing the low four bits rounds up: 20 becomes 32, while 32 and 0 stay as they
// are.
int Effect::GetParamDataSize(int exposure) const { return (params[exposure].dataSize + 15) & ~15; }

uint16_t Effect::FindParam(int exposure, int index) const {
    if (exposure < 0 || exposure >= PARAM_LevelCount || index < 0 || index >= params[exposure].count) return kNoHandle;
    return params[exposure].formats[index].offset;
}

uint16_t Effect::FindParam(int exposure, const char* name) const {
    if (exposure < 0 || exposure >= PARAM_LevelCount) return kNoHandle;
    const ParamTable& table = params[exposure];
    for (int i = 0; i < table.count; ++i) {
        // Entries without a name are skipped here and can be reached only by index.
        if (table.formats[i].name && std::strcmp(table.formats[i].name, name) == 0) return table.formats[i].offset;
    }
    return kNoHandle;
}

int Effect::FindTechnique(const char* name) const {
    for (int i = 0; i < techCount; ++i) {
        if (techs[i].name && std::strcmp(techs[i].name, name) == 0) return i;
    }
    return -1;
}

const Effect::ShaderRef* Effect::GetStandardTechShaderRef(StandardTechnique which) const {
    // The range check also covers an effect whose reference list is shorter than the stored index.
    const uint8_t index = standardTechShaders[which];
    return index == kNoShader || index >= shaderListSize ? nullptr : &shaderList[index];
}

const void* Effect::GetWiiGeomStateOp() const {
    // The type is checked before the cast because only a GenericShader has `geomOps`.
    if (shaderListSize < 1 || !shaderList[0].shader || shaderList[0].shader->type != T_GenericShader) return nullptr;
    return static_cast<const GenericShader*>(shaderList[0].shader)->geomOps.states;
}

// Mirrors CreateGeometryContextList step by step, so a change to the layout has to be made in
// both. With three references and 4-byte pointers the list takes 12 bytes; a first context of 20
// bytes at alignment 16 then starts at 16 and ends at 36. The rounding mask works only for
// alignments that are powers of two.
int Effect::GetGeometryContextListSize(int& align) const {
    int total = static_cast<int>(sizeof(Shader::GeometryContext*)) * shaderListSize;
    align = 4;
    for (int i = 0; i < shaderListSize; ++i) {
        int a = 4;
        const int size = shaderList[i].shader->GetGeometrySize(a);
        total = (total + a - 1) & ~(a - 1);
        total += size;
        if (a > align) align = a;
    }
    return total;
}

Shader::GeometryContext** Effect::CreateGeometryContextList(void* mem, int, const unsigned char* streamMap) const {
    auto* list = static_cast<Shader::GeometryContext**>(mem);
    uintptr_t cursor = reinterpret_cast<uintptr_t>(list + shaderListSize);
    for (int i = 0; i < shaderListSize; ++i) {
        const Shader& shader = *shaderList[i].shader;
        int a = 4;
        const int size = shader.GetGeometrySize(a);
        // Rounds the real address, where the measuring method rounds an offset from 0. The two
        // agree only if `mem` has the alignment reported there; otherwise the contexts can run
        // past the block.
        cursor = (cursor + a - 1) & ~static_cast<uintptr_t>(a - 1);
        list[i] = shader.CreateGeometryContext(streamMap, reinterpret_cast<void*>(cursor), size);
        cursor += static_cast<uintptr_t>(size);
        // Each shader consumes `vertexStreamCount` bytes of the map, so the order of the
        // references matters. A null map stays null for every shader.
        if (streamMap) streamMap += shader.vertexStreamCount;
    }
    return list;
}

} // namespace Graphics
