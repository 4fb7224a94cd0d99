/*
 * Turns a project file into linked groups, events, instances and categories, and takes them down
 * again. KitLoadProject reads the header to learn the size of the tables, reads and checks the
 * tables, then lets Build create the objects; the project enters the kit's list only once all of
 * that has succeeded. The objects keep pointers to one another and to the table records, so they
 * are freed together by FreeObjects. Categories are the exception: they belong to the event system
 * and are shared between projects by name.
 */
#include "Platform/Sound/EventProject.h"

#include "Platform/Sound/KitObjects.h"

#include <cstdio>
#include <cstring>

using namespace Sound;

namespace {

KitProject& Self(FMOD::EventProject* p) { return *static_cast<KitProject*>(p); }

// The category of the event system named `name`, added under `parent` when it is new.
KitCategory* CategoryFor(KitEventSystem& kit, const char* name, KitCategory* parent, float volume) {
    // An existing category is returned as it is: the volume and parent given by a later project
    // are ignored, so a volume the program has set survives another load.
    if (KitCategory* c = KitFindCategory(kit, name)) return c;
    // The length test leaves room for the terminating zero that strcpy writes. The null result
    // makes Build fail.
    if (kit.categoryCount >= kKitMaxCategories || std::strlen(name) >= sizeof kit.categories[0].name) return nullptr;
    KitCategory& c = kit.categories[kit.categoryCount++];
    std::strcpy(c.name, name);
    c.parent = parent;
    c.volume = volume;
    return &c;
}

// Every instance of an event (its information-only handle too) takes the event's named parameters,
// in table order, at indices 0, 1, ..., each starting at its minimum.
void NameParameters(KitProject& p, const ProjectView& v) {
    // Counts the parameters already given to each event. If the table's rows belong to events 2,
    // 0, 2, they get slots 0, 0 and 1.
    uint8_t named[kProjectMaxEvents] = {};
    for (uint32_t i = 0; i < v.header->parameterCount; ++i) {
        const ProjectParameter& r = v.parameters[i];
        KitEventDef& def = p.events[r.event];
        const uint8_t slot = named[r.event]++;
        // Runs to instanceCount inclusive because step 0 is the information handle and step k is
        // instance k - 1.
        for (uint32_t k = 0; k <= def.instanceCount; ++k) {
            KitParameter& q = (k == 0 ? def.info : def.instances[k - 1]).parameters[slot];
            q.name = v.String(r.name);
            q.minimum = q.value = r.minimum;
            q.maximum = r.maximum;
        }
    }
}

// The objects of a checked project: groups with their subgroup and event lists, events with instances.
bool Build(KitEventSystem& kit, KitProject& p) {
    const ProjectView& v = p.view;
    const uint32_t groupCount = v.header->groupCount, eventCount = v.header->eventCount;
    KitCategory* categories[kProjectMaxCategories] = {};
    for (uint32_t i = 0; i < v.header->categoryCount; ++i) {
        const ProjectCategory& c = v.categories[i];
        // A category without a parent hangs under "master", which is slot 0. A parent must come
        // before its children in the table: one listed later is still null here and fails the
        // build.
        KitCategory* parent = c.parent < 0 ? &kit.categories[0] : categories[c.parent];
        categories[i] = parent ? CategoryFor(kit, v.String(c.name), parent, c.volume) : nullptr;
        if (!categories[i]) return false;
    }
    p.groups = KitNew<KitGroup>(groupCount);
    p.events = KitNew<KitEventDef>(eventCount);
    // Sized for the case where every group is top-level; topGroupCount tells how many entries are
    // in use.
    p.topGroups = KitNew<KitGroup*>(groupCount);
    if (!p.groups || !p.events || !p.topGroups) return false;
    for (uint32_t g = 0; g < groupCount; ++g) {
        KitGroup& group = p.groups[g];
        group.project = &p;
        group.name = v.String(v.groups[g].name);
        int32_t subgroups = 0, events = 0;
        // Counts children so that the list can be allocated at its exact size. Only later groups
        // are looked at, because a child adds itself to its parent's list further down, and that
        // list must exist by then.
        for (uint32_t k = g + 1; k < groupCount; ++k) subgroups += v.groups[k].parent == int32_t(g) ? 1 : 0;
        for (uint32_t e = 0; e < eventCount; ++e) events += v.events[e].group == g ? 1 : 0;
        group.subgroups = KitNew<KitGroup*>(uint32_t(subgroups));
        group.events = KitNew<KitEventDef*>(uint32_t(events));
        if (!group.subgroups || !group.events) return false;
        if (v.groups[g].parent < 0) p.topGroups[p.topGroupCount++] = &group;
        else {
            KitGroup& parent = p.groups[v.groups[g].parent];
            parent.subgroups[parent.subgroupCount++] = &group;
        }
    }
    for (uint32_t e = 0; e < eventCount; ++e) {
        const ProjectEvent& r = v.events[e];
        KitEventDef& def = p.events[e];
        def.record = &r;
        def.name = v.String(r.name);
        def.group = &p.groups[r.group];
        // The index is the event's place in its group's list, taken before the count grows, so it
        // is the same number getEventByIndex accepts.
        def.index = def.group->eventCount;
        def.group->events[def.group->eventCount++] = &def;
        def.category = r.category < 0 ? &kit.categories[0] : categories[r.category];
        def.instanceCount = r.instances;
        def.instances = KitNew<KitInstance>(r.instances);
        if (!def.instances) return false;
        // The pass with i = 0 sets up the information handle and the rest set up the instances:
        // r.instances = 2 makes three passes, for info, instances[0] and instances[1].
        for (uint32_t i = 0; i <= r.instances; ++i) {
            KitInstance& in = i == 0 ? def.info : def.instances[i - 1];
            in.def = &def;
            in.infoOnly = i == 0;
            in.volume = r.volume;
            in.pitch = 1.0f;
            in.minDistance = r.minDistance;
            in.maxDistance = r.maxDistance;
            in.orientation = {0, 0, 1};
            // These back pointers hold the instance's own address, so the instances array must not
            // be moved or reallocated after this.
            in.channels.instance = &in;
            in.channel.instance = &in;
            // Gives each parameter slot the range 0 to 1. This has to come before NameParameters,
            // which replaces the range of the slots the project names.
            for (KitParameter& q : in.parameters) q.maximum = 1.0f;
        }
    }
    NameParameters(p, v);
    return true;
}

// Also clears up after a Build that stopped halfway, hence the tests for arrays and instances that
// may not have been made. Categories the project added stay in the event system.
void FreeObjects(KitProject& p) {
    if (p.groups)
        for (uint32_t g = 0; g < p.view.header->groupCount; ++g) {
            FMOD::Memory::free(p.groups[g].subgroups);
            FMOD::Memory::free(p.groups[g].events);
        }
    if (p.events)
        for (uint32_t e = 0; e < p.view.header->eventCount; ++e) {
            // The data is let go while the event's instances still exist; the array itself goes
            // next.
            if (p.events[e].instances) KitFreeEventData(p.events[e]);
            FMOD::Memory::free(p.events[e].instances);
        }
    FMOD::Memory::free(p.groups);
    FMOD::Memory::free(p.events);
    FMOD::Memory::free(p.topGroups);
    // The tables must outlast both loops above, which take their counts from the header in the
    // view.
    FMOD::Memory::free(p.tables);
    FMOD::Memory::free(&p);
}

} // namespace

