/*
 * Builds one ordered call list per event and stage from the registered modules and their pairwise
 * relations, then walks those lists to deliver events. Create or CreateSubset fills gModules after
 * BeginLists has reset everything, and OrderLists passes each binding to PartitionBinding, which
 * sorts its participants topologically; DispatchStages later only reads the result. Ordering takes
 * its scratch memory from the calling thread's stack arena, while the finished lists live on the
 * main heap. Destroy has to come before a rebuild, since BeginLists resets the arrays without
 * freeing them.
 */
#include "Source/Engine/System/ModuleManager.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Assert.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/NewArray.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/Util/PoolAllocator.h"
#include "Source/Engine/Util/RelativeSort.h"
#include "Source/Engine/Util/Sort.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace System {
namespace {

// The two arrays run in parallel: moduleHookLists[k] belongs to modules[k], so both must keep the
// same size and order. The tail list stands alone and exists even for a binding without modules.
struct EventBinding {
    Util::PoolArray<Module*> modules;
    Util::PoolArray<ModuleManager::HookList> moduleHookLists;
    ModuleManager::HookList tailHookList;
};

Util::PoolArray<Module*> gModules;
EventBinding gEventBindings[Module::kBindingCount];
/// Set while StartModules has given the calling thread the stack arena that ordering needs.
bool gOwnsThreadStack = false;
constexpr int kStartArenaBytes = 0x80000;

// A binding is numbered event * kStageCount + stage.
EventBinding& BindingOf(Module::EventType event, int stage) {
    VYRN_ASSERT(static_cast<int>(event) >= 0 && static_cast<int>(event) < Module::kEventCount);
    VYRN_ASSERT(stage >= 0 && stage < Module::kStageCount);
    // With four stages, event 2 at stage 3 is binding 2 * 4 + 3 = 11; EventOf(11) gives back 2 and
    // StageOf(11) gives 3.
    return gEventBindings[static_cast<int>(event) * Module::kStageCount + stage];
}
Module::EventType EventOf(int binding) { return static_cast<Module::EventType>(binding / Module::kStageCount); }
int StageOf(int binding) { return binding % Module::kStageCount; }

/// What the partitioning knows of a module. The module pointer comes first: it is the sort key.
struct ModuleReference {
    Module* module;
    int32_t stage[Module::kStageCount];
    int position;      ///< place in the module list
    int relationIndex; ///< position among the current binding's participants, -1 when not one
};
// OrderLists hands this record's size and its key offset to QuickSortPointer, so a new field must
// keep both conditions true.
static_assert(sizeof(ModuleReference) % 4 == 0 && offsetof(ModuleReference, module) == 0);

/// An ordering edge: `follower` must come after the participant that owns the list.
struct Edge {
    // Both ends of an edge are relationIndex values of the current binding, not places in the
    // module list.
    int follower;
    Edge* next;
};

// A nameless module counts as the empty string, so NamedBefore puts it behind every module with a
// non-empty name.
const char* NameOf(const ModuleReference& ref) { return ref.module->name ? ref.module->name : ""; }

/// By registered name, last name first (of the two name orders, the one in which the demo's loading
/// steps follow each other soonest); two modules of one name keep their module-list order.
bool NamedBefore(const ModuleReference* a, const ModuleReference* b) {
    const int byName = std::strcmp(NameOf(*a), NameOf(*b));
    // Positions are unique, so no two references compare equal and the order does not depend on
    // how the sort treats ties.
    return byName != 0 ? byName > 0 : a->position < b->position;
}

// Binary search over the half-open range lo to hi; refs must already be sorted by ascending module
// address. Null means that the module is not in the current module list, which is normal for a
// subset.
ModuleReference* FindReference(ModuleReference* refs, int count, const Module* m) {
    int lo = 0, hi = count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (refs[mid].module == m) return &refs[mid];
        if (reinterpret_cast<uintptr_t>(refs[mid].module) < reinterpret_cast<uintptr_t>(m)) lo = mid + 1;
        else hi = mid;
    }
    return nullptr;
}

