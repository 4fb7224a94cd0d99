/*
 * Tests asynchronous file requests from the caller's MediaFile through the command channel to the
 * media thread and back as a status. A request marks its file busy, a pass of the thread takes the
 * command and works on it in a normal or a stream job, and the file ends ready or in error.
 * MediaPassTest calls the passes itself, so the steps in between can be checked one by one.
 * MediaThreadTest runs the real thread and waits for each request to complete before it sends the
 * next one.
 */
#include "Source/Engine/IO/MediaFile.h"

#include "Platform/Console/AX/AX.h"
#include "Source/Engine/Graphics/RomFont.h"
#include "Source/Engine/IO/MediaHandlerLFS.h"
#include "Source/Engine/IO/MediaModules.h"
#include "Source/Engine/System/Game.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/TRC/TRCModule.h"
#include "Source/Engine/TRC/WiiDVDError.h"
#include "tests/Platform/Console/DVD/DiscTestSupport.h"

#include <cstring>
#include <atomic>
#include <memory>
#include <thread>

namespace {

using namespace IO;

const std::string kBoot = "[boot]\nbootScene=TITL\nversion=10\n"; // 33 bytes

// The media handler without its thread: the test runs the thread's passes itself.
class MediaPassTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        Write("boot.ini", kBoot);
        Write("stream.bin", std::string(64, 's'));
        mediaModule->Startup(0);
        mediaDeviceLFSModule->Startup(0);
        handler = mediaDeviceLFSModule->handlerLFS;
        ASSERT_NE(handler, nullptr);
        // Channel, queue and runner are connected by hand here. No thread is started, so a command
        // stays in the channel until the test calls Pass.
        channel.Init(1);
        channel.SetPool(pool, sizeof pool);
        queue.commChan = &channel;
        handler->cmdQueue = &queue;
        runner = static_cast<MediaThreadLFS*>(handler->CreateRunner());
        runner->Begin();
    }
    void TearDown() override {
        runner->End();
        // The queue and its channel are members of this fixture, so the handler must drop its
        // pointer before they are destroyed.
        handler->cmdQueue = nullptr;
        mediaModule->Shutdown(0);
        mediaDeviceLFSModule->Shutdown(0);
        DiscTest::TearDown();
    }

    /// Runs passes until no command waits and no job has a task.
    void Settle() {
        while (channel.traffic.length > 0 || runner->bucketNormal.HasTask() || runner->bucketStream.HasTask()) runner->Pass();
    }
    // Sends a command built by the test, bypassing MediaFile and its status change. Acquire
    // reserves the slot and Commit hands it to the reader, so the copy has to be finished before
    // Commit.
    void Send(const MediaCmd& cmd) {
        void* slot = channel.Acquire(sizeof cmd, kMediaCmdAlign);
        std::memcpy(slot, &cmd, sizeof cmd);
        channel.Commit();
    }

    MediaHandlerLFS* handler = nullptr;
    MediaThreadLFS* runner = nullptr;
    System::CommChannel channel;
    alignas(16) unsigned char pool[1024];
    CmdQueue queue{};
};

TEST_F(MediaPassTest, ARequestIsBusyBeforeTheThreadSeesItAndReadyAfter) {
    MediaFile file;
    file.Reset();
    ASSERT_TRUE(file.OpenAsync("boot.ini", 1, MEDIA_TGT_HDLOCAL, MediaObject::PRIORITY_NORMAL));
    // No pass has run yet, so the busy status comes from OpenAsync itself. The size and mediaData
    // are filled in later by the passes.
    EXPECT_EQ(file.GetStatus(), STATUS_BUSY);
    EXPECT_EQ(file.mediaData, nullptr);
    Settle();
    EXPECT_EQ(file.GetStatus(), STATUS_READY);
    EXPECT_EQ(file.fileData.size, 33);
    EXPECT_NE(file.mediaData, nullptr);
    ASSERT_TRUE(file.CloseAsync());
    EXPECT_EQ(file.GetStatus(), STATUS_BUSY);
    Settle();
    EXPECT_EQ(file.GetStatus(), STATUS_READY);
    EXPECT_EQ(file.mediaData, nullptr);
}

