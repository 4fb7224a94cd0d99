/*
 * Relocates the stored offsets of the render records inside a loaded blob. Each Fix gets the
 * record's offset `at`, reads the counts it needs and hands pointers, lists and trailing tables to
 * the Fixup, which also carries the error reports. Larger records pass embedded ones on to their
 * own Fix at the embedded offset. The steps are chained so that the first one to fail ends the
 * record's fix with false; the steps before it have already been carried out.
 */
#include "Source/Engine/World/RenderRecords.h"

#include "Source/Engine/Math/CollKDTree.h"

using World::Fixup;

namespace {

// A pointer to `count` parameters held at `countAt` (one byte).
bool FixParams(Fixup& f, uint32_t countAt, uint32_t pointerAt, const char* member) {
    uint32_t count = 0;
    // The && keeps List from running with a count that could not be read.
    return f.Read(countAt, 1, member, count) && f.List(pointerAt, count, sizeof(World::MaterialParam), &World::MaterialParam::Fix, member);
}

// The collision k-d tree's list pointers are not stored offsets: they follow from the header's counts,
// the branches right behind the header and the triangles behind the branches.
bool FixCollKDTree(Fixup& f, uint32_t at) {
    using Math::CollKDTree;
    // `tree` is the header's offset within the blob, peeked before the pointer itself is
    // relocated, because the reads and sums below need the plain offset. 0 means the geometry has
    // no tree, which is valid.
    uint32_t tree = 0, branches = 0, triangles = 0;
    if (!f.Peek(at, "collKDTree", tree)) return false;
    if (tree == 0) return true;
    if (!f.Optional(at, "collKDTree") || !f.Read(tree + offsetof(CollKDTree, branchCount), 4, "collKDTree.branchCount", branches) ||
        !f.Read(tree + offsetof(CollKDTree, triangleCount), 4, "collKDTree.triangleCount", triangles)) {
        return false;
    }
    // The sums are done in 64 bits, since two 32-bit counts times their element sizes could wrap
    // and slip under the blob's end. Once `end` has passed the check, the narrowing casts below
    // lose nothing.
    const uint64_t lists = static_cast<uint64_t>(tree) + sizeof(CollKDTree);
    const uint64_t end = lists + sizeof(CollKDTree::Branch) * uint64_t{branches} + sizeof(CollKDTree::Triangle) * uint64_t{triangles};
    if (end > f.Bytes()) {
        return f.Fail("collKDTree", at, "holds %u branches and %u triangles at 0x%X, past the blob's end (%u bytes)", branches, triangles, tree,
                      f.Bytes());
    }
    // The branch list starts at `lists`, the triangle list `branches` elements later. With 3
    // branches it starts three Branch sizes behind `lists`; with none, both pointers get the same
    // place.
    return f.Computed(tree + offsetof(CollKDTree, branchList), static_cast<uint32_t>(lists), "collKDTree.branchList") &&
           f.Computed(tree + offsetof(CollKDTree, triangleList), static_cast<uint32_t>(lists + sizeof(CollKDTree::Branch) * uint64_t{branches}),
                      "collKDTree.triangleList");
}

} // namespace

bool MaterialParamFormat::Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(MaterialParamFormat, id), "id"); }

// `at` is the offset of the table itself, which may sit inside a larger record: generic shaders
// pass their offset +56, effects +0, +8 and +16.
bool MaterialParamFormatTableAsset::Fix(Fixup& fixup, uint32_t at) {
    uint32_t count = 0;
    return fixup.Read(at + offsetof(MaterialParamFormatTableAsset, count), 1, "entries.count", count) &&
           fixup.List(at + offsetof(MaterialParamFormatTableAsset, entries), count, sizeof(MaterialParamFormat), &MaterialParamFormat::Fix, "entries");
}

namespace World {

bool ShaderCodeBlobAsset::Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(ShaderCodeBlobAsset, code), "code"); }

