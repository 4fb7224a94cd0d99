/*
 * Takes a described sound project to a kit that can load it: text is built into bytes, the bytes
 * are written under a temporary folder, and the kit reads them back through the four callbacks and
 * the DVD calls. The fixture sets up memory, then the event system, then the callbacks, and takes
 * the kit down before the folder. Tests move time by hand, and each step of the clock is followed
 * by one kit update.
 */
#pragma once
// A started audio kit for tests: a pool, the event system initialised, and file callbacks that read
// through the disc layer from a fresh host folder that is the disc (so the disc's fault plans reach
// the kit). Projects are built from descriptions with the writer `vyrn-tool sound build` uses.

#include "Platform/Console/DVD/DVD.h"
#include "Platform/Console/DVD/DVDControls.h"
#include "Platform/Sound/ChannelGroup.h"
#include "Platform/Sound/Event.h"
#include "Platform/Sound/EventCategory.h"
#include "Platform/Sound/EventGroup.h"
#include "Platform/Sound/EventProject.h"
#include "Platform/Sound/EventSystem.h"
#include "Platform/Sound/SoundControls.h"
#include "Platform/Sound/SoundProjectWriter.h"
#include "Platform/Sound/System.h"
#include "tests/PlatformTest.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <vector>

namespace KitTest {

struct File {
    DVDFileInfo info;
    uint32_t pos;
};

// The File comes from the kit's own allocator, so FMOD_Memory_Initialize must have run first, and
// Close gives it back the same way. The size told to the kit is rounded up to 32 bytes: a file of
// 100 bytes is reported as 128, and Read later hands over just the 100 that exist.
inline FMOD_RESULT Open(const char* name, int, unsigned int* size, void** handle, void**) {
    File* f = static_cast<File*>(FMOD::Memory::alloc(sizeof(File)));
    if (!f) return FMOD_ERR_MEMORY;
    std::memset(f, 0, sizeof *f);
    if (!DVDOpen(name, &f->info)) {
        FMOD::Memory::free(f);
        return FMOD_ERR_FILE_NOTFOUND;
    }
    *size = (f->info.length + 31u) & ~31u;
    *handle = f;
    return FMOD_OK;
}
inline FMOD_RESULT Close(void* handle, void*) {
    DVDClose(&static_cast<File*>(handle)->info);
    FMOD::Memory::free(handle);
    return FMOD_OK;
}
// One result is shared by all handles, so a second read must not start before the first has been
// judged.
inline long gReadResult = 0;
inline void ReadDone(long result, DVDFileInfo*) { gReadResult = result; }
// Starts an asynchronous read and spins until it is no longer busy or waiting, so the kit sees a
// blocking call. The count is cut at the true length: with 100 bytes and pos at 96, a 32-byte read
// gives 4. A short read still returns FMOD_OK.
inline FMOD_RESULT Read(void* handle, void* buffer, unsigned int size, unsigned int* got, void*) {
    File* f = static_cast<File*>(handle);
    *got = 0;
    if (reinterpret_cast<uintptr_t>(buffer) % 32 != 0) return FMOD_ERR_FILE_BAD;
    if (!DVDReadAsyncPrio(&f->info, buffer, int32_t(size), int32_t(f->pos), ReadDone, 1)) return FMOD_ERR_FILE_BAD;
    for (int32_t s = DVDGetCommandBlockStatus(&f->info.cb); s == DVD_STATE_BUSY || s == DVD_STATE_WAITING;
         s = DVDGetCommandBlockStatus(&f->info.cb)) {
    }
    if (gReadResult < 0) return FMOD_ERR_FILE_BAD;
    const uint32_t left = f->info.length > f->pos ? f->info.length - f->pos : 0;
    *got = uint32_t(gReadResult) < left ? uint32_t(gReadResult) : left;
    f->pos += *got;
    return FMOD_OK;
}
inline FMOD_RESULT Seek(void* handle, unsigned int pos, void*) {
    static_cast<File*>(handle)->pos = pos;
    return FMOD_OK;
}

} // namespace KitTest

class KitTestBase : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // mkdtemp replaces the X's in place, so the name has to be a writable array.
        char name[] = "/tmp/vyrn-sound-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
        ASSERT_TRUE(Host::GetHarness().Disc().SetRoot(root_.c_str()));
        ASSERT_EQ(FMOD_Memory_Initialize(pool_, sizeof pool_, nullptr, nullptr, nullptr, FMOD_MEMORY_SECONDARY), FMOD_OK);
        ASSERT_EQ(FMOD_EventSystem_Create(&events_), FMOD_OK);
        ASSERT_EQ(events_->getSystemObject(&system_), FMOD_OK);
        ASSERT_EQ(events_->init(384, FMOD_INIT_NORMAL, nullptr, FMOD_EVENT_INIT_NORMAL), FMOD_OK);
        ASSERT_EQ(system_->setFileSystem(KitTest::Open, KitTest::Close, KitTest::Read, KitTest::Seek, -1), FMOD_OK);
    }
    void TearDown() override {
        // googletest runs TearDown even when an ASSERT ends SetUp early, so events_ can still be
        // null here.
        if (events_) events_->release();
        std::filesystem::remove_all(root_);
        PlatformTest::TearDown();
    }

    /// Builds the project of `description` into the disc file `relative`.
    void WriteProject(const std::string& relative, const std::string& description) {
        std::vector<uint8_t> bytes;
        std::string error;
        // A failed ASSERT leaves this helper only; the test that called it runs on.
        ASSERT_TRUE(Sound::BuildSoundProject(description.data(), description.size(), bytes, error)) << error;
        WriteBytes(relative, std::string(bytes.begin(), bytes.end()));
    }
    void WriteBytes(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path p = std::filesystem::path(root_) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    /// Moves the console clock on by `ms` milliseconds and updates the kit.
    void Advance(int ms) {
        Host::GetHarness().AdvanceClock(Host::Harness::TicksPerSecond() / 1000 * ms);
        ASSERT_EQ(events_->update(), FMOD_OK);
    }
    static FMOD_EVENT_STATE State(FMOD::Event* e) {
        FMOD_EVENT_STATE s = 0;
        // EXPECT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(e->getState(&s), FMOD_OK);
        return s;
    }

    // One pool serves every test in the program, so a test's event system has to be released
    // before the next SetUp hands the same memory over again.
    alignas(32) static inline uint8_t pool_[1u << 20];
    std::string root_;
    FMOD::EventSystem* events_ = nullptr;
    FMOD::System* system_ = nullptr;
};
