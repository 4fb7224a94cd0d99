// Cinematics stepping through their chunks and camera fly-throughs evaluating their keys.
#include "Source/Engine/World/CameraFlyBlobEntity.h"
#include "Source/Engine/World/CinematicBlobEntity.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"
#include "Source/Engine/Graphics/View.h"
#include "Source/Engine/Graphics/Viewport.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A camera track record of `keys` keys, key i at position (10 i, 0, 0) with field of view 40 + i;
// keys 0 and 1 face ahead, keys 2 and 3 are turned a quarter about z. Its break keys follow it.
std::string FlyRecord(int keys, const std::vector<int>& breaks) {
    // The header is 16 bytes: keys per second, key count, break count and the offset of the break
    // keys. Each key takes 56 bytes, so four keys put the breaks at 16 + 224 = 240.
    std::string s = "  f32 30\n  u32 " + std::to_string(keys) + " " + std::to_string(breaks.size()) + " " + std::to_string(16 + 56 * keys) + "\n";
    for (int i = 0; i < keys; ++i) {
        s += i < 2 ? "  f32 0 0 0 1\n" : "  f32 0 0 0.70710678 0.70710678\n";
        // Position, field of view, then the depth of field flag, which is set on odd keys; three
        // bytes of padding bring the next float back to a four-byte boundary.
        s += "  f32 " + std::to_string(10 * i) + " 0 0 " + std::to_string(40 + i) + "\n  u8 " + std::to_string(i % 2) + "\n  pad 3\n";
        // The blur amount equals the key's index, so a blended value tells where between two keys
        // it was taken. The near and far pairs are the same in every key and come out of any blend
        // unchanged.
        s += "  f32 " + std::to_string(i) + " 10 2 100 20\n";
    }
    for (int b : breaks) s += "  u32 " + std::to_string(b) + "\n";
    return s;
}
// Must agree with what FlyRecord writes, since the chunk offsets are computed from it: one key
// without breaks is 72 bytes.
constexpr int FlyRecordBytes(int keys, int breaks) { return 16 + 56 * keys + 4 * breaks; }

// An animation of one frame with `vis` visibility tracks, each driving part 0 and showing.
std::string VisAnimRecord(int vis) {
    std::string s = "  f32 1 1\n  u32 1\n  f32 0 0\n  pad 4\n  u64 0 0\n  u16 0 0 " + std::to_string(vis) + " 0 0 0 0 0 0 0\n";
    for (int v = 0; v < vis; ++v) s += "  u32 0\n";
    // One bit per track for the single frame, rounded up to whole words: 33 to 64 tracks take two
    // words, and no tracks take none.
    for (int w = 0; w < (vis + 31) / 32; ++w) s += "  u32 0xFFFFFFFF\n";
    return s;
}
// The size of VisAnimRecord's output: a 60-byte header, a part number per track and the bit words.
// For 64 tracks that is 60 + 256 + 8 = 324.
constexpr int VisAnimBytes(int vis) { return 60 + 4 * vis + 4 * ((vis + 31) / 32); }

// What a test asks of one chunk: its length, the model each animation names, and the number of
// visibility tracks that all its animations share.
struct CinematicChunkPlan {
    float seconds;
    std::vector<uint32_t> animModels; ///< one animation row per entry, naming that model
    int visTracks = 0;
};