void ReportCycle(int binding, const int* cycle, Module* const* participants) {
    char text[1024];
    int n = std::snprintf(text, sizeof text, "Module relations contain a cycle in %s stage %d:",
                          Module::EventName(EventOf(binding)), StageOf(binding));
    // snprintf returns the length it wanted to write, so n can pass the buffer size: at 1020 a
    // 10-character name gives 1030. The size test then ends the loop before the remaining space
    // would wrap round.
    for (int i = 0; cycle[i] != -1 && n > 0 && static_cast<size_t>(n) < sizeof text; ++i)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%s %s", i ? " ->" : "", participants[cycle[i]]->name);
    OSReport("%s\n", text);
}

void TraceBinding(int binding) {
    const Util::PoolArray<Module*>& list = gEventBindings[binding].modules;
    if (list.size == 0 || !Host::GetHarness().TraceOn(Host::Trace::Modules)) return;
    char text[4096];
    int n = std::snprintf(text, sizeof text, "modules %s %d (%d):", Module::EventName(EventOf(binding)), StageOf(binding),
                          list.size);
    for (int i = 0; i < list.size && n > 0 && static_cast<size_t>(n) < sizeof text; ++i)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%s%s", i ? ", " : " ", list[i]->name);
    Host::TracePrint(Host::Trace::Modules, "%s", text);
}

// Orders one binding's participants and files them; false on a cycle. The participants enter the
// sort by name (NamedBefore), not by address: modules that no relation orders then run in the same
// order in every build of the program, however it groups the sources and wherever the linker places
// the modules (their addresses, and the order of static initialisation, change with both).
bool PartitionBinding(int binding, ModuleReference* refs, ModuleReference* const* listed, int count, int totalRelations) {
    // `listed` and `refs` reach the same records in two orders: by name for numbering the
    // participants, by address for FindReference.
    const int stage = StageOf(binding);
    const int32_t bit = Module::Bit(EventOf(binding));
    Util::StackPoolArray<Module*> participants(count);
    for (int r = 0; r < count; ++r) {
        ModuleReference& ref = *listed[r];
        if (ref.stage[stage] & bit) {
            ref.relationIndex = participants.size;
            participants.PushBack(ref.module);
        } else {
            // The records are reused for every binding, so a module that sits this one out must
            // lose the index it had in the previous one.
            ref.relationIndex = -1;
        }
    }
    const int n = participants.size;
    if (n == 0) return true;

    Util::StackPoolArray<Edge*> heads(n);
    // A relation adds at most one edge per binding, so the count over all listed modules is a
    // sufficient upper bound.
    Util::StackPoolAllocator<Edge> edges(totalRelations);
    for (int i = 0; i < n; ++i) heads.PushBack(nullptr);
    int edgeCount = 0;
    for (int a = 0; a < n; ++a) {
        int relationCount = 0;
        const RelativePriority* relations = participants[a]->GetPriority(relationCount);
        for (int r = 0; r < relationCount; ++r) {
            if ((relations[r].events & bit) == 0) continue;
            const ModuleReference* b = FindReference(refs, count, relations[r].associate);
            // A relation to a module that is absent or takes no part in this binding puts no
            // constraint on the order.
            if (!b || b->relationIndex < 0) continue;
            // Both kinds of relation become an edge from the earlier module to the later one. With
            // a = 0 and b at index 2, PRIORITY_BEFORE gives 0 to 2 and the other order gives 2 to
            // 0.
            const bool before = relations[r].order == PRIORITY_BEFORE;
            const int from = before ? a : b->relationIndex;
            const int to = before ? b->relationIndex : a;
            Edge* e = edges.Alloc();
            *e = {to, heads[from]};
            heads[from] = e;
            ++edgeCount;
        }
    }

    // Flat follower lists, each ended by -1.
    Util::StackPoolArray<int> flat(edgeCount + n);
    // Each entry points into `flat`, which has room for every edge and one end mark per
    // participant: 3 participants with 2 edges take 5 ints.
    Util::StackPoolArray<const int*> after(n);
    for (int i = 0; i < n; ++i) {
        after.PushBack(flat.End());
        for (const Edge* e = heads[i]; e; e = e->next) flat.PushBack(e->follower);
        flat.PushBack(-1);
    }
    // RelativeSort gets this array for both outcomes: a permutation of the n indices on success,
    // the cycle ended by -1 on failure. The extra element leaves room for the end mark when all
    // participants are in the cycle.
    Util::StackPoolArray<int> order(n + 1);
    if (!Util::RelativeSort(order.pool, n, after.pool, order.pool)) {
        ReportCycle(binding, order.pool, participants.pool);
        return false;
    }

    EventBinding& eb = gEventBindings[binding];
    // The result must outlive the scratch memory, which is released after each binding, so it goes
    // to the main heap.
    eb.modules.pool = NewArray<Module*>(Memory::GlobalHeapMain, eMemMgrTag_System, static_cast<unsigned long>(n));
    eb.moduleHookLists.pool = NewArray<ModuleManager::HookList>(Memory::GlobalHeapMain, eMemMgrTag_System, static_cast<unsigned long>(n));
    if (!eb.modules.pool || !eb.moduleHookLists.pool) OSPanic(__FILE__, __LINE__, "no memory for the module lists\n");
    eb.modules.poolSize = eb.moduleHookLists.poolSize = n;
    // The hook lists are used in place and never pushed, so their size is set here; `modules` gets
    // its size from the pushes below.
    eb.moduleHookLists.size = n;
    // An order of {2, 0, 1} files participants[2] first.
    for (int i = 0; i < n; ++i) eb.modules.PushBack(participants[order[i]]);
    return true;
}