TEST_F(MediaPassTest, AStreamJobRunsBeforeANormalJobQueuedFirst) {
    MediaFile normal, stream;
    normal.Reset();
    stream.Reset();
    ASSERT_TRUE(normal.OpenAsync("boot.ini", 1, MEDIA_TGT_HDLOCAL, MediaObject::PRIORITY_NORMAL));
    ASSERT_TRUE(stream.OpenAsync("stream.bin", 1, MEDIA_TGT_HDLOCAL, MediaObject::PRIORITY_STREAM));
    // Both opens are completed first, so that just the two reads compete below.
    Settle();
    alignas(32) static char a[64], b[64];
    ASSERT_TRUE(normal.ReadAsync(a, 64));
    ASSERT_TRUE(stream.ReadAsync(b, 64));
    // The normal read was queued first, but this pass starts the stream read. That read is still
    // busy afterwards, because its completion is picked up by a later pass.
    runner->Pass();
    EXPECT_EQ(Log(), "read stream.bin 0 64 64\n");
    EXPECT_EQ(normal.GetStatus(), STATUS_BUSY);
    EXPECT_EQ(stream.GetStatus(), STATUS_BUSY);
    // The second pass finishes the stream read and starts the normal one, as the second log line
    // shows.
    runner->Pass();
    EXPECT_EQ(stream.GetStatus(), STATUS_READY);
    EXPECT_EQ(Log(), "read stream.bin 0 64 64\nread boot.ini 0 64 64\n");
    Settle();
    EXPECT_EQ(normal.GetStatus(), STATUS_READY);
    EXPECT_EQ(std::string(a, 33), kBoot);
}

TEST_F(MediaPassTest, OpensBeyondTheJobPoolsEndInErrorAndTheThreadGoesOn) {
    struct Case {
        MediaObject::enPriority priority;
        int capacity;
    } cases[] = {{MediaObject::PRIORITY_NORMAL, MediaThreadLFS::kNormalJobs}, {MediaObject::PRIORITY_STREAM, MediaThreadLFS::kStreamJobs}};
    for (const Case& c : cases) {
        // One file more than the pool has jobs, so the last open is the one that must fail.
        std::unique_ptr<MediaFile[]> files(new MediaFile[c.capacity + 1]);
        for (int i = 0; i <= c.capacity; ++i) {
            files[i].Reset();
            ASSERT_TRUE(files[i].OpenAsync("boot.ini", 1, MEDIA_TGT_HDLOCAL, c.priority));
            // Settling after each open keeps the channel from filling up. Sender and passes share
            // this thread, so an open that waited for room would wait forever.
            Settle();
        }
        for (int i = 0; i < c.capacity; ++i) EXPECT_EQ(files[i].GetStatus(), STATUS_READY) << i;
        MediaFile& extra = files[c.capacity];
        EXPECT_EQ(extra.GetStatus(), STATUS_ERROR);
        EXPECT_EQ(extra.error.errCode, ERR_OPEN_FAIL);
        EXPECT_EQ(extra.mediaData, nullptr);
        EXPECT_NE(Captured().find("File open failed: ./boot.ini { SysErr: too many open files }"), std::string::npos);
        // A closed file makes room.
        ASSERT_TRUE(files[0].CloseAsync());
        Settle();
        ASSERT_TRUE(extra.OpenAsync("boot.ini", 1, MEDIA_TGT_HDLOCAL, c.priority));
        Settle();
        EXPECT_EQ(extra.GetStatus(), STATUS_READY);
        // Starts at 1 because files[0] is already closed. Index capacity is the extra file, which
        // took over the freed job.
        for (int i = 1; i <= c.capacity; ++i) {
            ASSERT_TRUE(files[i].CloseAsync());
            Settle();
        }
        EXPECT_TRUE(runner->bucketNormal.jobList.Empty());
        EXPECT_TRUE(runner->bucketStream.jobList.Empty());
    }
}