// A cinematic blob without models (`models` rows may be declared past nothing) whose chunks each
// hold a one-key camera and their animation rows; chunk offsets count from the chunk.
std::string CinematicDescription(uint64_t uid, const std::vector<CinematicChunkPlan>& chunks) {
    std::string s = "blob " + std::to_string(uid) + " CinematicBlob\n  u32 0 0 " + std::to_string(chunks.size()) + "\n  ptr data\n  ptr toc\n  pad 4\n  pad 512\n  pad 8\n";
    s += "  label toc\n";
    // Chunk data is collected apart from the table, because the whole table comes before the first
    // chunk in the blob.
    std::string data = "  label data\n";
    // Offset of the current chunk from the start of the data block, which is what its table row
    // stores.
    int at = 0;
    for (const CinematicChunkPlan& c : chunks) {
        s += "  u32 " + std::to_string(at) + " 0\n";
        const int rows = static_cast<int>(c.animModels.size());
        // Offsets inside a chunk: a 16-byte header, 12 bytes per animation row, the camera, then
        // the animations. With two rows of 64 tracks the camera is at 40, the animations at 112
        // and 436, and the next chunk starts 760 bytes on.
        const int camera = 16 + 12 * rows;
        const int firstAnim = camera + FlyRecordBytes(1, 0);
        char seconds[32];
        // Nine significant digits bring any float back exactly, whereas std::to_string would stop
        // at six decimals.
        std::snprintf(seconds, sizeof seconds, "%.9g", static_cast<double>(c.seconds));
        data += "  u32 " + std::to_string(rows) + " 0 " + std::to_string(camera) + "\n  f32 " + seconds + "\n";
        for (int k = 0; k < rows; ++k) {
            data += "  u32 " + std::to_string(c.animModels[k]) + " 0 " + std::to_string(firstAnim + k * VisAnimBytes(c.visTracks)) + "\n";
        }
        // The camera and then the animations must be written in this order and at these sizes, or
        // the offsets stored above point at the wrong bytes.
        data += FlyRecord(1, {});
        for (int k = 0; k < rows; ++k) data += VisAnimRecord(c.visTracks);
        at += firstAnim + rows * VisAnimBytes(c.visTracks);
    }
    return s + data;
}

class CinematicSink : public World::IHackCinematicCallbackSink {
public:
    void Stopped(bool aborted) override {
        ++count;
        last = aborted;
    }
    int count = 0;
    // Starts as true, so a test that finds false knows that Stopped was called with false.
    bool last = true;
};

class CinematicTest : public RenderResourceTest {
protected:
    // Gives null both when the description is not registered and when the entity refuses its blob;
    // the tests print the captured messages to tell why.
    World::CinematicBlobEntity* Make(uint64_t uid, const std::vector<CinematicChunkPlan>& chunks) {
        if (!Register(CinematicDescription(uid, chunks))) return nullptr;
        return static_cast<World::CinematicBlobEntity*>(Activate(uid));
    }
    // nextChunkIndex is already one past the chunk being played, hence the minus one; -1 stands
    // for no active chunk.
    static int ChunkIndex(const World::CinematicBlobEntity& c) { return c.ActiveChunk() ? static_cast<int>(c.nextChunkIndex) - 1 : -1; }
};

TEST_F(CinematicTest, TwoChunksSteppedByFramesDropTheOverrunAndStopOnce) {
    World::CinematicBlobEntity* c = Make(0x10, {{1.0f, {}}, {1.0f, {}}});
    ASSERT_NE(c, nullptr) << Captured();
    CinematicSink sink;
    c->RegisterCallback(&sink);
    c->Play();
    struct Step {
        int chunk;
        float time, total;
    } steps[] = {{0, 0.0f, 0.0f}, {0, 0.3f, 0.3f}, {0, 0.6f, 0.6f}, {0, 0.9f, 0.9f}, {1, 0.0f, 1.2f}, {1, 0.3f, 1.5f}, {1, 0.6f, 1.8f}, {1, 0.9f, 2.1f}};
    for (const Step& s : steps) {
        c->CinematicUpdate(0.3f);
        SCOPED_TRACE(s.total);
        EXPECT_EQ(ChunkIndex(*c), s.chunk);
        EXPECT_NEAR(c->time, s.time, 1e-5);
        EXPECT_NEAR(c->currentCinematicTime, s.total, 1e-5);
        EXPECT_EQ(c->state, World::CinematicBlobEntity::CIN_PLAYING);
        EXPECT_NE(c->camera, nullptr);
    }
    EXPECT_EQ(sink.count, 0);
    c->CinematicUpdate(0.3f); // 1.2 > 1.01: the last chunk has run out
    EXPECT_EQ(sink.count, 1);
    EXPECT_FALSE(sink.last);
    EXPECT_EQ(c->state, World::CinematicBlobEntity::CIN_STOPPED);
    EXPECT_EQ(c->camera, nullptr);
    // An update after the end must neither send a second notice nor start a chunk again.
    c->CinematicUpdate(0.3f);
    EXPECT_EQ(sink.count, 1);
    EXPECT_EQ(ChunkIndex(*c), -1);
}