void RunHooks(ModuleManager::HookList& list) {
    Util::NodeHeader* node = list.First();
    while (node != list.End()) {
        // Read before the call so that a hook may unlink itself while it runs. A hook must not
        // remove the one after it, because `next` would then point at a node that has left the
        // list.
        Util::NodeHeader* next = node->next;
        Module::Hook* hook = ModuleManager::HookList::Of(node);
        hook->callback(hook);
        node = next;
    }
}

// Finishes a stage for all its modules before the next begins. No lock is taken, and engine
// threads dispatch ThreadStart and ThreadStop from their own context, so the lists must not be
// rebuilt or destroyed while such threads run.
void DispatchStages(Module::EventType event, bool hooks) {
    const Module::Handler handler = Module::HandlerOf(event);
    for (int stage = 0; stage < Module::kStageCount; ++stage) {
        EventBinding& eb = BindingOf(event, stage);
        const int n = eb.modules.size;
        for (int k = 0; k < n; ++k) {
            // The hooks in front of a module run even when that module is disabled.
            if (hooks) RunHooks(eb.moduleHookLists[k]);
            Module* m = eb.modules[k];
            if (m->enabled) (m->*handler)(stage);
        }
        // Reached for an empty stage too, so tail hooks do not depend on any module taking part.
        if (hooks) RunHooks(eb.tailHookList);
    }
}

bool IsRegistered(const Module* m) {
    for (const ModuleRegistrator* r = ModuleRegistrator::head; r; r = r->next)
        if (r->mod == m) return true;
    return false;
}

bool Contains(const Util::PoolArray<Module*>& list, const Module* m) {
    for (int i = 0; i < list.size; ++i)
        if (list[i] == m) return true;
    return false;
}

// Empties the bindings and makes room for every registered module in the module list.
void BeginLists() {
    ModuleRegistrator::commit = true;
    for (EventBinding& eb : gEventBindings) {
        eb.modules = {};
        eb.moduleHookLists = {};
        eb.tailHookList.Clear();
    }
    // Neither way of filling the list adds a module twice for one registration, so the number of
    // registrations is enough room. If the allocation fails the capacity is 0 and the filling
    // loops add nothing.
    const int count = ModuleRegistrator::size;
    gModules = {};
    gModules.pool = NewArray<Module*>(Memory::GlobalHeapMain, eMemMgrTag_System, static_cast<unsigned long>(count));
    gModules.poolSize = gModules.pool ? count : 0;
}