TEST_F(MediaPassTest, AFourthUnacknowledgedRequestWaitsForRoomInTheChannel) {
    MediaFile files[4];
    // Three requests fit in the channel with no pass in between. The fourth blocks its caller, so
    // it is sent from another thread while this one stays free to run the pass that makes room.
    for (int i = 0; i < 3; ++i) {
        files[i].Reset();
        ASSERT_TRUE(files[i].OpenAsync("boot.ini", 1, MEDIA_TGT_HDLOCAL, MediaObject::PRIORITY_NORMAL));
    }
    files[3].Reset();
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        files[3].OpenAsync("boot.ini", 1, MEDIA_TGT_HDLOCAL, MediaObject::PRIORITY_NORMAL);
        sent = true;
    });
    // Gives the sender time to reach the full channel before the check that it has not got
    // through.
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();
    EXPECT_FALSE(sent);
    // The blocked request has not yet marked its file busy, so the status is still the one left by
    // Reset.
    EXPECT_EQ(files[3].GetStatus(), STATUS_READY);
    // This pass has to come before the join: it frees the room the sender is waiting for, and
    // joining first would hang.
    runner->Pass();
    sender.join();
    Settle();
    for (MediaFile& f : files) EXPECT_EQ(f.GetStatus(), STATUS_READY);
    for (MediaFile& f : files) {
        ASSERT_TRUE(f.CloseAsync());
        Settle();
    }
}

TEST_F(MediaPassTest, WritesFailAndAHaltWaitsForTheLastOpenFile) {
    MediaFile file;
    file.Reset();
    ASSERT_TRUE(file.OpenAsync("boot.ini", 1, MEDIA_TGT_HDLOCAL, MediaObject::PRIORITY_NORMAL));
    Settle();
    // The write command is filled in by hand and carries the file in its header, which is how the
    // error finds its way back to that file.
    MediaCmd write{};
    write.header = {MEDIA_CMD_FILE_WRITEDATA, &file};
    write.writeInfo = {nullptr, 32};
    Send(write);
    Settle();
    EXPECT_EQ(file.GetStatus(), STATUS_ERROR);
    EXPECT_EQ(file.error.errCode, ERR_WRITE_FAIL);
    EXPECT_NE(Captured().find("File write failed. { SysErr:  }"), std::string::npos);

    MediaCmd halt{};
    halt.header = {MEDIA_SYSCMD_HALT_THREAD, nullptr};
    Send(halt);
    // Pass returns true as long as the thread should go on. With a file still open the halt is
    // merely noted, so this pass and the next one both return true.
    EXPECT_TRUE(runner->Pass());
    EXPECT_TRUE(runner->haltCmdReceived);
    EXPECT_TRUE(runner->Pass());
    ASSERT_TRUE(file.CloseAsync());
    // Once the file is closed, Pass must return false within a few passes. The count turns a halt
    // that never finishes into a failed assertion instead of an endless loop.
    int passes = 0;
    while (runner->Pass()) ASSERT_LT(++passes, 10);
    EXPECT_EQ(file.GetStatus(), STATUS_READY);
}

// The media handler with its "MediaHandler" thread, as the media modules run it.
class MediaThreadTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        Write("boot.ini", kBoot);
        ASSERT_TRUE(System::ModuleManager::StartModules({mediaDeviceLFSModule}));
        file.Reset();
    }
    void TearDown() override {
        // An open file is closed and the close awaited before the modules stop, since the thread
        // needs both the file and its handler to finish the request.
        if (file.mediaData) {
            file.CloseAsync();
            Wait(file);
        }
        System::ModuleManager::StopModules();
        DiscTest::TearDown();
    }

    /// Waits for the request to complete; its final status.
    static enOpStatus Wait(MediaFile& f) {
        // The status cannot change again after leaving busy unless a new request is sent, so
        // reading it a second time gives the final result.
        Eventually([&] { return f.GetStatus() != STATUS_BUSY; });
        return f.GetStatus();
    }
    enOpStatus Open(const char* name) {
        // STATUS_NOMORE marks a request that was not sent. No test expects it from Open, so a
        // refused send shows up as a mismatch.
        if (!file.OpenAsync(name, 1, MEDIA_TGT_HDLOCAL, MediaObject::PRIORITY_NORMAL)) return STATUS_NOMORE;
        return Wait(file);
    }

    MediaFile file;
    alignas(32) char buffer[96];
};