// One count serves two arrays: the default values right behind the 72-byte record, which no
// pointer leads to, and the formats behind `entries`. It is read here for the first, and again by
// the format table's own Fix. Each state list's pointer is the first word of its table, so the
// table's offset serves as the pointer's.
bool GenericShaderAsset::Fix(Fixup& fixup, uint32_t at) {
    const uint32_t formats = at + offsetof(GenericShaderAsset, shaderParamFormats);
    uint32_t count = 0;
    return fixup.Read(formats + offsetof(MaterialParamFormatTableAsset, count), 1, "shaderParamFormats.count", count) &&
           fixup.Each(at + sizeof(GenericShaderAsset), count, sizeof(MaterialParam), &MaterialParam::Fix, "shader parameter") &&
           fixup.Always(at + offsetof(GenericShaderAsset, shaderOps), "shaderOps.states") &&
           fixup.Always(at + offsetof(GenericShaderAsset, materialOps), "materialOps.states") &&
           fixup.Always(at + offsetof(GenericShaderAsset, geomOps), "geomOps.states") &&
           fixup.Always(at + offsetof(GenericShaderAsset, rendOps), "rendOps.states") && MaterialParamFormatTableAsset::Fix(fixup, formats);
}

// `batches` is the one plain pointer here that may be 0; the tree pointer may be 0 too, but its
// lists need the helper above.
bool GeometryAsset::Fix(Fixup& fixup, uint32_t at) {
    return FixParams(fixup, at + offsetof(GeometryAsset, geomParamCount), at + offsetof(GeometryAsset, geomParams), "geomParams") &&
           FixParams(fixup, at + offsetof(GeometryAsset, rendParamCount), at + offsetof(GeometryAsset, rendParams), "rendParams") &&
           fixup.Always(at + offsetof(GeometryAsset, streams), "streams") &&
           fixup.Always(at + offsetof(GeometryAsset, streamMapBuffer), "streamMapBuffer") &&
           FixCollKDTree(fixup, at + offsetof(GeometryAsset, collKDTree)) && fixup.Always(at + offsetof(GeometryAsset, lods), "lods") &&
           fixup.Optional(at + offsetof(GeometryAsset, batches), "batches");
}

bool SkinGeometryAsset::WiiSkinPalette::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Always(at + offsetof(WiiSkinPalette, matList), "wiiPaletteList.matList");
}

bool SkinGeometryAsset::MorphData::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Always(at + offsetof(MorphData, runList), "morphList.runList") && fixup.Always(at + offsetof(MorphData, data), "morphList.data");
}

// The geometry base is fixed first, through its own Fix. The widths given to Read must match the
// fields: 2 bytes for the palette count, 4 for the morph count.
bool SkinGeometryAsset::Fix(Fixup& fixup, uint32_t at) {
    uint32_t palettes = 0, morphs = 0;
    return GeometryAsset::Fix(fixup, at + offsetof(SkinGeometryAsset, geometry)) &&
           fixup.Always(at + offsetof(SkinGeometryAsset, influenceSections), "influenceSections") &&
           fixup.Read(at + offsetof(SkinGeometryAsset, wiiPaletteCount), 2, "wiiPaletteCount", palettes) &&
           fixup.List(at + offsetof(SkinGeometryAsset, wiiPaletteList), palettes, sizeof(WiiSkinPalette), &WiiSkinPalette::Fix, "wiiPaletteList") &&
           fixup.Read(at + offsetof(SkinGeometryAsset, morphCount), 4, "morphCount", morphs) &&
           fixup.List(at + offsetof(SkinGeometryAsset, morphList), morphs, sizeof(MorphData), &MorphData::Fix, "morphList") &&
           fixup.Always(at + offsetof(SkinGeometryAsset, staticStreamMap), "staticStreamMap") &&
           fixup.Always(at + offsetof(SkinGeometryAsset, skinBufferMap), "skinBufferMap") &&
           fixup.Always(at + offsetof(SkinGeometryAsset, animBoundBoneIndexData), "animBoundBoneIndexData") &&
           fixup.Always(at + offsetof(SkinGeometryAsset, animBoundSphereData), "animBoundSphereData");
}

bool ImmediateGeometryAsset::Fix(Fixup& fixup, uint32_t at) {
    return FixParams(fixup, at + offsetof(ImmediateGeometryAsset, geomParamCount), at + offsetof(ImmediateGeometryAsset, geomParams), "geomParams") &&
           FixParams(fixup, at + offsetof(ImmediateGeometryAsset, rendParamCount), at + offsetof(ImmediateGeometryAsset, rendParams), "rendParams") &&
           fixup.Always(at + offsetof(ImmediateGeometryAsset, streamMapBuffer), "streamMapBuffer");
}

bool EffectAsset::ShaderEntry::Fix(Fixup& fixup, uint32_t at) {
    // Covers the words at +16, +20 and +24; the bytes around them hold no offsets to fix.
    for (uint32_t i = 0; i < 3; ++i) {
        if (!fixup.Always(at + offsetof(ShaderEntry, data) + 4 * i, "shader table entry")) return false;
    }
    return true;
}