namespace Sound {

KitCategory* KitFindCategory(KitEventSystem& kit, const char* name) {
    for (int32_t i = 0; i < kit.categoryCount; ++i)
        if (std::strcmp(kit.categories[i].name, name) == 0) return &kit.categories[i];
    return nullptr;
}

FMOD_RESULT KitLoadProject(KitEventSystem& kit, const char* name, KitProject** out) {
    // A free slot is looked for before anything is allocated or read, so a full list fails early.
    // Slots emptied by a release are used again.
    int32_t slot = 0;
    while (slot < kKitMaxProjects && kit.projects[slot]) ++slot;
    if (slot == kKitMaxProjects) return FMOD_ERR_MEMORY;
    KitProject* p = KitNew<KitProject>(1);
    if (!p) return FMOD_ERR_MEMORY;
    // The project keeps the folder it came from: its data loads read there whatever the media path becomes.
    const size_t folder = std::strlen(kit.mediaPath);
    // Adds a slash only where one is needed: "snd" and "main" give "snd/main", "snd/" gives the
    // same, and an empty media path leaves the name alone.
    const bool joined = folder == 0 || kit.mediaPath[folder - 1] == '/' || kit.mediaPath[folder - 1] == '\\';
    const int n = std::snprintf(p->path, sizeof p->path, "%s%s%s", kit.mediaPath, joined ? "" : "/", name);
    // snprintf returns the length it wanted to write, so a result at or above the buffer size
    // means the path was cut short.
    if (n < 0 || size_t(n) >= sizeof p->path) {
        FMOD::Memory::free(p);
        return FMOD_ERR_INVALID_PARAM;
    }
    uint8_t* head = nullptr;
    uint32_t got = 0, fileSize = 0;
    FMOD_RESULT r = KitReadFile(p->path, 0, sizeof(ProjectHeader), &head, &got, &fileSize);
    if (r != FMOD_OK) {
        FMOD::Memory::free(p);
        return r;
    }
    const uint32_t tableBytes = SoundProjectTableBytes(head, got);
    FMOD::Memory::free(head);
    // Zero means the header was not accepted. A table size beyond the end of the file is refused
    // before it is used to allocate and read.
    if (tableBytes == 0 || tableBytes > fileSize) {
        FMOD::Memory::free(p);
        return FMOD_ERR_FORMAT;
    }
    r = KitReadFile(p->path, 0, tableBytes, &p->tables, &got, &fileSize);
    if (r != FMOD_OK) {
        FMOD::Memory::free(p);
        return r;
    }
    const char* why = "";
    // A short read is ruled out first, because the check is told that tableBytes bytes are there.
    // It also fills in the view that Build works from.
    if (got < tableBytes || !SoundProjectCheck(p->tables, tableBytes, fileSize, p->view, why)) {
        FMOD::Memory::free(p->tables);
        FMOD::Memory::free(p);
        return FMOD_ERR_FORMAT;
    }
    std::strcpy(p->name, p->view.String(p->view.header->name));
    p->index = slot;
    // From here on objects may exist, so FreeObjects does the cleaning up. Each Build failure is
    // reported as FMOD_ERR_MEMORY, including a full category table or a category name that is too
    // long.
    if (!Build(kit, *p)) {
        FreeObjects(*p);
        return FMOD_ERR_MEMORY;
    }
    kit.projects[slot] = p;
    *out = p;
    return FMOD_OK;
}

void KitReleaseProject(KitEventSystem&, KitProject* p) { FreeObjects(*p); }

} // namespace Sound