TEST_F(MediaThreadTest, OpenReadSeekAndCloseEndReady) {
    // The file was written as boot.ini, so this also checks that upper case in a name does not
    // matter.
    ASSERT_EQ(Open("BOOT.INI"), STATUS_READY);
    EXPECT_EQ(file.fileData.size, 33);
    EXPECT_EQ(file.fileData.offset, 0);
    // GetReadSize turns the 33 bytes into 64, a multiple of 32 as a read requires, and the 96-byte
    // buffer has room for it.
    ASSERT_TRUE(file.ReadAsync(buffer, MediaFile::GetReadSize(file.fileData.size)));
    ASSERT_EQ(Wait(file), STATUS_READY);
    EXPECT_EQ(std::string(buffer, 33), kBoot);
    // The three seeks lead to 33, then 33 - 33 = 0, then stay at 0. The 32-byte read that follows
    // must therefore return the start of the file.
    ASSERT_TRUE(file.SeekAsync(MediaFile::ORIGIN_END, 0));
    ASSERT_EQ(Wait(file), STATUS_READY);
    ASSERT_TRUE(file.SeekAsync(MediaFile::ORIGIN_CURR, -33));
    ASSERT_EQ(Wait(file), STATUS_READY);
    ASSERT_TRUE(file.SeekAsync(MediaFile::ORIGIN_CURR, 0));
    ASSERT_EQ(Wait(file), STATUS_READY);
    std::memset(buffer, 0, sizeof buffer);
    ASSERT_TRUE(file.ReadAsync(buffer, 32));
    ASSERT_EQ(Wait(file), STATUS_READY);
    EXPECT_EQ(std::string(buffer, 32), kBoot.substr(0, 32));

    // Held by the drive, a read stays busy until it completes.
    Disc().SetHoldCompletions(true);
    ASSERT_TRUE(file.SeekAsync(MediaFile::ORIGIN_START, 0));
    ASSERT_EQ(Wait(file), STATUS_READY);
    ASSERT_TRUE(file.ReadAsync(buffer, 64));
    EXPECT_EQ(file.GetStatus(), STATUS_BUSY);
    // Busy alone does not show that the thread has passed the read to the drive. Waiting for the
    // pending request makes sure CompletePending finds one to finish.
    Eventually([] { return Disc().PendingCount() == 1; });
    EXPECT_EQ(file.GetStatus(), STATUS_BUSY);
    EXPECT_EQ(Disc().CompletePending(), 1);
    EXPECT_EQ(Wait(file), STATUS_READY);

    ASSERT_TRUE(file.CloseAsync());
    EXPECT_EQ(Wait(file), STATUS_READY);
    EXPECT_EQ(file.mediaData, nullptr);
}

TEST_F(MediaThreadTest, FailedOperationsEndInErrorWithTheirCodeAndMessage) {
    Write("short.bin", std::string(64, 'x'));
    Write("broken.bin", std::string(64, 'x'));
    // A short read delivers some of the data but still counts as a failed read, like the read
    // error below.
    Disc().SetFileFault("short.bin", DVDControls::Fault::ShortRead);
    Disc().SetFileFault("broken.bin", DVDControls::Fault::ReadError);
    struct Case {
        const char* name;
        int bufferOffset;
        int count;
        const char* message;
    } cases[] = {
        {"short.bin", 0, 64, "File read failed. { SysErr:  }"},
        {"broken.bin", 0, 64, "File read failed. { SysErr:  }"},
        {"boot.ini", 8, 32, "File read failed. { SysErr:  }"},  // buffer not aligned
        {"boot.ini", 0, 33, "File read failed. { SysErr:  }"},  // count not a multiple of 32
        {"boot.ini", 0, 96, "File read failed. { SysErr:  }"},  // past the file's last sector
    };
    for (const Case& c : cases) {
        ClearCaptured();
        ASSERT_EQ(Open(c.name), STATUS_READY) << c.name;
        ASSERT_TRUE(file.ReadAsync(buffer + c.bufferOffset, c.count));
        EXPECT_EQ(Wait(file), STATUS_ERROR) << c.name << " " << c.count;
        EXPECT_EQ(file.error.errCode, ERR_READ_FAIL);
        EXPECT_NE(Captured().find(c.message), std::string::npos) << Captured();
        // A failed read leaves the file open, so it can be closed normally and the next case can
        // open another name.
        ASSERT_TRUE(file.CloseAsync());
        EXPECT_EQ(Wait(file), STATUS_READY);
    }
    RomFont::ErrorScreenState screen;
    RomFont::GetErrorScreenState(screen);
    // Ordinary read failures do not bring up the disc error screen, which is kept for problems
    // with the drive's state.
    EXPECT_EQ(screen.episodes, 0);
}