TEST_F(CinematicTest, AnOverrunOfAtMostAHundredthKeepsTheChunkAtItsEnd) {
    World::CinematicBlobEntity* c = Make(0x11, {{1.0f, {}}, {1.0f, {}}});
    ASSERT_NE(c, nullptr);
    c->Play();
    c->CinematicUpdate(0.0f);
    // 1.005 is within the chunk's second plus 0.01, so the time is held at exactly 1 and the chunk
    // stays. The next step adds 0.02, which passes 1.01 and moves on.
    c->CinematicUpdate(1.005f);
    EXPECT_EQ(ChunkIndex(*c), 0);
    EXPECT_FLOAT_EQ(c->time, 1.0f);
    c->CinematicUpdate(0.02f);
    EXPECT_EQ(ChunkIndex(*c), 1);
    EXPECT_FLOAT_EQ(c->time, 0.0f);
}

TEST_F(CinematicTest, TotalTimeSumsTheChunksAndAPausedCinematicHolds) {
    World::CinematicBlobEntity* c = Make(0x12, {{1.5f, {}}, {2.0f, {}}, {0.25f, {}}});
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->GetTotalCinematicTime(), 3.75f);
    c->Play();
    // Starts the first chunk at time 0 without using the 0.1 s, which is why the time below is 0.5
    // and not 0.6.
    c->CinematicUpdate(0.1f);
    c->CinematicUpdate(0.5f);
    c->Pause();
    c->CinematicUpdate(0.5f);
    EXPECT_FLOAT_EQ(c->time, 0.5f);
    EXPECT_EQ(c->state, World::CinematicBlobEntity::CIN_PAUSED);
}

TEST_F(CinematicTest, NoChunksEndsInTheFirstUpdateAndDeactivationSendsNoNotice) {
    World::CinematicBlobEntity* empty = Make(0x13, {});
    ASSERT_NE(empty, nullptr);
    EXPECT_FLOAT_EQ(empty->GetTotalCinematicTime(), 0.0f);
    CinematicSink sink;
    empty->RegisterCallback(&sink);
    empty->Play();
    empty->CinematicUpdate(0.1f);
    EXPECT_EQ(sink.count, 1);
    EXPECT_EQ(empty->state, World::CinematicBlobEntity::CIN_STOPPED);

    World::CinematicBlobEntity* playing = Make(0x14, {{1.0f, {}}});
    ASSERT_NE(playing, nullptr);
    CinematicSink other;
    playing->RegisterCallback(&other);
    playing->Play();
    playing->CinematicUpdate(0.1f);
    // Releases the handle in the middle of playback. The entity goes without telling its sink, so
    // an owner cannot count on Stopped when a cinematic is unloaded.
    H(0x14)->Release(Util::Referrer{});
    EXPECT_EQ(H(0x14)->entity, nullptr);
    EXPECT_EQ(other.count, 0);
}

TEST_F(CinematicTest, TracesEachUpdateAndTheStop) {
    World::CinematicBlobEntity* c = Make(0x15, {{0.5f, {}}});
    ASSERT_NE(c, nullptr);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Motion));
    testing::internal::CaptureStdout();
    c->Play();
    // The updates reach 0, 0.25 and 0.5; the fourth would be at 0.75, past 0.51, and stops. The
    // fifth prints nothing. Steps of a quarter are exact in binary, so the printed times are too.
    for (int frame = 0; frame < 5; ++frame) c->CinematicUpdate(0.25f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "motion cinematic 0x0000000000000015 chunk 0 time 0 total 0\n"
                                                      "motion cinematic 0x0000000000000015 chunk 0 time 0.25 total 0.25\n"
                                                      "motion cinematic 0x0000000000000015 chunk 0 time 0.5 total 0.5\n"
                                                      "motion cinematic 0x0000000000000015 stopped\n");
}

