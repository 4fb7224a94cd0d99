/*
 * Fixes the scene package, stopping at the first part that fails, and the bead record, where a
 * selector picks the one list to relocate.
 */
#include "Engine/Schema/Scene.h"

namespace Zozu {

namespace {
bool FixEntry(Fixup& f, uint32_t at) { return f.Always(at, "entries[]"); }
} // namespace

bool zScenePackageAsset::Fix(Fixup& f, uint32_t at) {
    return xBaseAsset::Fix(f, at) && f.Array(at + offsetof(zScenePackageAsset, entries), 4, &FixEntry, "entries.data") &&
           LinkAsset::Fix(f, at + offsetof(zScenePackageAsset, EventLinksNew));
}

bool RaftingBeads::Fix(Fixup& f, uint32_t at) {
    static const char* const kNames[] = {"lists[0].data", "lists[1].data", "lists[2].data", "lists[3].data"};
    uint32_t selector = 0;
    if (!f.Read(at + offsetof(RaftingBeads, selector), 4, "selector", selector)) return false;
    // Succeeds with all four lists untouched; the test also keeps the kNames index in range.
    if (selector > 3) return true;
    // Selector 2 picks the list at 8 + 2 * 8 = 24.
    return f.Always(at + offsetof(RaftingBeads, lists) + selector * sizeof(ArrayMember) + offsetof(ArrayMember, data), kNames[selector]);
}

} // namespace Zozu
