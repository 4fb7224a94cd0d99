/*
 * Prepares level-logic, camera, volume and wall-net records inside a blob by handing the place of
 * each pointer they hold to a Fixup. A record's fix starts with its base, directly or through
 * FixBaseAndLinks, then goes on to its arrays, typed pointers and links, and returns false at the
 * first step that fails. Nested elements have their own fix, passed as a callback to the array
 * that holds them. The wall net differs: its table pointers are computed from counts, so its
 * tables must be walked in the order they are packed.
 */
#include "Engine/Schema/LogicRecords.h"

namespace Zozu {

// Directions are fixed as conditionals, so moving the link list from offset 40 here would break
// them as well.
bool zCondAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zCondAsset, EventLinksNew)); }

// Groups rely on this fix in the same way, with their links at offset 20.
bool xCounterAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(xCounterAsset, EventLinksNew)); }

bool zSaveLoadAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zSaveLoadAsset, EventLinksNew)); }

bool zDispatcherAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zDispatcherAsset, EventLinksNew)); }

bool xEnvAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(xEnvAsset, EventLinksNew)); }

bool xMovePointAsset::Fix(Fixup& fixup, uint32_t at) {
    return FixBaseArrayAndLinks(fixup, at, offsetof(xMovePointAsset, Connections), "Connections.data",
                                offsetof(xMovePointAsset, EventLinksNew));
}

// A typed pointer takes 8 bytes, so the second record's is at `at` + 8.
bool zTacticalCommanderAsset::Phase::Fix(Fixup& fixup, uint32_t at) {
    return fixup.Typed(at + offsetof(Phase, records), "Phases.records[0]") &&
           fixup.Typed(at + offsetof(Phase, records) + sizeof(TypedPointer), "Phases.records[1]");
}

bool zTacticalCommanderAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(zTacticalCommanderAsset, Units), 0, nullptr, "Units.data") &&
           fixup.Array(at + offsetof(zTacticalCommanderAsset, Phases), sizeof(Phase), &Phase::Fix, "Phases.data") &&
           LinkAsset::Fix(fixup, at + offsetof(zTacticalCommanderAsset, links));
}

// `event` lies 16 bytes into a 32-byte entry: for entry 2 that is 80 bytes into the array.
bool Script::Entry::Fix(Fixup& fixup, uint32_t at) { return fixup.Typed(at + offsetof(Entry, event), "ScriptList.event"); }

bool Script::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(Script, ScriptList), sizeof(Entry), &Entry::Fix, "ScriptList.data") &&
           LinkAsset::Fix(fixup, at + offsetof(Script, EventLinksNew));
}

bool xTimerAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(xTimerAsset, EventLinksNew)); }

// An event spy has no link list, so the chain ends with `events`, the only one of its three arrays
// whose elements need a fix.
bool zEventSpyAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(zEventSpyAsset, from), 0, nullptr, "from.data") &&
           fixup.Array(at + offsetof(zEventSpyAsset, to), 0, nullptr, "to.data") &&
           fixup.Array(at + offsetof(zEventSpyAsset, events), sizeof(EventArrayElement), &EventArrayElement::Fix, "events.data");
}

// The destination path is read as a C string: it must end before the blob does.
static bool PortalPathEndsInBlob(Fixup& fixup, uint32_t at) {
    // `path` is used as an index into the blob, so the word must still hold its stored offset
    // here.
    uint32_t path = 0;
    if (!fixup.Peek(at, "sceneID", path)) return false;
    // In a blob of 100 bytes, a path at 96 has bytes 96 to 99 searched for its end. An offset at
    // or past the blob's size skips the loop and is refused.
    for (uint32_t i = path; i < fixup.Bytes(); ++i)
        if (fixup.Record()[i] == 0) return true;
    return fixup.Fail("sceneID", at, "the scene path does not end inside the blob");
}

bool xPortalAsset::Fix(Fixup& fixup, uint32_t at) {
    // The path check comes before Always on the same word, because it needs the offset as stored.
    return xBaseAsset::Fix(fixup, at) && PortalPathEndsInBlob(fixup, at + offsetof(xPortalAsset, sceneID)) &&
           fixup.Always(at + offsetof(xPortalAsset, sceneID), "sceneID") &&
           fixup.Array(at + offsetof(xPortalAsset, directionID), 8, nullptr, "directionID.data") &&
           LinkAsset::Fix(fixup, at + offsetof(xPortalAsset, EventLinksNew));
}

bool xCamAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(xCamAsset, EventLinksNew)); }

bool zMG2PCamAsset::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(zMG2PCamAsset, EventLinksNew)); }