TEST_F(CinematicTest, AnimationsNamingNoModelOrTooManyTracksAreReportedAndPlayNothing) {
    // The blob declares no models, so model 0 is as much out of range as model 5. Neither this nor
    // the 64 tracks makes activation fail: both are reported, and the chunk plays on with its
    // camera.
    World::CinematicBlobEntity* c = Make(0x16, {{1.0f, {5, 0}, 64}});
    ASSERT_NE(c, nullptr) << Captured();
    EXPECT_NE(Captured().find("names model 5 of 0; it stays still"), std::string::npos) << Captured();
    EXPECT_NE(Captured().find("has 64 visibility tracks; only the first 63 are read"), std::string::npos) << Captured();
    c->Play();
    c->CinematicUpdate(0.1f);
    c->CinematicUpdate(0.1f);
    EXPECT_EQ(ChunkIndex(*c), 0);
}

// A model without a prototype: its parameter table (empty, at the blob's end) counts from the
// cinematic's start and it names no customizers.
TEST_F(CinematicTest, MadeAgainTheModelTablesAreWhereTheyWere) {
    ASSERT_TRUE(Register("blob 0x40 CinematicBlob\n  u32 1 0 0\n  ptr d\n  ptr d\n  pad 4\n  pad 512\n  u32 64\n  ptr model\n  label model\n"
                         "  u64 0 0\n  u32 0 0\n  ptr d\n  u32 0\n  pad 32\n  label d\n"));
    const auto* blob = static_cast<const unsigned char*>(H(0x40)->BlobData());
    // 24 bytes of header, 512 of padding and the 8-byte model table come before the model at 544.
    // It is 64 bytes long, so label d, and the empty parameter table with it, lies at 608.
    const auto* model = reinterpret_cast<const World::ModelInstanceAsset*>(blob + 544);
    // Both rounds build over the same blob memory. If activation turned stored offsets into
    // addresses a second time, the pointers of round two would be wrong.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto* c = static_cast<World::CinematicBlobEntity*>(Activate(0x40));
        ASSERT_NE(c, nullptr) << Captured();
        EXPECT_EQ(model->instanceParams.Get(), blob + 608);
        EXPECT_EQ(model->renderCustomizers.Get(), nullptr); // 0 stays none
        // The prototype id is 0, so the instance is made but holds no model.
        EXPECT_FALSE(c->instanceTable[0].modelInstance.HasModel());
        EXPECT_EQ(c->instanceTable[0].visCount, -1);
        c->Play();
        c->CinematicUpdate(0.1f); // no chunks: ends at once
        H(0x40)->Release(Util::Referrer{});
        // The second round proves something only if the first entity is really gone and a new one
        // has to be made.
        ASSERT_EQ(H(0x40)->entity, nullptr);
    }
}