// Partitions the listed modules into the bindings and numbers each module's places; false on a cycle.
bool OrderLists() {
    bool ok = true;
    {
        // Covers the references shared by all bindings; the inner mark gives back each binding's
        // own scratch, so the arena needs room for the largest binding and not for their sum.
        Memory::ThreadStackMarkSentry scratch;
        Util::StackPoolArray<ModuleReference> refs(gModules.size);
        int totalRelations = 0;
        for (int i = 0; i < gModules.size; ++i) {
            Module* m = gModules[i];
            refs.PushBack({m, {m->events.stage[0], m->events.stage[1], m->events.stage[2], m->events.stage[3]}, i, -1});
            int relations = 0;
            m->GetPriority(relations);
            totalRelations += relations;
        }
        Util::QuickSortPointer(refs.pool, refs.size, sizeof(ModuleReference), offsetof(ModuleReference, module));
        Util::StackPoolArray<ModuleReference*> listed(refs.size);
        // The pointers are taken after the address sort, because that sort moves the records.
        for (int r = 0; r < refs.size; ++r) listed.PushBack(&refs[r]);
        std::sort(listed.pool, listed.End(), NamedBefore);
        for (int b = 0; b < Module::kBindingCount; ++b) {
            Memory::ThreadStackMarkSentry bindingScratch;
            // The call stands before `&& ok` so that the remaining bindings are still ordered, and
            // their cycles reported, after one has failed.
            ok = PartitionBinding(b, refs.pool, listed.pool, refs.size, totalRelations) && ok;
        }
    }

    // Modules keep -1 for the bindings they take no part in. Only listed modules are touched, so
    // one left out of a subset keeps its earlier indices.
    for (int i = 0; i < gModules.size; ++i)
        for (int16_t& index : gModules[i]->eventBindingIndices) index = -1;
    for (int b = 0; b < Module::kBindingCount; ++b) {
        const Util::PoolArray<Module*>& list = gEventBindings[b].modules;
        for (int j = 0; j < list.size; ++j) list[j]->eventBindingIndices[b] = static_cast<int16_t>(j);
        TraceBinding(b);
    }
    return ok;
}

// An arena that the thread had before StartRoots is left alone. This has to run on the thread that
// called StartRoots.
void ReleaseThreadStack() {
    if (gOwnsThreadStack) Memory::DestroyThreadStack();
    gOwnsThreadStack = false;
}

// The arena must exist before CreateSubset, whose ordering takes scratch memory from it.
bool StartRoots(Module* const* roots, int count) {
    if (!Memory::GetThreadStackAllocator()) {
        Memory::CreateThreadStack(kStartArenaBytes, 0);
        gOwnsThreadStack = true;
    }
    // A failure may still have filled other bindings, so the lists are freed; no Startup has run,
    // so no Shutdown is due.
    if (!ModuleManager::CreateSubset(roots, count)) {
        ModuleManager::Destroy();
        ReleaseThreadStack();
        return false;
    }
    ModuleManager::Startup();
    return true;
}

} // namespace

bool ModuleManager::Create() {
    BeginLists();
    for (ModuleRegistrator* r = ModuleRegistrator::head; r && gModules.size < gModules.poolSize; r = r->next) gModules.PushBack(r->mod);
    return OrderLists();
}

// An unregistered root does not stop the work: the other roots are still gathered and ordered, and
// only the result turns false. The caller must then call Destroy, as StartRoots does.
bool ModuleManager::CreateSubset(Module* const* roots, int count) {
    BeginLists();
    bool known = true;
    for (int k = 0; k < count; ++k) {
        Module* root = roots[k];
        if (!root || !IsRegistered(root)) {
            OSReport("ModuleManager: a root module is not registered (%s)\n", root && root->name ? root->name : "unnamed");
            known = false;
        } else if (!Contains(gModules, root) && gModules.size < gModules.poolSize) {
            gModules.PushBack(root);
        }
    }
    // The list grows while it is walked: every added module brings what it starts after.
    for (int i = 0; i < gModules.size; ++i) {
        int relationCount = 0;
        const RelativePriority* relations = gModules[i]->GetPriority(relationCount);
        for (int r = 0; r < relationCount; ++r) {
            const RelativePriority& rel = relations[r];
            if (rel.order != PRIORITY_AFTER || (rel.events & kEventStartup) == 0) continue;
            if (IsRegistered(rel.associate) && !Contains(gModules, rel.associate) && gModules.size < gModules.poolSize)
                gModules.PushBack(rel.associate);
        }
    }
    return OrderLists() && known;
}

