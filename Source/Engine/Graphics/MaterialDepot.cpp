/*
 * Turns the listed effects and materials into the tables used for drawing. Attaching or detaching
 * edits a list and sets `dirty`; Refresh then runs fixed stages: shader reference keys, feature
 * lookups with each effect's pass list, material pass tables, one sort of passes and checkpoints
 * together, and the write-back of bucket numbers. The buffer first holds scratch entries for the
 * key sort, then the lookups followed by the pass tables, while pass lists and sort records live
 * on the thread stack. A stage without room calls Refuse, which clears the tables. Refresh ends by
 * repointing the scenes' renderables.
 */
#include "Source/Engine/Graphics/MaterialDepot.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/GenericShader.h"
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/RenderMode.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Util/Sort.h"
#include "Source/Shared/ByteOrder.h"

#include <cassert>
#include <cstring>
#include <new>

namespace Graphics {

MaterialDepot* MaterialDepot::g_instance = nullptr;

namespace {

using DepotLookupEntry = EffectLodFeatureLookup::Entry;

// A shader reference while the keys are worked out; the key field holds its index until then.
struct DepotShaderRefEntry {
    Effect* effect;
    uint32_t shaderRefKey;
};

constexpr uint8_t kDepotCheckpointLastLayer = 255;
constexpr int16_t kDepotCheckpointFirst = -1;
constexpr int16_t kDepotCheckpointLast = 0x7FFF;
// Equals the shifted value of sort order 0, so a material without a render mode sorts level with
// one whose sort order is 0.
constexpr uint8_t kDepotNoMaterialSortOrder = 128;
constexpr uint32_t kDepotKeyHasBlockParams = 0x100;

template <typename T>
int DepotSign(T a, T b) {
    // Compares instead of subtracting, because the difference of two unsigned values would wrap: 0
    // against 1 must give -1.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Goes through integers because `<` on pointers to unrelated objects has no specified result. The
// order only groups equal pointers; it says nothing about content.
int DepotAddressOrder(const void* a, const void* b) { return DepotSign(reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b)); }

// Render modes with the same state changes share shader state: they compare equal.
int DepotRenderModeOrder(const RenderMode* a, const RenderMode* b) {
    if (a == b) return 0;
    // No render mode sorts before any render mode.
    if (!a || !b) return a ? 1 : -1;
    // Comparing the counts first means the loop below walks two lists of equal length. Only the
    // state records count: modes that differ just in space layer or sort order compare equal.
    if (const int d = DepotSign(a->renderStateCount, b->renderStateCount)) return d;
    for (int i = 0; i < a->renderStateCount; ++i) {
        // Each state record is 8 bytes, big-endian: two 16-bit fields, then one of 32 bits.
        const unsigned char* x = a->renderStates + 8 * i;
        const unsigned char* y = b->renderStates + 8 * i;
        if (const int d = DepotSign(Shared::LoadBE<uint16_t>(x), Shared::LoadBE<uint16_t>(y))) return d;
        if (const int d = DepotSign(Shared::LoadBE<uint16_t>(x + 2), Shared::LoadBE<uint16_t>(y + 2))) return d;
        if (const int d = DepotSign(Shared::LoadBE<uint32_t>(x + 4), Shared::LoadBE<uint32_t>(y + 4))) return d;
    }
    return 0;
}

// Orders two references so that those able to share state become neighbours and compare equal. The
// shader type comes first, because KeyShaderRefs counts type changes along the sorted list.
// Generic shaders are then compared by content, so references of different effects can be equal;
// other shaders never are, since the effect and index tell any two references apart.
int DepotShaderRefOrder(const DepotShaderRefEntry& a, const DepotShaderRefEntry& b) {
    const Effect::ShaderRef& ra = a.effect->shaderList[a.shaderRefKey];
    const Effect::ShaderRef& rb = b.effect->shaderList[b.shaderRefKey];
    const int typeA = ra.shader ? ra.shader->type : 0;
    const int typeB = rb.shader ? rb.shader->type : 0;
    if (const int d = DepotSign(typeA, typeB)) return d;
    if (typeA != T_GenericShader) {
        if (const int d = DepotAddressOrder(ra.shader, rb.shader)) return d;
        if (const int d = DepotAddressOrder(a.effect, b.effect)) return d;
        return DepotSign(a.shaderRefKey, b.shaderRefKey);
    }
    if (const int d = DepotSign(static_cast<const GenericShader*>(ra.shader)->id, static_cast<const GenericShader*>(rb.shader)->id)) return d;
    // The index within the effect takes part too, so generic references share a group only when
    // they stand at the same index of their effects.
    if (const int d = DepotSign(a.shaderRefKey, b.shaderRefKey)) return d;
    // At each parameter level the exposed indices and their offsets must match as well; one
    // difference puts the references in separate groups.
    for (int x = 0; x < Effect::PARAM_LevelCount; ++x) {
        const Effect::ShaderRef::Exposure& ea = ra.exposures[x];
        const Effect::ShaderRef::Exposure& eb = rb.exposures[x];
        if (const int d = DepotSign(ea.count, eb.count)) return d;
        for (int k = 0; k < ea.count; ++k) {
            if (const int d = DepotSign(ea.indices[k], eb.indices[k])) return d;
            if (const int d = DepotSign(ea.offsets[k], eb.offsets[k])) return d;
        }
    }
    return DepotRenderModeOrder(ra.renderMode, rb.renderMode);
}

struct DepotShaderRefGreater {
    bool Greater(const unsigned char* a, const unsigned char* b) const {
        return DepotShaderRefOrder(*reinterpret_cast<const DepotShaderRefEntry*>(a), *reinterpret_cast<const DepotShaderRefEntry*>(b)) > 0;
    }
};

struct DepotRecordGreater {
    bool Greater(const unsigned char* a, const unsigned char* b) const {
        const auto& ra = *reinterpret_cast<const PreprocessEntry*>(a);
        return MaterialDepot::DefaultOrder(ra, *reinterpret_cast<const PreprocessEntry*>(b), ra) > 0;
    }
};

// The limit keeps a shader index within one byte: with 256 references the last index is 255.
bool DepotTakes(const Effect& fx) { return fx.shaderListSize <= MaterialDepot::kMaxEffectShaderRefs; }

// The stages whose passes an opaque or alpha variant counts (every possible pass) or builds (the
// depth-first stage only for effects whose opaque variants draw one).
constexpr RenderStage kDepotOpaqueStages[] = {RENDER_STAGE_DEPTH_FIRST, RENDER_STAGE_COLOR};
constexpr RenderStage kDepotAlphaStages[] = {RENDER_STAGE_COLOR};

struct DepotStageList {
    const RenderStage* stages;
    int count;
};

DepotStageList DepotCountingStages(int isAlpha) { return isAlpha ? DepotStageList{kDepotAlphaStages, 1} : DepotStageList{kDepotOpaqueStages, 2}; }
DepotStageList DepotBuildingStages(const Effect& fx, int isAlpha) {
    if (isAlpha || !(fx.effectFlags & Effect::kFlagDepthFirst)) return {kDepotAlphaStages, 1};
    return {kDepotOpaqueStages, 2};
}

// The variant of a level of detail that supports the most of feature set `set`: the first whose
// flags hold every bit of the set that any variant supports, else the first. None for a stage the
// technique lacks or a level without variants.
const Effect::Feature* DepotChosenFeature(const Effect::Technique& tech, RenderStage stage, int lod, int set) {
    if (!(tech.renderStageFlags & (1u << stage)) || !tech.stageLods[stage]) return nullptr;
    const Effect::Lod& level = tech.stageLods[stage][lod];
    if (level.featureCount < 1) return nullptr;
    uint32_t offered = 0;
    for (int f = 0; f < level.featureCount; ++f) offered |= level.features[f].flags;
    // Bits that no variant offers are dropped before the search. With variants of flags 1 and 5,
    // set 6 leaves 4 and picks the second variant, while set 2 leaves 0 and picks the first.
    const uint32_t wanted = static_cast<uint32_t>(set) & offered;
    for (int f = 0; f < level.featureCount; ++f) {
        if ((level.features[f].flags & wanted) == wanted) return &level.features[f];
    }
    return &level.features[0];
}

// Gives an upper bound on the pass records BuildLookups writes for an effect, used to size their
// array. It counts the depth-first stage of opaque variants whatever the effect's flag says. A
// technique with lodMax 0 and one single-pass variant in each of the two stages counts 8 * 2
// opaque and 8 alpha passes, 24 in all; without the flag only 16 are written.
int DepotCountPassBound(const Effect& fx) {
    int bound = 0;
    for (int t = 0; t < fx.techCount; ++t) {
        const Effect::Technique& tech = fx.techs[t];
        for (int a = 0; a < 2; ++a) {
            const DepotStageList list = DepotCountingStages(a);
            for (int l = 0; l <= (tech.lodMax < 1 ? tech.lodMax : 1); ++l) {
                for (int s = 0; s < 8; ++s) {
                    for (int i = 0; i < list.count; ++i) {
                        if (const Effect::Feature* f = DepotChosenFeature(tech, list.stages[i], l, s)) bound += f->passCount;
                    }
                }
            }
        }
    }
    return bound;
}

// Room left in the calling thread's stack arena.
size_t DepotThreadStackRoom() {
    const Memory::StaticStackAllocator* arena = Memory::GetThreadStackAllocator();
    // Without an arena or a mark the room is 0, so the callers refuse what they need instead of
    // allocating it.
    if (!arena || !arena->Mark()) return 0;
    return static_cast<size_t>(arena->BufferEnd() - arena->Mark());
}

// Gives a sort method to the same cases that DefaultOrder keeps in one bucket per stage, layer and
// sort order. The two must stay in step: entries sharing such a bucket have no order from the
// depot. An occluder's colour pass gets SORT_None.
uint8_t DepotSortMethodOf(const PreprocessEntry& r) {
    if (r.layer == SPACE_LAYER_OCCLUDE) return r.stageID == RENDER_STAGE_DEPTH_FIRST ? PassInfo::SORT_Occluder : PassInfo::SORT_None;
    if (r.layer == SPACE_LAYER_TRANSPARENT) return PassInfo::SORT_Transparent;
    if (r.layer == SPACE_LAYER_UI) return PassInfo::SORT_UI;
    return PassInfo::SORT_None;
}

// The material's render mode decides the layer, then the shader reference's, then the opaque
// default. Alpha variants leave the two solid layers: an opaque material drawn with alpha lands in
// the transparent layer, while a decal or UI one keeps its own.
uint8_t DepotLayerOf(const Material& m, const Effect::ShaderRef& ref, bool isAlpha) {
    int layer = m.renderMode ? m.renderMode->spaceLayer : SPACE_LAYER_INVALID;
    if (layer == SPACE_LAYER_INVALID && ref.renderMode) layer = ref.renderMode->spaceLayer;
    if (layer == SPACE_LAYER_INVALID) layer = SPACE_LAYER_OPAQUE;
    if (isAlpha && (layer == SPACE_LAYER_OCCLUDE || layer == SPACE_LAYER_OPAQUE)) layer = SPACE_LAYER_TRANSPARENT;
    return static_cast<uint8_t>(layer);
}

struct DepotCheckpointRow {
    uint8_t stage, layer;
    int16_t sortorder;
};
// One row per CheckPoint, in the enum's order, since Refresh indexes it by that value. Passes have
// sort orders from 0 to 255, so -1 and 0x7FFF put a checkpoint ahead of or behind the passes of
// its stage and layer, and layer 255 puts it behind the stage's other layers.
constexpr DepotCheckpointRow kDepotCheckpointRows[MaterialDepot::CP_Count] = {
    {RENDER_STAGE_DEPTH_FIRST, 0, kDepotCheckpointFirst},          {RENDER_STAGE_DEPTH_FIRST, kDepotCheckpointLastLayer, kDepotCheckpointLast},
    {RENDER_STAGE_COLOR, 0, kDepotCheckpointFirst},                {RENDER_STAGE_COLOR, 0, kDepotCheckpointLast},
    {RENDER_STAGE_COLOR, SPACE_LAYER_DECAL, kDepotCheckpointFirst}, {RENDER_STAGE_COLOR, SPACE_LAYER_DECAL, kDepotCheckpointLast},
    {RENDER_STAGE_COLOR, kDepotCheckpointLastLayer, kDepotCheckpointLast},
};

struct DepotSpecialRefRow {
    MaterialDepot::CheckPoint checkPoint;
    uint32_t key;
};
constexpr DepotSpecialRefRow kDepotSpecialRefRows[] = {
    {MaterialDepot::CP_DecalStart, 0xFC000600u},
    {MaterialDepot::CP_DecalEnd, 0xFC000A00u},
    {MaterialDepot::CP_ColorEnd, 0xFC000800u},
};

} // namespace

bool MaterialDepot::Create() {
    // The depot contains its 256 KiB buffer, so this is one large allocation. The buffer is left
    // uninitialised; Refresh writes it before pointing anything at it.
    void* memory = Memory::AllocGlobalHeap(sizeof(MaterialDepot), Memory::GlobalHeapMain, eMemMgrTag_Graphics, false);
    if (!memory) {
        OSReport("MaterialDepot: no memory for the depot\n");
        return false;
    }
    g_instance = new (memory) MaterialDepot;
    return true;
}

// The depot was made with placement new, so its destructor is called by hand before the memory
// returns to the heap it came from. Without a depot this does nothing.
void MaterialDepot::Destroy() {
    if (!g_instance) return;
    g_instance->~MaterialDepot();
    Memory::FreeGlobalHeap(g_instance, Memory::GlobalHeapMain);
    g_instance = nullptr;
}

void MaterialDepot::AttachEffect(Effect* effect) {
    // Appending a linked node again would break the list, so a repeated attach changes nothing and
    // asks for no refresh.
    if (effect->listNode.linked) return;
    effects.Append(effect);
    dirty = true;
}

void MaterialDepot::DetachEffect(Effect* effect) {
    // An effect that is not listed is left alone, though `dirty` is set all the same. Scene
    // references are repointed by the next Refresh, not here.
    if (effect->listNode.linked) effects.Remove(effect);
    dirty = true;
}

void MaterialDepot::AttachMaterial(Material* material) {
    if (material->listNode.linked) return;
    materials.Append(material);
    dirty = true;
}

void MaterialDepot::DetachMaterial(Material* material) {
    if (material->listNode.linked) materials.Remove(material);
    dirty = true;
}

int MaterialDepot::DefaultOrder(const PreprocessEntry& a, const PreprocessEntry& b, const PreprocessEntry& bucketOf) {
    // The depth-first stage is kept apart from the others before layers are looked at. Among the
    // remaining stages the layer outranks the stage.
    if (a.stageID != b.stageID && (a.stageID == RENDER_STAGE_DEPTH_FIRST || b.stageID == RENDER_STAGE_DEPTH_FIRST)) return a.stageID - b.stageID;
    const bool solidA = a.layer == SPACE_LAYER_OCCLUDE || a.layer == SPACE_LAYER_OPAQUE;
    const bool solidB = b.layer == SPACE_LAYER_OCCLUDE || b.layer == SPACE_LAYER_OPAQUE;
    // The occluding and opaque layers count as one here, so their passes mix and are ordered by
    // the keys that follow.
    if (a.layer != b.layer && !(solidA && solidB)) return a.layer - b.layer;
    if (a.stageID != b.stageID) return a.stageID - b.stageID;
    if (a.sortorder != b.sortorder) return a.sortorder - b.sortorder;
    // Occluders of the depth-first stage and the transparent and UI layers are ordered by the
    // space, entry by entry: one bucket each.
    const uint8_t layer = bucketOf.layer;
    if ((layer == SPACE_LAYER_OCCLUDE && bucketOf.stageID == RENDER_STAGE_DEPTH_FIRST) || layer == SPACE_LAYER_TRANSPARENT || layer == SPACE_LAYER_UI) return 0;
    // From here each difference opens a bucket of its own, so draws with the same pass, shader,
    // effect, render mode and material stay together. Even two materials alike in everything else
    // get separate buckets. Most of these keys are addresses, so the order among such buckets can
    // change from run to run.
    if (a.passIndex != b.passIndex) return a.passIndex < b.passIndex ? -1 : 1;
    if (const int d = DepotAddressOrder(a.shader, b.shader)) return d;
    if (const int d = DepotAddressOrder(a.effect, b.effect)) return d;
    if (a.shaderHandle != b.shaderHandle) return a.shaderHandle < b.shaderHandle ? -1 : 1;
    if (const int d = DepotAddressOrder(a.renderMode, b.renderMode)) return d;
    return DepotAddressOrder(a.material, b.material);
}

// Sorts every shader reference of the listed effects and numbers the groups of references that
// can share shader state.
bool MaterialDepot::KeyShaderRefs() {
    uint64_t refCount = 0;
    for (Effect* fx = effects.first; fx; fx = fx->listNode.next) {
        if (DepotTakes(*fx)) refCount += static_cast<uint64_t>(fx->shaderListSize);
    }
    const uint64_t bytes = refCount * sizeof(DepotShaderRefEntry);
    // Refuse returns nothing; the comma expression makes the whole statement return false.
    if (bytes > kBufferBytes) return Refuse("the shader references", bytes, kBufferBytes), false;
    // The buffer is only scratch space here. The keys are stored in the effects' own references
    // before BuildLookups overwrites these entries.
    auto* entries = reinterpret_cast<DepotShaderRefEntry*>(buffer);
    int n = 0;
    for (Effect* fx = effects.first; fx; fx = fx->listNode.next) {
        if (!DepotTakes(*fx)) {
            OSReport("MaterialDepot: an effect with %d shader references is drawn with none of them (at most %d)\n", fx->shaderListSize,
                     kMaxEffectShaderRefs);
            continue;
        }
        for (int i = 0; i < fx->shaderListSize; ++i) entries[n++] = {fx, static_cast<uint32_t>(i)};
    }
    Util::QuickSort(entries, n, sizeof(DepotShaderRefEntry), DepotShaderRefGreater{});
    // Groups count from 1 and grow at each difference between neighbours; the type counter grows
    // only where the shader type changes too.
    uint32_t group = 1, typeCounter = 0;
    for (int i = 0; i < n; ++i) {
        const DepotShaderRefEntry& e = entries[i];
        Effect::ShaderRef& ref = e.effect->shaderList[e.shaderRefKey];
        if (i > 0 && DepotShaderRefOrder(entries[i - 1], e) < 0) {
            ++group;
            const Effect::ShaderRef& prev = entries[i - 1].effect->shaderList[entries[i - 1].shaderRefKey];
            const int prevType = prev.shader ? prev.shader->type : 0;
            if ((ref.shader ? ref.shader->type : 0) != prevType) ++typeCounter;
        }
        const bool blockParams = ref.exposures[Effect::PARAM_Material].count != 0 || ref.exposures[Effect::PARAM_Geometry].count != 0;
        // Packs the type counter from bit 26, the group from bit 9, the block parameter bit at 8
        // and the index in the low 8 bits. Type counter 1, group 3, block parameters and index 5
        // give 0x04000705. The buffer holds at most 32768 entries even with 4-byte pointers, so
        // the group fits its 17 bits.
        ref.shaderRefKey = (typeCounter << 26) | (group << 9) | (blockParams ? kDepotKeyHasBlockParams : 0) | e.shaderRefKey;
    }
    return true;
}

// Writes every technique's feature lookup from the buffer's start and lists every effect's passes
// in the `passBound` records taken from the thread stack.
bool MaterialDepot::BuildLookups(int techniqueCount, int passBound) {
    const uint64_t lookupBytes = uint64_t{sizeof(EffectLodFeatureLookup)} * static_cast<uint64_t>(techniqueCount);
    if (lookupBytes > kBufferBytes) return Refuse("the feature lookups", lookupBytes, kBufferBytes), false;
    const size_t recordBytes = sizeof(EffectPreprocessLookup) * static_cast<size_t>(passBound);
    // The room is checked before anything is taken, so a refusal here leaves the thread stack as
    // it was.
    if (Memory::ThreadStackRounded(recordBytes) > DepotThreadStackRoom()) return Refuse("the pass lists (thread stack)", recordBytes, DepotThreadStackRoom()), false;
    auto* records = passBound > 0 ? static_cast<EffectPreprocessLookup*>(Memory::ThreadStackAlloc(recordBytes)) : nullptr;
    // Starts the count anew for this refresh; Refresh adds the sort records to it later.
    threadStackUsage = static_cast<uint32_t>(Memory::ThreadStackRounded(recordBytes));
    auto* lookup = reinterpret_cast<EffectLodFeatureLookup*>(buffer);
    EffectPreprocessLookup* next = records;
    for (Effect* fx = effects.first; fx; fx = fx->listNode.next) {
        fx->depotLodFeat = lookup;
        fx->depotPreprocessCount = 0;
        // The effect's list starts where the previous one ended, and the lookup entries hold
        // offsets from this point.
        fx->depotPreprocess = next;
        for (int t = 0; t < fx->techCount; ++t, ++lookup) {
            const Effect::Technique& tech = fx->techs[t];
            for (int a = 0; a < 2; ++a) {
                const DepotStageList stages = DepotBuildingStages(*fx, a);
                for (int l = 0; l < 2; ++l) {
                    for (int s = 0; s < 8; ++s) {
                        DepotLookupEntry& entry = lookup->data[l][s][a];
                        // A level beyond the technique's last one reuses the last level's passes
                        // by copying its entry, so no records are added. This relies on levels
                        // being filled in ascending order: with lodMax 0, level 1 copies level 0.
                        if (l > tech.lodMax) {
                            entry = lookup->data[tech.lodMax][s][a];
                            continue;
                        }
                        const long first = next - fx->depotPreprocess;
                        entry = {0, static_cast<uint8_t>(first), 0, static_cast<uint8_t>(fx->effectFlags & Effect::kFlagDepthFirst)};
                        for (int i = 0; i < stages.count; ++i) {
                            const Effect::Feature* f = DepotChosenFeature(tech, stages.stages[i], l, s);
                            for (int p = 0; f && p < f->passCount; ++p) {
                                assert(next < records + passBound);
                                // A feature's passes point into the effect's shader list, so the
                                // difference is the shader's index there.
                                const long shader = f->passes[p] - fx->shaderList;
                                assert(shader >= 0 && shader < fx->shaderListSize);
                                *next++ = {static_cast<uint8_t>(t), static_cast<uint8_t>(l), static_cast<uint8_t>(s), static_cast<uint8_t>(a), stages.stages[i],
                                           static_cast<uint8_t>(p), static_cast<uint8_t>(shader), 0};
                                if (stages.stages[i] == RENDER_STAGE_DEPTH_FIRST) entry.hasDepthFirst = 1;
                            }
                        }
                        // The count covers the passes of all the variant's stages, which lie one
                        // after another from `first`.
                        entry.count = static_cast<uint8_t>(next - fx->depotPreprocess - first);
                    }
                }
            }
        }
        fx->depotPreprocessCount = static_cast<int>(next - fx->depotPreprocess);
        if (DepotTakes(*fx) && fx->depotPreprocessCount <= kMaxEffectPasses) continue;
        // Offsets and pass counts are bytes: a longer list would wrap them and point passes of
        // one variant at another's. The effect draws nothing instead.
        if (DepotTakes(*fx)) {
            OSReport("MaterialDepot: an effect with %d passes is drawn with none of them (at most %d)\n", fx->depotPreprocessCount, kMaxEffectPasses);
        }
        // With a zeroed lookup each variant has a count of 0, and moving `next` back gives the
        // records to the following effect.
        std::memset(const_cast<EffectLodFeatureLookup*>(fx->depotLodFeat), 0, sizeof(EffectLodFeatureLookup) * static_cast<size_t>(fx->techCount));
        next = fx->depotPreprocess;
        fx->depotPreprocessCount = 0;
    }
    return true;
}

// Removes what an earlier refresh left behind, because the buffer may already be partly
// overwritten. Null lookups make PointSceneRef leave references without tables, and zeroed
// checkpoints make AddSpecialRefs append nothing.
void MaterialDepot::Refuse(const char* what, uint64_t needed, uint64_t room) {
    OSReport("MaterialDepot: %s need %llu bytes, %llu are there; nothing is drawn in the depot's order until an effect or material changes\n", what,
             static_cast<unsigned long long>(needed), static_cast<unsigned long long>(room));
    for (Effect* fx = effects.first; fx; fx = fx->listNode.next) {
        fx->depotLodFeat = nullptr;
        fx->depotPreprocessCount = 0;
        fx->depotPreprocess = nullptr;
    }
    for (Material* m = materials.first; m; m = m->listNode.next) {
        m->matLookup = nullptr;
        m->skipDepthFirst = 1;
    }
    std::memset(bucketCheckpoints, 0, sizeof bucketCheckpoints);
    bufferUsage = 0;
}

// `built` turns false at the first refusal, and the later building stages are then skipped. The
// scene references are still repointed, which takes the old tables away from them.
void MaterialDepot::Refresh(Util::PoolArray<Scene*>& scenes) {
    if (!dirty || !effects.first) return;
    Memory::ThreadStackMarkSentry mark;
    bool built = KeyShaderRefs();
    int techniqueCount = 0, passBound = 0;
    for (Effect* fx = effects.first; fx; fx = fx->listNode.next) {
        techniqueCount += fx->techCount;
        passBound += DepotCountPassBound(*fx);
    }
    built = built && BuildLookups(techniqueCount, passBound);

    // Material pass tables after the feature lookups, then the sort records on the thread stack.
    uint64_t passCount = 0, materialCount = 0;
    for (Material* m = materials.first; built && m; m = m->listNode.next, ++materialCount) {
        // A material without a listed effect adds no passes but still gets an empty table, so it
        // is counted as well.
        if (m->effect && m->effect->listNode.linked) passCount += static_cast<uint64_t>(m->effect->depotPreprocessCount);
    }
    const uint64_t lookupsEnd = uint64_t{sizeof(EffectLodFeatureLookup)} * static_cast<uint64_t>(techniqueCount);
    // Each material takes a 4-byte header and 8 bytes per pass: one with 3 passes needs 28 bytes.
    const uint64_t usage = lookupsEnd + sizeof(MaterialLookup) * materialCount + sizeof(PassInfo) * passCount;
    if (built && usage > kBufferBytes) built = (Refuse("the material pass tables", usage, kBufferBytes), false);
    const uint64_t recordCount = passCount + CP_Count;
    const uint64_t recordBytes = recordCount * sizeof(PreprocessEntry);
    // Bucket numbers are 16-bit, start at 1 and in the built-in order rise by at most one per
    // record, so up to 65535 records cannot wrap them.
    if (built && (recordCount > UINT16_MAX || Memory::ThreadStackRounded(recordBytes) > DepotThreadStackRoom())) {
        built = (Refuse("the sort records (thread stack)", recordBytes, DepotThreadStackRoom()), false);
    }
    if (built) {
        bufferUsage = static_cast<uint32_t>(usage);
        if (bufferUsage > maxBufferUsage) maxBufferUsage = bufferUsage;
        auto* records = static_cast<PreprocessEntry*>(Memory::ThreadStackAlloc(recordBytes));
        threadStackUsage += static_cast<uint32_t>(Memory::ThreadStackRounded(recordBytes));
        if (threadStackUsage > maxThreadStackUsage) maxThreadStackUsage = threadStackUsage;

        int n = 0;
        // The checkpoints are sorted along with the passes, so each finds its bucket by its place
        // among them.
        for (int c = 0; c < CP_Count; ++c, ++n) {
            records[n] = PreprocessEntry{};
            records[n].checkPoint = static_cast<int8_t>(c);
            records[n].stageID = kDepotCheckpointRows[c].stage;
            records[n].layer = kDepotCheckpointRows[c].layer;
            records[n].sortorder = kDepotCheckpointRows[c].sortorder;
        }
        // The tables follow the last feature lookup, at the offset the size check above used.
        auto* lookup = reinterpret_cast<MaterialLookup*>(buffer + lookupsEnd);
        for (Material* m = materials.first; m; m = m->listNode.next) {
            const Effect* fx = m->effect && m->effect->listNode.linked ? m->effect : nullptr;
            const int passes = fx ? fx->depotPreprocessCount : 0;
            m->matLookup = lookup;
            // Assumes the skip; the write-back below clears it once a colour pass in the occluding
            // layer turns up.
            m->skipDepthFirst = 1;
            *lookup = {static_cast<uint8_t>(passes), 0, 0, 0};
            // Shifts the sort order so that negative values come first: -1 becomes 127, 0 becomes
            // 128 and 5 becomes 133. The mask keeps the result between 0 and 255, inside the
            // checkpoints' -1 and 0x7FFF.
            const int16_t sortorder = m->renderMode ? static_cast<int16_t>((m->renderMode->sortOrder + 128) & 0xFF) : kDepotNoMaterialSortOrder;
            for (int j = 0; j < passes; ++j, ++n) {
                const EffectPreprocessLookup& pass = fx->depotPreprocess[j];
                const Effect::ShaderRef& ref = fx->shaderList[pass.shaderHandle];
                // `j` is kept as passInfoIndex so that the bucket finds its way back to the right
                // pass after the sort. The bucket 0xFFFF only fills the field until then.
                records[n] = {m,
                              fx,
                              ref.shader,
                              ref.renderMode,
                              -1,
                              pass.techIndex,
                              pass.lodIndex,
                              pass.featureSet,
                              pass.stageID,
                              pass.passIndex,
                              pass.shaderHandle,
                              DepotLayerOf(*m, ref, pass.isAlpha != 0),
                              sortorder,
                              static_cast<uint16_t>(j),
                              0xFFFF};
            }
            // The next material's header starts right behind this one's last pass.
            lookup = reinterpret_cast<MaterialLookup*>(lookup->Passes() + passes);
        }
        assert(n == static_cast<int>(recordCount));

        std::memset(bucketCheckpoints, 0, sizeof bucketCheckpoints);
        if (customSortFunction) {
            // A custom function must set the bucketIndex of checkpoints as well as passes, since
            // the loop below reads both.
            customSortFunction(records, n);
        } else {
            Util::QuickSort(records, n, sizeof(PreprocessEntry), DepotRecordGreater{});
            records[0].bucketIndex = 1;
            // A record that compares equal to its predecessor shares its bucket. If the first two
            // records are transparent passes of one stage with sort order 128 and the third has
            // 130, the buckets are 1, 1 and 2.
            for (int i = 1; i < n; ++i) records[i].bucketIndex = static_cast<uint16_t>(records[i - 1].bucketIndex + (DefaultOrder(records[i - 1], records[i], records[i]) != 0));
        }
        for (int i = 0; i < n; ++i) {
            const PreprocessEntry& r = records[i];
            if (r.checkPoint >= 0) {
                bucketCheckpoints[r.checkPoint] = r.bucketIndex;
                continue;
            }
            // Writes the pass to its place in the effect's list order, not in sorted order, so the
            // offsets of the feature lookup also fit the material's table.
            r.material->matLookup->Passes()[r.passInfoIndex] = {r.bucketIndex, DepotSortMethodOf(r), r.passIndex, r.effect->shaderList[r.shaderHandle].shaderRefKey};
            if (r.stageID == RENDER_STAGE_COLOR && r.layer == SPACE_LAYER_OCCLUDE) r.material->skipDepthFirst = 0;
        }
    }
    for (int s = 0; s < scenes.size; ++s) {
        Util::PoolArray<RenderableSceneRef>& refs = scenes[s]->renderables;
        for (int i = 0; i < refs.size; ++i) PointSceneRef(refs[i]);
    }
    // The pass lists were thread-stack memory for this refresh alone, so no effect may keep a
    // pointer to them.
    for (Effect* fx = effects.first; fx; fx = fx->listNode.next) fx->depotPreprocess = nullptr;
    // Cleared after a refusal too, so content that does not fit is reported once per change, not
    // on each call.
    dirty = false;
}

void MaterialDepot::PointSceneRef(RenderableSceneRef& ref) {
    // Clearing first means that each early return leaves the reference without tables from an
    // earlier refresh.
    ref.lodFeat = nullptr;
    ref.passes = nullptr;
    ref.flags &= ~RenderableSceneRef::kSkipDepthFirst;
    const Renderable* rend = ref.rend;
    const Geometry* geom = rend ? rend->geom : nullptr;
    if (!geom || !geom->effect || !geom->material) return;
    const Effect& fx = *geom->effect;
    const Material& m = *geom->material;
    // The lookup's offsets index the pass list of the geometry's effect, while the pass table
    // follows that of the material's effect. They fit together only when both are the same effect.
    if (m.effect != &fx || !fx.depotLodFeat || !m.matLookup || rend->activeTechIndex >= fx.techCount) return;
    ref.lodFeat = fx.depotLodFeat + rend->activeTechIndex;
    ref.passes = m.matLookup->Passes();
    if (m.skipDepthFirst) ref.flags |= RenderableSceneRef::kSkipDepthFirst;
}

void MaterialDepot::AddSpecialRefs(Util::PoolArray<Space::RenderEntry>& entries) const {
    for (const DepotSpecialRefRow& row : kDepotSpecialRefRows) {
        const uint16_t bucket = bucketCheckpoints[row.checkPoint];
        // Bucket 0 means no refresh has filled the checkpoint, as buckets start at 1. The bucket
        // takes the top 16 bits of the entry's first field: bucket 3 gives 0x0003000000000000.
        if (bucket != 0) Space::AppendEntry(entries, {uint64_t{bucket} << 48, nullptr, row.key, 1.0f, 0});
    }
}

} // namespace Graphics