bool CurveCamera::Fix(Fixup& fixup, uint32_t at) {
    // Each further curve id pushes the bead array 8 bytes on, giving 8, 16, 24 and 32 within the
    // union. With `NumCurvesType` 2, the array member is at 40 + 24 = 64 from the record.
    static constexpr uint32_t kBeadValues[4] = {offsetof(NumCurvesUnion, SingleCurve) + offsetof(SingleCurveType, BeadValues),
                                                offsetof(NumCurvesUnion, TwoCurve) + offsetof(TwoCurveType, BeadValues),
                                                offsetof(NumCurvesUnion, ThreeCurve) + offsetof(ThreeCurveType, BeadValues),
                                                offsetof(NumCurvesUnion, FourCurve) + offsetof(FourCurveType, BeadValues)};
    uint32_t curves = 0;
    if (!FixBaseAndLinks(fixup, at, offsetof(CurveCamera, EventLinksNew)) ||
        !fixup.Read(at + offsetof(CurveCamera, NumCurvesType), 4, "NumCurvesType", curves)) {
        return false;
    }
    // This also keeps the index inside the four-entry table. The base and links have been fixed by
    // now, and the record is still accepted.
    if (curves >= 4) return true; // no arm: nothing relocated
    return fixup.Array(at + offsetof(CurveCamera, NumCurvesData) + kBeadValues[curves], 0, nullptr, "NumCurvesData.BeadValues.data");
}

bool TriggerPhantomAsset::Fix(Fixup& fixup, uint32_t at) {
    return FixBaseAndLinks(fixup, at, offsetof(TriggerPhantomAsset, EventLinksNew)) &&
           fixup.Array(at + offsetof(TriggerPhantomAsset, EntitiesInclude), sizeof(uint64_t), nullptr, "EntitiesInclude.data") &&
           fixup.Array(at + offsetof(TriggerPhantomAsset, EntitiesExclude), sizeof(uint64_t), nullptr, "EntitiesExclude.data");
}

bool SurfaceGamePlay::Fix(Fixup& fixup, uint32_t at) { return FixBaseAndLinks(fixup, at, offsetof(SurfaceGamePlay, EventLinksNew)); }

// The volume has no links; its points sit in the nested bounds, hence the sum of two offsets.
bool zPolygonalVolumeAsset::Fix(Fixup& fixup, uint32_t at) {
    return xBaseAsset::Fix(fixup, at) && fixup.Array(at + offsetof(zPolygonalVolumeAsset, Bounds) + offsetof(PVBounds, Points), 12, nullptr,
                                                     "Bounds.Points.data");
}

} // namespace Zozu

bool zWallNetAsset::Fix(Zozu::Fixup& fixup, uint32_t at) {
    struct Table {
        uint32_t countAt;
        uint32_t elementSize;
        uint32_t pointerAt;
        const char* member;
    };
    // The triangles' count also gives their connections; the path tree starts where they end.
    static constexpr Table kTables[] = {
        {offsetof(zWallNetAsset, numBounds), 4, offsetof(zWallNetAsset, bounds), "bounds"},
        {offsetof(zWallNetAsset, numVertices), 12, offsetof(zWallNetAsset, vertices), "vertices"},
        {offsetof(zWallNetAsset, numEdges), 8, offsetof(zWallNetAsset, edges), "edges"},
        {offsetof(zWallNetAsset, numTriangles), 8, offsetof(zWallNetAsset, triangles), "triangles"},
        {offsetof(zWallNetAsset, numTriangles), 4, offsetof(zWallNetAsset, connections), "connections"},
    };
    if (!Zozu::xBaseAsset::Fix(fixup, at)) return false;
    // `p` is the blob offset where the next table starts. It is 64 bits wide so that adding a
    // large count times its element size cannot wrap and slip under the size check.
    uint64_t p = uint64_t{at} + sizeof(zWallNetAsset);
    // For a record at 0 with 3 bounds and 2 vertices, the bounds start at 80, the vertices at 92
    // and the edges at 116. Reordering the rows would shift every later pointer.
    for (const Table& t : kTables) {
        uint32_t stored = 0;
        if (!fixup.Read(at + t.countAt, 4, t.member, stored)) return false;
        // Counts are signed: a stored 0xFFFFFFFF becomes -1 and is treated as an empty table, not
        // a huge one.
        const auto count = static_cast<int32_t>(stored);
        const uint32_t word = at + t.pointerAt;
        // An empty table takes no room, so `p` stays put for the next one.
        if (count <= 0) {
            if (!fixup.Cleared(word, t.member)) return false;
            continue;
        }
        const uint64_t end = p + uint64_t(count) * t.elementSize;
        if (end > fixup.Bytes()) {
            return fixup.Fail(t.member, word, "holds %d entries of %u bytes at 0x%llX, past the blob's end (%u bytes)", count, t.elementSize,
                              static_cast<unsigned long long>(p), fixup.Bytes());
        }
        // The cast loses nothing, since `p` is no greater than `end`, which was just held to the
        // blob's size.
        if (!fixup.Computed(word, static_cast<uint32_t>(p), t.member)) return false;
        p = end;
    }
    // The path tree has no count of its own, so the triangle count decides whether it exists. By
    // now `p` has passed the connections, which is where the tree starts.
    uint32_t triangles = 0;
    if (!fixup.Read(at + offsetof(zWallNetAsset, numTriangles), 4, "numTriangles", triangles)) return false;
    const uint32_t spt = at + offsetof(zWallNetAsset, shortestPathTree) + offsetof(zShortestPathTree, spt);
    if (static_cast<int32_t>(triangles) <= 0) return fixup.Cleared(spt, "shortestPathTree.spt");
    return fixup.Computed(spt, static_cast<uint32_t>(p), "shortestPathTree.spt");
}