FMOD_RESULT FMOD::EventProject::getInfo(FMOD_EVENT_PROJECTINFO* info) {
    KIT_CALL("EventProject::getInfo");
    if (!info) return FMOD_ERR_INVALID_PARAM;
    const KitProject& p = Self(this);
    *info = {};
    info->index = p.index;
    std::strcpy(info->name, p.name);
    // The event count covers the whole project, subgroups included, while the group count is of
    // top-level groups only.
    info->numevents = int32_t(p.view.header->eventCount);
    info->numgroups = p.topGroupCount;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventProject::getNumGroups(int* count) {
    KIT_CALL("EventProject::getNumGroups");
    if (!count) return FMOD_ERR_INVALID_PARAM;
    *count = Self(this).topGroupCount;
    return FMOD_OK;
}

FMOD_RESULT FMOD::EventProject::getGroupByIndex(int index, bool, EventGroup** group) {
    KIT_CALL("EventProject::getGroupByIndex");
    if (!group) return FMOD_ERR_INVALID_PARAM;
    KitProject& p = Self(this);
    *group = index >= 0 && index < p.topGroupCount ? p.topGroups[index] : nullptr;
    return *group ? FMOD_OK : FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT FMOD::EventProject::getGroup(const char* name, bool, EventGroup** group) {
    KIT_CALL("EventProject::getGroup");
    if (!group || !name) return FMOD_ERR_INVALID_PARAM;
    *group = nullptr;
    KitProject& p = Self(this);
    // The search runs to the end, so of two top-level groups with the same name the last is
    // returned.
    for (int32_t i = 0; i < p.topGroupCount; ++i)
        if (std::strcmp(p.topGroups[i]->name, name) == 0) *group = p.topGroups[i];
    return *group ? FMOD_OK : FMOD_ERR_EVENT_NOTFOUND;
}

FMOD_RESULT FMOD::EventProject::release() {
    KIT_CALL("EventProject::release");
    KitEventSystem* kit = Kit();
    if (!kit) return FMOD_ERR_UNINITIALIZED;
    // The handle is only compared with the listed projects and not read until it is found, so one
    // that is no longer in the list gives FMOD_ERR_INVALID_HANDLE. The loop takes references so
    // that the slot itself can be cleared.
    for (KitProject*& p : kit->projects)
        if (p == this) {
            KitReleaseProject(*kit, p);
            p = nullptr;
            return FMOD_OK;
        }
    return FMOD_ERR_INVALID_HANDLE;
}
