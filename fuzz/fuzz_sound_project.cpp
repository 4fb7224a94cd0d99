// An event project as the audio kit loads it: read through file callbacks that serve the input,
// checked, built into groups and events, every event's properties and named parameter read and its
// data loaded, then released. Nothing may crash, hang or leave pool memory behind.
#include "Platform/Sound/ChannelGroup.h"
#include "Platform/Sound/Event.h"
#include "Platform/Sound/EventGroup.h"
#include "Platform/Sound/EventProject.h"
#include "Platform/Sound/EventSystem.h"
#include "Platform/Sound/SoundControls.h"
#include "Platform/Sound/System.h"
#include "Platform/Host/Harness.h"

#include <cstdlib>
#include <cstring>

namespace {

// Loads the input as an event project and uses all that can be reached in it. The entry point puts
// the input in gInput, which the file callbacks share as their only source and position, so it
// must be set before the load. Walk then goes down the group tree, and the pool's use is compared
// before the load and after the release.
struct Input {
    const uint8_t* data;
    uint32_t size;
    uint32_t pos;
} gInput;

// The size is reported rounded up to 32 bytes, 33 as 64, so a reader trusting it can ask for more
// than there is; Read then returns fewer bytes.
FMOD_RESULT Open(const char*, int, unsigned int* size, void** handle, void**) {
    *size = (gInput.size + 31u) & ~31u;
    *handle = &gInput;
    gInput.pos = 0;
    return FMOD_OK;
}
FMOD_RESULT Close(void*, void*) { return FMOD_OK; }
FMOD_RESULT Read(void*, void* buffer, unsigned int size, unsigned int* got, void*) {
    // Seek takes any position, so one past the end must count as nothing left instead of wrapping.
    const uint32_t left = gInput.pos < gInput.size ? gInput.size - gInput.pos : 0;
    *got = size < left ? size : left;
    if (*got) std::memcpy(buffer, gInput.data + gInput.pos, *got);
    gInput.pos += *got;
    return *got ? FMOD_OK : FMOD_ERR_FILE_EOF;
}
FMOD_RESULT Seek(void*, unsigned int pos, void*) {
    gInput.pos = pos;
    return FMOD_OK;
}

// Top groups come in at depth 1. A group at depth 17 that still has subgroups aborts, which bounds
// the recursion if groups form a loop.
void Walk(FMOD::EventGroup* group, int depth) {
    int events = 0, groups = 0;
    group->getNumEvents(&events);
    for (int i = 0; i < events; ++i) {
        FMOD::Event* e = nullptr;
        // Every index below the reported count must give an event, whatever the input.
        if (group->getEventByIndex(i, FMOD_EVENT_INFOONLY, &e) != FMOD_OK) std::abort();
        int32_t value = 0;
        const char* text = nullptr;
        e->getProperty("CHAR", &value);
        e->getProperty("SURFACE", &text);
        // Reads up to the terminator, so that a string running out of its memory is noticed.
        if (text) (void)std::strlen(text);
        FMOD_EVENT_INFO info{};
        e->getInfo(nullptr, nullptr, &info);
        FMOD::EventParameter* rpm = nullptr;
        float low = 0.0f, high = 0.0f;
        if (e->getParameter("rpm", &rpm) == FMOD_OK) rpm->getRange(&low, &high);
        // This second lookup, without INFOONLY, may fail on bad data, and the event is then passed
        // over.
        if (group->getEventByIndex(i, FMOD_EVENT_DEFAULT, &e) == FMOD_OK && e->start() == FMOD_OK) {
            FMOD::ChannelGroup* channels = nullptr;
            FMOD::Channel* channel = nullptr;
            unsigned int ms = 0;
            if (e->getChannelGroup(&channels) == FMOD_OK && channels->getChannel(0, &channel) == FMOD_OK)
                channel->getPosition(&ms, FMOD_TIMEUNIT_MS);
        }
    }
    group->getNumGroups(&groups);
    for (int i = 0; i < groups; ++i) {
        FMOD::EventGroup* sub = nullptr;
        if (depth > 16) std::abort();
        if (group->getGroupByIndex(i, true, &sub) == FMOD_OK) Walk(sub, depth + 1);
    }
}

alignas(32) uint8_t gPool[4u << 20];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The limit also keeps the 32-bit size and its rounding in Open from overflowing.
    if (size > (1u << 20)) return 0;
    gInput = {data, uint32_t(size), 0};
    Host::GetHarness().Sound().Reset();
    FMOD::EventSystem* events = nullptr;
    FMOD::System* system = nullptr;
    // None of this set-up depends on the input, so a failure aborts instead of skipping the input.
    if (FMOD_Memory_Initialize(gPool, sizeof gPool, nullptr, nullptr, nullptr, FMOD_MEMORY_SECONDARY) != FMOD_OK ||
        FMOD_EventSystem_Create(&events) != FMOD_OK || events->getSystemObject(&system) != FMOD_OK ||
        events->init(64, FMOD_INIT_NORMAL, nullptr, FMOD_EVENT_INIT_NORMAL) != FMOD_OK ||
        system->setFileSystem(Open, Close, Read, Seek, -1) != FMOD_OK)
        std::abort();
    // Taken after init, so the event system's own memory is in both figures.
    const uint32_t before = Host::GetHarness().Sound().PoolBytesUsed();
    FMOD::EventProject* project = nullptr;
    if (events->load("fuzz.fev", nullptr, &project) == FMOD_OK) {
        int groups = 0;
        project->getNumGroups(&groups);
        for (int i = 0; i < groups; ++i) {
            FMOD::EventGroup* g = nullptr;
            if (project->getGroupByIndex(i, true, &g) == FMOD_OK) Walk(g, 1);
        }
        events->update();
        project->release();
    }
    // Checked after a refused load too, and before the event system's release, which would lower
    // the figure.
    if (Host::GetHarness().Sound().PoolBytesUsed() != before) std::abort();
    events->release();
    return 0;
}
