/*
 * Checks the checksum, thread start and hand-over, the settings' busy phase and the two button
 * callbacks. In the thread test the main thread and CountingThread share one ThreadMeeting: the
 * worker sets stage to 1, the main thread answers with 2, and the results are read after the join,
 * when the worker can no longer write them.
 */
#include "Platform/Console/CPU/CPU.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/SC/SC.h"
#include "Platform/Host/Harness.h"

#include <gtest/gtest.h>

namespace {

TEST(OSTest, Crc32OfSaveData) {
    EXPECT_EQ(OSCalcCRC32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(OSCalcCRC32("", 0), 0u);
}

struct ThreadMeeting {
    OSMutex mutex;
    OSCond cond;
    int stage = 0;
    void* slotSeen = nullptr;
    // Starts at 1 so that the 0 expected later proves the worker stored its own register.
    uint32_t gqrSeen = 1;
};

void* CountingThread(void* argument) {
    auto* s = static_cast<ThreadMeeting*>(argument);
    OSSetThreadSpecific(1, s);
    s->slotSeen = OSGetThreadSpecific(1);
    s->gqrSeen = CPUGetGQR(2); // quantisation registers are per thread
    OSLockMutex(&s->mutex);
    // Changed under the mutex, so the signal cannot fall between the main thread's test of stage
    // and its wait.
    s->stage = 1;
    OSSignalCond(&s->cond);
    while (s->stage != 2) OSWaitCond(&s->cond, &s->mutex);
    OSUnlockMutex(&s->mutex);
    return nullptr;
}

TEST(OSTest, ThreadsStartSuspendedAndWaitOnConditions) {
    ThreadMeeting s;
    OSInitMutex(&s.mutex);
    OSInitCond(&s.cond);
    CPUSetGQR(2, 0x00040004);
    OSThread thread;
    EXPECT_FALSE(OSCreateThread(&thread, CountingThread, &s, nullptr, 0x8000, 32, 0)); // priority beyond 31
    ASSERT_TRUE(OSCreateThread(&thread, CountingThread, &s, nullptr, 0x8000, 16, 0));
    EXPECT_EQ(thread.state, 1);
    EXPECT_EQ(s.stage, 0); // suspended until resumed
    EXPECT_EQ(OSResumeThread(&thread), 1);

    OSLockMutex(&s.mutex);
    OSLockMutex(&s.mutex); // recursive: the wait releases both levels
    while (s.stage != 1) OSWaitCond(&s.cond, &s.mutex);
    // The wait restores both levels on return, so two unlocks are needed before the worker can
    // take the mutex and leave its own wait.
    EXPECT_EQ(s.mutex.count, 2);
    s.stage = 2;
    OSSignalCond(&s.cond);
    OSUnlockMutex(&s.mutex);
    OSUnlockMutex(&s.mutex);
    ASSERT_TRUE(OSJoinThread(&thread, nullptr));
    EXPECT_EQ(s.slotSeen, &s);
    EXPECT_EQ(OSGetThreadSpecific(1), nullptr); // the main thread's slot is its own
    EXPECT_EQ(s.gqrSeen, 0u);
    EXPECT_EQ(CPUGetGQR(2), 0x00040004u);
}

TEST(OSTest, SettingsReportBusyForTheirBusyPhase) {
    Host::ConsoleSettings settings;
    settings.busyPolls = 2;
    settings.language = 2;
    Host::GetHarness().SetSettings(settings);
    SCInit();
    EXPECT_EQ(SCCheckStatus(), SC_STATUS_BUSY);
    EXPECT_EQ(SCCheckStatus(), SC_STATUS_BUSY);
    EXPECT_EQ(SCCheckStatus(), SC_STATUS_READY);
    EXPECT_EQ(SCGetLanguage(), SC_LANG_GERMAN);
}

TEST(OSTest, ResetAndPowerButtonsCallTheInstalledCallbacks) {
    static int presses;
    presses = 0;
    OSSetResetCallback([] { presses += 1; });
    OSSetPowerCallback([] { presses += 10; });
    OSPressResetButton();
    OSPressPowerButton();
    // One reset press adds 1 and one power press adds 10, so a missing or doubled call gives
    // another sum.
    EXPECT_EQ(presses, 11);
}

} // namespace