// Blobs whose tables run past their ends are refused; none is read.
TEST_F(CinematicTest, TablesPastTheBlobAreRefused) {
    // Each blob claims more than it holds: nine models with almost no bytes behind them, or a
    // chunk of 50 animation rows, which need 600 bytes after a 16-byte header that ends the blob.
    struct Case {
        const char* name;
        const char* blob;
        const char* message;
    } cases[] = {
        {"models", "blob 0x20 CinematicBlob\n  u32 9 0 0\n  ptr d\n  ptr d\n  pad 520\n  u32 0 0\n  label d\n", "model"},
        {"animations", "blob 0x21 CinematicBlob\n  u32 0 0 1\n  ptr d\n  ptr t\n  pad 524\n  label t\n  u32 0 0\n  label d\n  u32 50 0 0\n  f32 1\n",
         "its chunk 0 runs past the blob's end"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ClearCaptured();
        if (!Register(k.blob)) continue; // the fix-up refused it first
        // The ids are fixed in the description texts, so they are matched to the case by its name.
        const uint64_t uid = std::string(k.name) == "models" ? 0x20 : 0x21;
        EXPECT_EQ(Activate(uid), nullptr);
        EXPECT_NE(Captured().find(k.message), std::string::npos) << Captured();
    }
}

// Fly-throughs.

class FlyTest : public RenderResourceTest {
protected:
    World::CameraFlyBlobEntity* Make(uint64_t uid, int keys, const std::vector<int>& breaks) {
        if (!Register("blob " + std::to_string(uid) + " CameraFlyBlob\n" + FlyRecord(keys, breaks))) return nullptr;
        return static_cast<World::CameraFlyBlobEntity*>(Activate(uid));
    }
};

class FlySink : public World::IHackCameraFlyCallbackSink {
public:
    void Stopped() override { ++count; }
    int count = 0;
};

TEST_F(FlyTest, FourKeysAtThirtyKeysASecond) {
    World::CameraFlyBlobEntity* fly = Make(0x30, 4, {});
    ASSERT_NE(fly, nullptr) << Captured();
    World::CameraFlyBlobEntity::UpdateStruct pose;
    // 0.05 s at 30 keys a second is key 1.5, halfway from key 1 to key 2: position 15, field of
    // view 41.5, blur 1.5 and an eighth of a turn.
    ASSERT_TRUE(fly->Evaluate(0.05f, pose));
    EXPECT_NEAR(pose.xform.x, 15.0f, 1e-4);
    EXPECT_NEAR(pose.yfov, 41.5f, 1e-4);
    EXPECT_NEAR(pose.dofBlurAmt, 1.5f, 1e-4);
    EXPECT_TRUE(pose.dofEnabled); // key 1's flag, never blended
    EXPECT_NEAR(pose.quat.v.data.z, 0.38268343f, 1e-4); // half of the quarter turn
    EXPECT_NEAR(pose.quat.v.data.w, 0.92387953f, 1e-4);
    // Key 3.0 exactly: the last key is still a valid pose and needs no key after it.
    ASSERT_TRUE(fly->Evaluate(0.1f, pose));
    EXPECT_FLOAT_EQ(pose.xform.x, 30.0f);
    EXPECT_FLOAT_EQ(pose.yfov, 43.0f);
    float x = 0, y = 1, z = 1;
    // Gives the position that the last successful Evaluate left in the entity.
    fly->GetCurrentXForm(x, y, z);
    EXPECT_FLOAT_EQ(x, 30.0f);
    // A mark no key can produce: a failed Evaluate, here at key 4.02, must leave the caller's pose
    // alone.
    pose.yfov = -1.0f;
    EXPECT_FALSE(fly->Evaluate(0.134f, pose));
    EXPECT_FLOAT_EQ(pose.yfov, -1.0f); // untouched
}

TEST_F(FlyTest, ABreakKeyCutsInsteadOfBlending) {
    // Key 1 is a break, so the span from key 1 to key 2 holds key 1's pose. At key 1.5 that gives
    // position 10 and no turn, where blending gave 15.
    World::CameraFlyBlobEntity* fly = Make(0x31, 4, {1});
    ASSERT_NE(fly, nullptr) << Captured();
    World::CameraFlyBlobEntity::UpdateStruct pose;
    ASSERT_TRUE(fly->Evaluate(0.05f, pose));
    EXPECT_FLOAT_EQ(pose.xform.x, 10.0f);
    EXPECT_FLOAT_EQ(pose.yfov, 41.0f);
    EXPECT_FLOAT_EQ(pose.quat.v.data.w, 1.0f);
}

TEST_F(FlyTest, PlaybackEndsWithOneNoticeAndATraceLine) {
    World::CameraFlyBlobEntity* fly = Make(0x32, 4, {});
    ASSERT_NE(fly, nullptr);
    FlySink sink;
    fly->cbSink = &sink;
    fly->Play();
    // Unlike a cinematic, a fly-through already advances in its first update: the time is 0.05 now
    // and 0.134 after the next step, which is past the last key.
    fly->CinematicUpdate(0.05f);
    EXPECT_TRUE(fly->playing);
    // The near range starts at 10 - 2 and the far range ends at 100 + 20, from the distances and
    // widths in the keys.
    EXPECT_FLOAT_EQ(Graphics::g_dofSettings.nearPlaneStart, 8.0f); // written without a screen view
    EXPECT_FLOAT_EQ(Graphics::g_dofSettings.farPlaneEnd, 120.0f);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Motion));
    testing::internal::CaptureStdout();
    fly->CinematicUpdate(0.084f);
    // An update after the end adds neither a trace line nor a notice.
    fly->CinematicUpdate(0.1f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "motion flythrough 0x0000000000000032 ended\n");
    EXPECT_FALSE(fly->playing);
    EXPECT_EQ(sink.count, 1);
    fly->Stop(); // not playing: no notice
    EXPECT_EQ(sink.count, 1);
}

