/*
 * Builds an effect entity from a big-endian record and tears it down again. Creation first checks
 * every table, index and name against the blob while adding up the space they need, then lays out
 * one block, copies the names and indices into it and links shaders, passes, features, levels of
 * detail and techniques by pointer. The copying steps test nothing again and rely on that first
 * check. Each shader and its optional render mode are activated as dependencies, whose handles sit
 * in pairs in refHandles until deactivation. The effect joins rendering last and leaves it first.
 */
#include "Source/Engine/World/EffectEntity.h"

#include "Source/Engine/Graphics/Shader.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/RenderModeEntity.h"
#include "Source/Engine/World/RenderRecords.h"
#include "Source/Engine/World/ShaderEntity.h"

#include <cstring>
#include <new>

namespace World {

namespace {

using Graphics::Effect;

// The record's tables as they lie behind its header.
struct EffectTables {
    // These point into the blob rather than at copies. The three byte tables are decoded field by
    // field with LoadBE.
    const EffectAsset::ShaderEntry* shaders;
    const EffectAsset::Technique* techniques;
    const unsigned char* features; ///< 8 bytes each: pass index u16, pass count u8, pad, flags u32
    const unsigned char* lods;     ///< 4 bytes each: feature index u16, feature count u16
    const unsigned char* passes;   ///< 2 bytes each: shader index u16
    uint32_t shaderCount, techCount, featureCount, lodCount, passCount;
};

uint64_t ShaderId(const EffectAsset::ShaderEntry& s) { return Shared::LoadBE<uint64_t>(s.header); }
// Zero means the entry names no render mode, and the shader's default is used.
uint64_t RenderModeId(const EffectAsset::ShaderEntry& s) { return Shared::LoadBE<uint64_t>(s.header + 8); }
uint32_t IndexCount(const EffectAsset::ShaderEntry& s, int exposure) { return s.tail[exposure]; }

// Bytes of a zero-terminated string inside the blob, terminator included; 0 when it runs past it.
uint64_t StringBytes(const BlobSpan& blob, const char* s) {
    // The search is bounded by the bytes left in the blob. Because the terminator is counted, an
    // empty string gives 1, which leaves 0 free to mean failure.
    const uint64_t room = blob.From(s);
    const void* nul = room ? std::memchr(s, 0, static_cast<size_t>(room)) : nullptr;
    return nul ? static_cast<uint64_t>(static_cast<const char*>(nul) - s) + 1 : 0;
}

// Checks the record against its blob and counts what the block needs: parameter-index bytes and
// string bytes.
bool EffectFits(const EntityHandleBase* h, const BlobSpan& blob, const EffectAsset& r, EffectTables& t, uint64_t& indexBytes,
                uint64_t& stringBytes) {
    t.shaderCount = r.shaderCount;
    t.techCount = r.techCount;
    t.featureCount = r.featureCount;
    t.lodCount = r.lodCount;
    t.passCount = r.passCount;
    // The tables begin at the first 8-byte boundary after the header and follow one another
    // without gaps, so each start is derived from the one before.
    const auto tablesAt = AlignUp(reinterpret_cast<uintptr_t>(&r + 1), 8);
    t.shaders = reinterpret_cast<const EffectAsset::ShaderEntry*>(tablesAt);
    t.techniques = reinterpret_cast<const EffectAsset::Technique*>(t.shaders + t.shaderCount);
    t.features = reinterpret_cast<const unsigned char*>(t.techniques + t.techCount);
    t.lods = t.features + 8ull * t.featureCount;
    t.passes = t.lods + 4ull * t.lodCount;
    // One test covers all five tables, from the first shader entry to the end of the last pass. It
    // has to come before anything is read from them.
    if (!blob.Holds(t.shaders, static_cast<uint64_t>(t.passes + 2ull * t.passCount - reinterpret_cast<const unsigned char*>(t.shaders)))) {
        // The comma expression reports the refusal and then yields false as the result.
        return RefuseCreate(h, "its %u shaders, %u techniques, %u features, %u levels of detail and %u passes run past the blob's end", t.shaderCount,
                            t.techCount, t.featureCount, t.lodCount, t.passCount),
               false;
    }
    indexBytes = 0;
    stringBytes = 0;
    for (int x = 0; x < Effect::PARAM_LevelCount; ++x) {
        const MaterialParamFormatTableAsset& table = r.paramFormats[x];
        // The count sizes the effect's block: one past the formats the blob holds is refused.
        static constexpr const char* kFormatCountFields[Effect::PARAM_LevelCount] = {"paramFormats[0].count", "paramFormats[1].count",
                                                                                     "paramFormats[2].count"};
        // The number of whole entries that fit between the table's start and the blob's end.
        const uint64_t listed = blob.From(table.entries.Get()) / sizeof(MaterialParamFormat);
        if (!Util::RecordCountFits("effect", blob.uid, kFormatCountFields[x], table.count, static_cast<int64_t>(listed))) return false;
        for (uint32_t i = 0; i < table.count; ++i) {
            // The sum includes each terminator and must cover exactly the strings Create copies
            // later: these names and the technique names.
            const uint64_t name = StringBytes(blob, table.entries.Get()[i].id.Get());
            if (name == 0) return RefuseCreate(h, "the name of its parameter %u of level %d runs past the blob's end", i, x), false;
            stringBytes += name;
        }
    }
    for (uint32_t s = 0; s < t.shaderCount; ++s) {
        for (int x = 0; x < Effect::PARAM_LevelCount; ++x) {
            const uint32_t count = IndexCount(t.shaders[s], x);
            const unsigned char* indices = t.shaders[s].data[x].Get();
            if (count > 0 && !blob.Holds(indices, count)) return RefuseCreate(h, "the indices of its shader %u run past the blob's end", s), false;
            for (uint32_t i = 0; i < count; ++i) {
                // Create uses these bytes to subscript the level's formats directly. A level with
                // 3 formats accepts 0 to 2.
                if (indices[i] >= r.paramFormats[x].count) {
                    return RefuseCreate(h, "its shader %u names parameter %u of level %d, which has %u", s, indices[i], x, unsigned{r.paramFormats[x].count}),
                           false;
                }
            }
            // Counts one byte per index; Create reserves a further two bytes per index for the
            // offset that goes with it.
            indexBytes += count;
        }
    }
    for (uint32_t p = 0; p < t.passCount; ++p) {
        if (Shared::LoadBE<uint16_t>(t.passes + 2 * p) >= t.shaderCount) return RefuseCreate(h, "its pass %u names no shader", p), false;
    }
    for (uint32_t f = 0; f < t.featureCount; ++f) {
        const unsigned char* row = t.features + 8 * f;
        // The run may end exactly at the table's end: first pass 3 with 2 passes needs a pass
        // count of at least 5.
        if (uint32_t{Shared::LoadBE<uint16_t>(row)} + row[2] > t.passCount) return RefuseCreate(h, "its feature %u runs past the passes", f), false;
    }
    for (uint32_t l = 0; l < t.lodCount; ++l) {
        const unsigned char* row = t.lods + 4 * l;
        // The same rule one level up: first feature plus feature count may reach the feature count
        // but not pass it.
        if (uint32_t{Shared::LoadBE<uint16_t>(row)} + Shared::LoadBE<uint16_t>(row + 2) > t.featureCount) {
            return RefuseCreate(h, "its level of detail %u runs past the features", l), false;
        }
    }
    uint64_t stageLods = 0;
    for (uint32_t q = 0; q < t.techCount; ++q) {
        // Every technique takes one run of lodMax + 1 entries for each render stage, so a lodMax
        // of 2 uses 3 entries per stage. The sum is kept in 64 bits.
        stageLods += Effect::kRenderStageCount * (uint64_t{t.techniques[q].lodMax} + 1);
        const uint64_t name = StringBytes(blob, t.techniques[q].name.Get());
        if (name == 0) return RefuseCreate(h, "the name of its technique %u runs past the blob's end", q), false;
        stringBytes += name;
    }
    // The runs are handed out one after another from the start of the table, so only their total
    // has to fit. Entries left over are accepted.
    if (stageLods > t.lodCount) return RefuseCreate(h, "its techniques take %llu levels of detail, it has %u", static_cast<unsigned long long>(stageLods), t.lodCount), false;
    return true;
}

// Copies a checked string into the block's string area.
const char* CopyString(char*& strings, const char* s) {
    // Relies on EffectFits having found the terminator and counted these bytes. The cursor is
    // passed by reference and moves on, so each string starts right behind the previous one.
    const size_t n = std::strlen(s) + 1;
    std::memcpy(strings, s, n);
    const char* copy = strings;
    strings += n;
    return copy;
}

} // namespace

// Nothing is allocated or activated until the whole record has passed EffectFits. From then on two
// things can still fail: the allocation, and the activation of a dependency, which has to undo the
// earlier ones.
Entity* EffectEntity::Create(EntityHandleBase* h, void* data) {
    const BlobSpan blob = BlobSpan::Of(h);
    // The data argument is only tested for null; the record itself is read from the blob's start.
    if (!data || !blob.Holds(blob.Begin(), sizeof(EffectAsset))) {
        return static_cast<Entity*>(RefuseCreate(h, "the blob is too short for its record"));
    }
    const auto& r = *reinterpret_cast<const EffectAsset*>(blob.Begin());
    EffectTables t{};
    uint64_t indexBytes = 0, stringBytes = 0;
    if (!EffectFits(h, blob, r, t, indexBytes, stringBytes)) return nullptr;
    // The formats of all levels share one array, with each level's run behind the previous one.
    uint32_t formatCount = 0;
    for (const MaterialParamFormatTableAsset& table : r.paramFormats) formatCount += table.count;

    // The block: entity, shader references, their handles, passes, features, levels of detail,
    // techniques, parameter formats, parameter offsets, parameter indices, strings.
    uint64_t at = AlignUp(sizeof(EffectEntity), 8);
    const uint64_t refsAt = at;
    at += sizeof(Effect::ShaderRef) * uint64_t{t.shaderCount};
    const uint64_t handlesAt = at;
    // Two slots per shader: its own handle and that of its render mode.
    at += sizeof(EntityHandleBase*) * 2ull * t.shaderCount;
    const uint64_t passesAt = at;
    at += sizeof(const Effect::ShaderRef*) * uint64_t{t.passCount};
    const uint64_t featuresAt = at;
    at += sizeof(Effect::Feature) * uint64_t{t.featureCount};
    const uint64_t lodsAt = at;
    at += sizeof(Effect::Lod) * uint64_t{t.lodCount};
    const uint64_t techsAt = at;
    at += sizeof(Effect::Technique) * uint64_t{t.techCount};
    const uint64_t formatsAt = at;
    at += sizeof(Effect::ParamFormat) * uint64_t{formatCount};
    const uint64_t offsetsAt = at;
    at += 2 * indexBytes;
    const uint64_t indicesAt = at;
    at += indexBytes;
    const uint64_t stringsAt = at;
    const uint64_t bytes = at + stringBytes;
    void* block = AllocEntityBlock(h, bytes, eMemMgrTag_EffectEnt);
    if (!block) return nullptr;
    auto* base = static_cast<unsigned char*>(block);
    auto* e = new (block) EffectEntity;
    e->handle = h;
    e->typeID = kEffectTid;
    e->memSize = static_cast<int>(bytes);
    auto* refs = reinterpret_cast<Effect::ShaderRef*>(base + refsAt);
    // Set before any dependency is activated, because the failure path below reads the handles
    // back through it.
    e->refHandles = reinterpret_cast<EntityHandleBase**>(base + handlesAt);
    auto* passes = reinterpret_cast<const Effect::ShaderRef**>(base + passesAt);
    auto* features = reinterpret_cast<Effect::Feature*>(base + featuresAt);
    auto* lods = reinterpret_cast<Effect::Lod*>(base + lodsAt);
    auto* techs = reinterpret_cast<Effect::Technique*>(base + techsAt);
    auto* formats = reinterpret_cast<Effect::ParamFormat*>(base + formatsAt);
    auto* offsets = reinterpret_cast<uint16_t*>(base + offsetsAt);
    auto* indices = base + indicesAt;
    auto* strings = reinterpret_cast<char*>(base + stringsAt);

    // The parameter formats first: the shader references look their offsets up in them.
    Effect::ParamTable tables[Effect::PARAM_LevelCount];
    for (int x = 0; x < Effect::PARAM_LevelCount; ++x) {
        const MaterialParamFormatTableAsset& table = r.paramFormats[x];
        // Records where this level's run starts before the inner loop moves the formats cursor
        // past it.
        tables[x] = {table.dataSize, formats, table.count};
        for (uint32_t i = 0; i < table.count; ++i) {
            const MaterialParamFormat& f = table.entries.Get()[i];
            *formats++ = {CopyString(strings, f.id.Get()), f.size, f.count, f.type, f.offset};
        }
    }
    for (uint32_t s = 0; s < t.shaderCount; ++s) {
        const EffectAsset::ShaderEntry& entry = t.shaders[s];
        Effect::ShaderRef& ref = *new (&refs[s]) Effect::ShaderRef;
        EntityHandleBase* shader = ActivateDependency(h, ShaderId(entry), kGenericShaderTid, "shader");
        // The render mode is tried only once the shader has been activated, and only if the entry
        // names one.
        EntityHandleBase* mode = shader && RenderModeId(entry) != 0 ? ActivateDependency(h, RenderModeId(entry), kRenderModeTid, "render mode") : nullptr;
        // A null mode is a failure only when the entry asked for one.
        if (!shader || (RenderModeId(entry) != 0 && !mode)) {
            ReleaseDependency(shader);
            // Only the pairs before s have been stored, so the loop stops there; the current
            // shader was released just above. The effect has not been attached yet, so there is
            // nothing to detach.
            for (uint32_t taken = 0; taken < s; ++taken) {
                ReleaseDependency(e->refHandles[2 * taken + 1]);
                ReleaseDependency(e->refHandles[2 * taken]);
            }
            DestroyEntity(e);
            return nullptr;
        }
        // Shader 3 uses slots 6 and 7. Deactivate depends on the same pairing.
        e->refHandles[2 * s] = shader;
        e->refHandles[2 * s + 1] = mode;
        // The reference points into the entities of its dependencies, so their handles must stay
        // held for as long as the effect can be used.
        ref.shader = static_cast<ShaderEntity*>(shader->entity)->GetShader();
        ref.renderMode = mode ? &static_cast<RenderModeEntity*>(mode->entity)->renderMode : &ref.shader->defaultRenderMode;
        for (int x = 0; x < Effect::PARAM_LevelCount; ++x) {
            const uint32_t count = IndexCount(entry, x);
            if (count > 0) std::memcpy(indices, entry.data[x].Get(), count);
            // Resolves each index to its format's offset once, at creation. With format offsets 0,
            // 16 and 32, the indices 2 and 0 give 32 and 0.
            for (uint32_t i = 0; i < count; ++i) offsets[i] = tables[x].formats[indices[i]].offset;
            ref.exposures[x] = {indices, offsets, static_cast<int>(count)};
            // Both cursors advance by the same count, which keeps the two arrays parallel across
            // levels and shaders.
            indices += count;
            offsets += count;
        }
    }
    // Passes are pointers to shader references, so several of them can share one shader.
    for (uint32_t p = 0; p < t.passCount; ++p) passes[p] = &refs[Shared::LoadBE<uint16_t>(t.passes + 2 * p)];
    for (uint32_t f = 0; f < t.featureCount; ++f) {
        const unsigned char* row = t.features + 8 * f;
        // A feature is a pointer to its first pass, a pass count and flags; the pad byte at
        // position 3 is skipped.
        features[f] = {passes + Shared::LoadBE<uint16_t>(row), row[2], Shared::LoadBE<uint32_t>(row + 4)};
    }
    for (uint32_t l = 0; l < t.lodCount; ++l) {
        const unsigned char* row = t.lods + 4 * l;
        lods[l] = {features + Shared::LoadBE<uint16_t>(row), Shared::LoadBE<uint16_t>(row + 2)};
    }
    // One cursor runs through all techniques and their stages in order. With a lodMax of 1, the
    // first technique's stages start at entries 0, 2, 4 and so on.
    const Effect::Lod* nextLod = lods;
    for (uint32_t q = 0; q < t.techCount; ++q) {
        const EffectAsset::Technique& tech = t.techniques[q];
        Effect::Technique& out = *new (&techs[q]) Effect::Technique;
        out.name = CopyString(strings, tech.name.Get());
        out.lodMax = tech.lodMax;
        out.renderStageFlags = tech.renderStageFlags;
        for (auto& stage : out.stageLods) {
            stage = nextLod;
            nextLod += tech.lodMax + 1;
        }
    }
    // The effect receives pointers into the finished block and is attached only after every table
    // has been filled.
    e->effect.Create(refs, static_cast<int>(t.shaderCount), tables, techs, static_cast<int>(t.techCount), r.effectFlags);
    e->effect.AttachForRendering();
    return e;
}

// Rendering has to let go first, because the shader references point into the dependencies
// released next. The entity is destroyed last, since refHandles lies in its own block.
void EffectEntity::Deactivate() {
    effect.DetachFromRendering();
    for (int s = 0; s < effect.shaderListSize; ++s) {
        // Within each pair the render mode goes before the shader, the reverse of the order in
        // which they were activated.
        ReleaseDependency(refHandles[2 * s + 1]);
        ReleaseDependency(refHandles[2 * s]);
    }
    DestroyEntity(this);
}

} // namespace World