TEST_F(MediaThreadTest, AFailedOpenLeavesTheFileReopenableAndAnswersLaterRequestsWithErrors) {
    const std::string tooLong(300, 'n');
    // The third name goes down one level and up two, so it leaves the root just as the second one
    // does. The last is too long for a full path.
    const char* refused[] = {"missing.bin", "../boot.ini", "a/../../boot.ini", tooLong.c_str()};
    for (const char* name : refused) {
        ClearCaptured();
        EXPECT_EQ(Open(name), STATUS_ERROR) << name;
        EXPECT_EQ(file.error.errCode, ERR_OPEN_FAIL);
        EXPECT_EQ(file.mediaData, nullptr);
        EXPECT_NE(Captured().find("File open failed: "), std::string::npos);
    }
    // The captured output is cleared for each name, so this looks at the message for the overlong
    // name alone.
    EXPECT_NE(Captured().find("refused"), std::string::npos);
    ClearCaptured();
    EXPECT_EQ(Open("missing.bin"), STATUS_ERROR);
    // The host's reason is named, not left empty.
    EXPECT_NE(Captured().find("File open failed: ./missing.bin { SysErr: No such file or directory }"), std::string::npos) << Captured();
    ClearCaptured();
    EXPECT_EQ(Open("../boot.ini"), STATUS_ERROR);
    EXPECT_NE(Captured().find("File open failed: ./../boot.ini { SysErr: the name leads outside the disc or is too long }"), std::string::npos) << Captured();
    RomFont::ErrorScreenState screen;
    RomFont::GetErrorScreenState(screen);
    EXPECT_EQ(screen.episodes, 0);

    struct Request {
        bool (*send)(MediaFile&, char*);
        enErrorCode code;
    } requests[] = {
        {[](MediaFile& f, char*) { return f.SeekAsync(MediaFile::ORIGIN_START, 0); }, ERR_SEEK_FAIL},
        {[](MediaFile& f, char* b) { return f.ReadAsync(b, 32); }, ERR_READ_FAIL},
        {[](MediaFile& f, char*) { return f.CloseAsync(); }, ERR_CLOSE_FAIL},
    };
    // After a failed open the file has no mediaData, but its requests are still accepted and sent.
    // The thread answers each one with the error code of that operation.
    for (const Request& r : requests) {
        ASSERT_TRUE(r.send(file, buffer));
        EXPECT_EQ(Wait(file), STATUS_ERROR);
        EXPECT_EQ(file.error.errCode, r.code);
    }
    // The errors do not stick: the same file opens normally afterwards without a Reset.
    EXPECT_EQ(Open("boot.ini"), STATUS_READY);
}