TEST_F(FlyTest, TheScreensFirstViewportIsAmendedOnlyWhenViewAndViewportAreAttached) {
    World::CameraFlyBlobEntity* fly = Make(0x36, 4, {});
    ASSERT_NE(fly, nullptr);
    Graphics::ScreenView view;
    view.Create();
    Graphics::Viewport viewport;
    view.AddViewport(&viewport);
    fly->Play();
    fly->CinematicUpdate(0.05f); // neither attached
    // The viewport is untouched, yet the depth of field settings were written: only the viewport
    // depends on being attached.
    EXPECT_FLOAT_EQ(viewport.height, 0.0f);
    EXPECT_NEAR(Graphics::g_dofSettings.blurAmt, 1.5f, 1e-4);
    view.attached = viewport.attached = true;
    fly->CinematicUpdate(0.05f); // t = 0.1: key 3
    EXPECT_NEAR(viewport.height, 2.0 * std::tan(43.0 / 2.0), 1e-4); // the key's field of view, taken as radians
    // The camera's position is in the fourth column, so the first row ends in key 3's x of 30.
    EXPECT_FLOAT_EQ(viewport.cameraMat.v[0].data.w, 30.0f);
    EXPECT_NEAR(viewport.cameraMat.v[0].data.y, -1.0f, 1e-5); // a quarter turn about z
    FlySink sink;
    fly->cbSink = &sink;
    // Stopping while it still plays does send the notice, in contrast to a Stop after the end.
    fly->Stop();
    EXPECT_EQ(sink.count, 1);
    // The view is a local of this test, so the global must not keep its address for later tests.
    Graphics::g_mainScreenView = nullptr;
}

TEST_F(FlyTest, OneKeyNeverPlaysAndNoKeysGiveNoPose) {
    World::CameraFlyBlobEntity* one = Make(0x33, 1, {});
    ASSERT_NE(one, nullptr);
    one->Play();
    // Playing takes at least two keys; a single one can only be evaluated.
    EXPECT_FALSE(one->playing);
    World::CameraFlyBlobEntity::UpdateStruct pose;
    ASSERT_TRUE(one->Evaluate(5.0f, pose)); // a single key is the pose at every time
    EXPECT_FLOAT_EQ(pose.yfov, 40.0f);

    World::CameraFlyBlobEntity* none = Make(0x34, 0, {});
    ASSERT_NE(none, nullptr);
    none->Play();
    EXPECT_FALSE(none->playing);
    EXPECT_FALSE(none->Evaluate(0.0f, pose));
}

TEST_F(FlyTest, KeysPastTheBlobAreRefused) {
    // 1000 keys would need 56000 bytes after the 16-byte header, which is all the blob has.
    // Registration accepts it, so the refusal has to come from activation.
    ASSERT_TRUE(Register("blob 0x35 CameraFlyBlob\n  f32 30\n  u32 1000 0 16\n"));
    EXPECT_EQ(Activate(0x35), nullptr);
    EXPECT_NE(Captured().find("its keys run past the blob's end"), std::string::npos) << Captured();
}

} // namespace