bool EffectAsset::Technique::Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(Technique, name), "technique.name"); }

bool EffectAsset::Fix(Fixup& fixup, uint32_t at) {
    uint32_t shaders = 0, techniques = 0;
    if (!fixup.Read(at + offsetof(EffectAsset, shaderCount), 2, "shaderCount", shaders) ||
        !fixup.Read(at + offsetof(EffectAsset, techCount), 1, "techCount", techniques)) {
        return false;
    }
    // The tables start at the header's end rounded up to the next address that is a multiple of 8.
    const uint32_t shaderTable = fixup.AlignUp(at + sizeof(EffectAsset), 8);
    // In a blob that starts at a multiple of 8, an effect at offset 0 has its header end at 36 and
    // its shader table at 40; with 2 shaders of 32 bytes the techniques start at 104.
    const uint64_t techniqueTable = uint64_t{shaderTable} + uint64_t{shaders} * sizeof(ShaderEntry);
    // Without shaders the rounding alone may step past the end of a blob that stops at the header,
    // which is no error. With shaders, this check also ensures that `techniqueTable` fits the
    // 32-bit cast below.
    if (shaders > 0 && techniqueTable > fixup.Bytes()) {
        return fixup.Fail("shader table", shaderTable, "holds %u entries of %u bytes, past the blob's end (%u bytes)", shaders,
                          static_cast<uint32_t>(sizeof(ShaderEntry)), fixup.Bytes());
    }
    if (!fixup.Each(static_cast<uint32_t>(techniqueTable), techniques, sizeof(Technique), &Technique::Fix, "technique") ||
        !fixup.Each(shaderTable, shaders, sizeof(ShaderEntry), &ShaderEntry::Fix, "shader table")) {
        return false;
    }
    // The three format tables lie back to back at the start of the header, 8 bytes apart.
    for (uint32_t i = 0; i < 3; ++i) {
        if (!MaterialParamFormatTableAsset::Fix(fixup, at + offsetof(EffectAsset, paramFormats) + i * sizeof(MaterialParamFormatTableAsset))) return false;
    }
    return true;
}

// The parameters follow the 24-byte header directly, so they are walked in place and no list
// pointer is relocated.
bool MaterialAsset::Fix(Fixup& fixup, uint32_t at) {
    uint32_t count = 0;
    return fixup.Read(at + offsetof(MaterialAsset, materialParamCount), 1, "materialParamCount", count) &&
           fixup.Each(at + sizeof(MaterialAsset), count, sizeof(MaterialParam), &MaterialParam::Fix, "material parameter");
}

bool SkeletonBlobAsset::SkinCluster::Fix(Fixup& fixup, uint32_t at) {
    // The names must stay in the order of the cluster's six leading pointers, as entry i labels
    // the word at +4 * i in reports.
    static const char* const kNames[6] = {"parentIndices", "sections", "invBindMat", "descaleInvBindMat", "geomIndices", "wiiVBoneList"};
    for (uint32_t i = 0; i < 6; ++i) {
        if (!fixup.Always(at + 4 * i, kNames[i])) return false;
    }
    return true;
}

bool SkeletonBlobAsset::Fix(Fixup& fixup, uint32_t at) {
    uint32_t evals = 0, groups = 0, skins = 0;
    if (!fixup.Read(at + offsetof(SkeletonBlobAsset, evalCount), 1, "evalCount", evals) ||
        !fixup.Read(at + offsetof(SkeletonBlobAsset, groupCount), 1, "groupCount", groups) ||
        !fixup.Read(at + offsetof(SkeletonBlobAsset, skinCount), 1, "skinCount", skins)) {
        return false;
    }
    // Behind the header and its two tables of 4-byte entries.
    const uint32_t clusters = at + sizeof(SkeletonBlobAsset) + 4 * evals + 4 * groups;
    return fixup.Each(clusters, skins, sizeof(SkinCluster), &SkinCluster::Fix, "skin cluster");
}

// The triangle infos behind the record hold only 16-bit numbers, so the surface list's pointer is
// all there is to relocate.
bool CollisionMeshBlobAsset::Fix(Fixup& fixup, uint32_t at) { return fixup.Always(at + offsetof(CollisionMeshBlobAsset, surfaceIDs), "surfaceIDs"); }

} // namespace World