TEST_F(MediaThreadTest, AnUnhandledTargetSendsNothingAndRequestsWithoutAHandlerFail) {
    EXPECT_FALSE(file.OpenAsync("boot.ini", 1, MEDIA_TGT_DVDROM, MediaObject::PRIORITY_NORMAL));
    // The target is refused before anything is sent, so the file neither turns busy nor goes into
    // error.
    EXPECT_EQ(file.GetStatus(), STATUS_READY);
    EXPECT_NE(Captured().find("Unhandled target device: 1(file: boot.ini)"), std::string::npos);
    // No open has succeeded in attaching a handler, so the read fails in the caller at once, with
    // no need to wait for the thread.
    EXPECT_FALSE(file.ReadAsync(buffer, 32));
    EXPECT_EQ(file.GetStatus(), STATUS_ERROR);
    EXPECT_EQ(file.error.errCode, ERR_READ_FAIL);
    // Sizes round up to the next multiple of 32 and exact multiples stay as they are: 65 gives 96,
    // 64 stays 64 and 0 stays 0.
    EXPECT_EQ(MediaFile::GetReadSize(0), 0);
    EXPECT_EQ(MediaFile::GetReadSize(1), 32);
    EXPECT_EQ(MediaFile::GetReadSize(64), 64);
    EXPECT_EQ(MediaFile::GetReadSize(65), 96);
}

TEST_F(MediaThreadTest, AWrongDiscShowsTheLocalisedTextAndTheReadCompletesWhenTheDriveRecovers) {
    // The second text contains this game's name, so the object has to live through the whole loop.
    System::Game game;
    game.gameName = "Vyrn";
    struct Case {
        uint8_t language;
        const char* text;
    } cases[] = {{9, "Error #102,\nPlease insert the correct Game Disc."}, {12, "Please insert the Vyrn Disc."}};
    ASSERT_EQ(Open("boot.ini"), STATUS_READY);
    for (const Case& c : cases) {
        Host::ConsoleSettings settings;
        settings.language = c.language;
        Host::GetHarness().SetSettings(settings);
        std::memset(buffer, 0, sizeof buffer);
        Disc().PlanDriveState(DVD_STATE_WRONG_DISK, 0);
        // The read of the previous case moved the position, so each case starts again from 0. The
        // seek completes even in the wrong-disc state; it is the read that brings up the screen.
        ASSERT_TRUE(file.SeekAsync(MediaFile::ORIGIN_START, 0));
        ASSERT_EQ(Wait(file), STATUS_READY);
        RomFont::ErrorScreenState screen{};
        RomFont::GetErrorScreenState(screen);
        // The draw count runs on across cases, so a larger count than before shows that the screen
        // was drawn for this read.
        const int drawsBefore = screen.draws;
        ASSERT_TRUE(file.ReadAsync(buffer, 64));
        Eventually([&] {
            RomFont::GetErrorScreenState(screen);
            return screen.showing && screen.draws > drawsBefore;
        });
        EXPECT_STREQ(screen.text, c.text);
        // The read is neither failed nor dropped while the message is showing. It stays busy with
        // the sound muted and completes once the drive state is cleared.
        EXPECT_EQ(file.GetStatus(), STATUS_BUSY);
        EXPECT_EQ(AXGetMasterVolume(), 0);
        Disc().ClearDriveState();
        EXPECT_EQ(Wait(file), STATUS_READY);
        EXPECT_EQ(std::string(buffer, 33), kBoot);
        RomFont::GetErrorScreenState(screen);
        EXPECT_FALSE(screen.showing);
        // Takes back the mute before the next language is tried.
        EXPECT_TRUE(TRC::RestorePreviousMasterVolume());
    }
}

TEST_F(MediaThreadTest, DuringAShutDownReadsAndSeeksFailButTheCloseDetaches) {
    ASSERT_EQ(Open("boot.ini"), STATUS_READY);
    TRC::PowerCallback();
    // Requests are still accepted after the power callback, and the failure arrives through the
    // status. Just the close succeeds, which clears mediaData and leaves TearDown nothing to
    // close.
    ASSERT_TRUE(file.ReadAsync(buffer, 64));
    EXPECT_EQ(Wait(file), STATUS_ERROR);
    EXPECT_EQ(file.error.errCode, ERR_READ_FAIL);
    ASSERT_TRUE(file.SeekAsync(MediaFile::ORIGIN_START, 0));
    EXPECT_EQ(Wait(file), STATUS_ERROR);
    EXPECT_EQ(file.error.errCode, ERR_SEEK_FAIL);
    ASSERT_TRUE(file.CloseAsync());
    EXPECT_EQ(Wait(file), STATUS_READY);
    EXPECT_EQ(file.mediaData, nullptr);
}

} // namespace
