/*
 * Turns a record of blob ids into an animation table. Create checks the record, makes the entity
 * and initialises its base before Build resolves each id to a blob, wraps it in an animation file
 * and adds two states that share that file. Entry 0 is handled first because the later one-shots
 * get a transition to its state.
 */
#include "Engine/Game/zAnimList.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Game/zAnimBlob.h"

#include <cstdio>

namespace {

// "stop00" to "stop39", then "loop00" to "loop39".
struct AnimListNames {
    // Eight bytes hold the longest name, six characters such as "stop39", and its terminator.
    char stop[kAnimListMaxEntries][8];
    char loop[kAnimListMaxEntries][8];
};

const AnimListNames& ListStateNames() {
    static const AnimListNames names = [] {
        AnimListNames n{};
        for (int i = 0; i < kAnimListMaxEntries; ++i) {
            std::snprintf(n.stop[i], sizeof n.stop[i], "stop%02d", i);
            std::snprintf(n.loop[i], sizeof n.loop[i], "loop%02d", i);
        }
        return n;
    }();
    return names;
}

xAnimState* ListState(xAnimTable* table, const char* name, uint32_t endMode, uint64_t uid, xAnimFile* file) {
    xAnimState* state = xAnimTableNewState(table, name, endMode, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, &xAnimDefaultBeforeEnter,
                                           nullptr, nullptr, nullptr, uid, 0);
    // The file is attached through the ID of the new state, so this has to follow the state's
    // creation.
    if (state) xAnimTableAddFileID(table, file, state->ID, 0, 0);
    return state;
}

} // namespace

uint32_t AlwaysConditional(xAnimTransition*, xAnimSingle*, void*) { return 1; }

World::Entity* Zozu::AnimList::Create(World::EntityHandleBase* handle, AnimList* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zAnimList* list = World::xOGEntityNew<zAnimList>(handle);
    if (!list) return nullptr;
    xBaseInit(list, handle);
    list->Build(asset);
    return list;
}

void zAnimList::Build(const Zozu::AnimList* asset) {
    atbl = nullptr;
    anused = 0;
    const uint32_t count = asset->EntryList.count.Get();
    const auto* entries = reinterpret_cast<const Zozu::AnimList::Entry*>(asset->EntryList.data.Get());
    // Only a zero first id stops the build. A first id whose blob is not found still gives a
    // table, but one without "stop00".
    if (count == 0 || entries[0].id.Get() == 0) return;
    atbl = xAnimTableNew("", 0, nullptr, nullptr);
    if (!atbl) return;
    const AnimListNames& names = ListStateNames();
    bool firstFound = false;
    for (uint32_t i = 0; i < count && i < static_cast<uint32_t>(kAnimListMaxEntries); ++i) {
        const uint64_t id = entries[i].id.Get();
        void* blob = id ? zAnimBlobFind(id) : nullptr;
        // A skipped entry leaves its number unused: if entry 1 has no blob, entry 2 still becomes
        // "stop02" and "loop02", so anused is a count and not the highest index.
        if (!blob) continue;
        xAnimFile* file = xAnimFileNew(blob, "", 0, nullptr, nullptr);
        if (i == 0) {
            ListState(atbl, names.stop[0], AnimState_EndLoop, id, file);
            firstFound = true;
        } else if (firstFound) {
            ListState(atbl, names.stop[i], AnimState_EndTransition, 0, file);
            xAnimTableNewTransition(atbl, names.stop[i], names.stop[0], nullptr, &AlwaysConditional, nullptr, AnimTran_Default, 0, 0.0f, 0.0f,
                                    0, 0, 0.0f, nullptr);
        } else {
            // There is no "stop00" to return to here, so the one-shot gets no transition.
            ListState(atbl, names.stop[i], AnimState_EndStop, 0, file);
        }
        ListState(atbl, names.loop[i], AnimState_EndLoop, 0, file);
        ++anused;
    }
}