bool ModuleManager::StartModules(std::initializer_list<Module*> roots) {
    return StartRoots(roots.begin(), static_cast<int>(roots.size()));
}

bool ModuleManager::StartModules(std::initializer_list<const char*> rootNames) {
    VYRN_ASSERT(rootNames.size() <= static_cast<size_t>(kMaxRootNames));
    // Keeps the fixed array below from overflowing when the assertion is compiled out.
    if (rootNames.size() > static_cast<size_t>(kMaxRootNames)) return false;
    Module* roots[kMaxRootNames] = {};
    int count = 0;
    for (const char* name : rootNames) {
        Module* m = Find(name);
        if (!m) {
            OSReport("ModuleManager: no module is registered as \"%s\"\n", name ? name : "");
            // Leaves before StartRoots, so no list has been built and no arena created.
            return false;
        }
        roots[count++] = m;
    }
    return StartRoots(roots, count);
}

// Shutdown needs the lists, and its handlers may still use the arena, so the arena goes last.
void ModuleManager::StopModules() {
    Shutdown();
    Destroy();
    ReleaseThreadStack();
}

// When several modules share a name, the first one from the head of the registration list is
// returned. A null name matches nothing.
Module* ModuleManager::Find(const char* name) {
    for (ModuleRegistrator* r = ModuleRegistrator::head; r; r = r->next)
        if (name && r->mod->name && std::strcmp(r->mod->name, name) == 0) return r->mod;
    return nullptr;
}

void ModuleManager::Destroy() {
    DeleteArray(Memory::GlobalHeapMain, gModules.pool, static_cast<unsigned long>(gModules.poolSize));
    gModules = {};
    for (EventBinding& eb : gEventBindings) {
        // The array is released with its allocated count, poolSize, not with the number of entries
        // in use.
        DeleteArray(Memory::GlobalHeapMain, eb.modules.pool, static_cast<unsigned long>(eb.modules.poolSize));
        DeleteArray(Memory::GlobalHeapMain, eb.moduleHookLists.pool, static_cast<unsigned long>(eb.moduleHookLists.poolSize));
        eb.modules = {};
        eb.moduleHookLists = {};
    }
}

void ModuleManager::DispatchEvent(Module::EventType event) { DispatchStages(event, true); }
void ModuleManager::Startup() { DispatchStages(Module::EventType::Startup, false); }
void ModuleManager::Shutdown() { DispatchStages(Module::EventType::Shutdown, false); }
void ModuleManager::RenderStartup() { DispatchEvent(Module::EventType::RenderStartup); }
void ModuleManager::RenderShutdown() { DispatchEvent(Module::EventType::RenderShutdown); }
void ModuleManager::RenderFrameBegin() { DispatchEvent(Module::EventType::RenderFrameBegin); }
void ModuleManager::RenderFrameEnd() { DispatchEvent(Module::EventType::RenderFrameEnd); }
void ModuleManager::SwapUpdate() { DispatchEvent(Module::EventType::SwapUpdate); }
void ModuleManager::SwapRender() { DispatchEvent(Module::EventType::SwapRender); }

const Util::PoolArray<Module*>& ModuleManager::Binding(Module::EventType event, int stage) {
    return BindingOf(event, stage).modules;
}

// `position` must be below the size of that binding's list. Hooks are added after the lists are
// built, since a rebuild starts with empty hook lists and Destroy frees these.
ModuleManager::HookList& ModuleManager::ModuleHooks(Module::EventType event, int stage, int position) {
    return BindingOf(event, stage).moduleHookLists[position];
}

ModuleManager::HookList& ModuleManager::TailHooks(Module::EventType event, int stage) {
    return BindingOf(event, stage).tailHookList;
}

} // namespace System
