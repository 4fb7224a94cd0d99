#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimEffects.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zAnimSetTables.h"
#include "Engine/Game/zAnimationSet.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundAsset.h"
#include "Source/Engine/AssetManager/Domains/BlobGlob.h"
#include "Source/Engine/System/Game.h"
#include "tests/Source/Engine/World/RenderResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A two-second animation (30 frames a second, no tracks).
const char* const kSetReadClip = R"(
blob 0x10 ComboAnimBlob
  f32 2 30
  u32 60
  pad 48
)";

// A set of a playable character (type 2) with one entry of 96 bytes: state "jump" of blend kind 0
// over the clip, created looping with the entry's user flag, speed 0.5, two sound records of 20
// bytes and one effect record of 24 bytes. The first sound's index path holds `stepPathCount`.
std::string SetReadRecord(int stepPathCount) {
    return R"(
blob 0x300 AnimationSet
  u32 2
  u32 1
  ptr entries
  label entries
  ptr name
  ptr subid
  u8 1 1 0 0
  f32 0.5
  u8 0
  pad 7
  u64 0x10
  pad 40
  u32 2
  ptr sounds
  u32 1
  ptr effects
  u64 0
  label sounds
  f32 0.25 1.5
  u8 1 0 0 0
  ptr step
  ptr stepPath
  f32 0 0
  u8 0 0 0 0
  ptr breath
  ptr breathPath
  label effects
  f32 0.1 0.9
  u64 0x777
  u32 0 0
  label stepPath
  s32 )" + std::to_string(stepPathCount) +
           R"( 5 0x20007
  label breathPath
  s32 1 9
  label name
  str "jump"
  label subid
  str " none"
  label step
  str "SFXs.Step"
  label breath
  str "SFXs.Breath"
)";
}

xAnimTable* gSetReadTables;

// The owner of a playable character: two tables per set.
int CreateTwoTables(uint32_t, uint64_t setId, World::EntityHandleBase*, xAnimTable** tables) {
    tables[0] = AnimationSetTableNew(&gSetReadTables, "first", setId);
    tables[1] = AnimationSetTableNew(&gSetReadTables, "second", setId);
    return 2;
}
void RemoveTwoTables(uint32_t, uint64_t setId) {
    AnimationSetTableRemove(&gSetReadTables, setId);
    AnimationSetTableRemove(&gSetReadTables, setId);
}
const zAnimSetOwner kTwoTableOwner{&CreateTwoTables, &RemoveTwoTables};

class AnimationSetReadTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        xMemInitAllocList();
        gSetReadTables = nullptr;
        AnimationSoundQueueClear();
        // Type 2 belongs to the characters from the program's start: their owner comes back after.
        savedOwner_ = AnimationSetOwnerOf(2);
        AnimationSetRegisterOwner(2, &kTwoTableOwner);
        System::gSoundReadyToExit = false;
        ASSERT_TRUE(Register(kSetReadClip));
    }
    void TearDown() override {
        AnimationSetRegisterOwner(2, savedOwner_);
        // A read set's sounds registered themselves; the set's memory goes with the case, so they
        // leave the registry as the audio side takes them out when a set unloads (a later scene
        // reset would read their names).
        for (int i = 0; i < AnimationSoundQueueCount(); ++i) zSoundAsset_Unregister(AnimationSoundQueueAt(i).sound);
        AnimationSoundQueueClear();
        globals.NoSoundFX = false;
        RenderResourceTest::TearDown();
    }
    // Reads the set; its record.
    const void* Read(int stepPathCount) {
        if (!Register(SetReadRecord(stepPathCount))) return nullptr;
        const void* record = H(0x300)->BlobData();
        EXPECT_TRUE(AnimationSetRead(0x300, record, H(0x300)));
        return record;
    }
    // Registers the description's one blob as a loaded parcel does, its record checked before it is
    // fixed; false when it is refused.
    bool Load(const std::string& blob) {
        PackTool::Pack pack;
        std::string error;
        if (!PackTool::ParsePackDescription("domain d\nparcel P\n" + blob, ".", "test", pack, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        const PackTool::Blob& b = pack.domains[0].parcels[0].groups[0].blobs.at(0);
        Domains::BlobAddArg arg = Blob(b.wmlTypeID, b.data);
        return Domains::BlobGlob::InsertBlobloid(b.uid, &arg, 0x4, nullptr) != nullptr;
    }
    // The "jump" state of the set's table `n` (0 first, as the owner made them).
    static xAnimState* Jump(int n) {
        xAnimTable* table = gSetReadTables;
        // Each new table goes to the head of the list, so the first made is the last.
        if (n == 0 && table) table = table->Next;
        return table ? xAnimTableGetState(table, "jump") : nullptr;
    }

    const zAnimSetOwner* savedOwner_ = nullptr;
};

TEST_F(AnimationSetReadTest, AWholeRecordGivesEachTableItsStateWithItsOwnEffectsAndQueuesTheSounds) {
    const void* record = Read(2);
    ASSERT_NE(record, nullptr);
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        xAnimState* s = Jump(t);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Flags & AnimState_EndLoop, AnimState_EndLoop);
        EXPECT_EQ(s->UserFlags, 0x04000000u);
        EXPECT_EQ(s->Speed, 0.5f);
        ASSERT_NE(s->Data, nullptr);
        EXPECT_EQ(s->Data->Duration, 2.0f);
        EXPECT_EQ(s->TriggerHintSphere, nullptr);

        ASSERT_EQ(s->mNumVFXEffects, 1u);
        const xAnimVFX_Effect& vfx = s->VFXEffects[0];
        EXPECT_EQ(vfx.totalTime, 0.0f);
        EXPECT_EQ(vfx.startTime, 0.1f);
        EXPECT_EQ(vfx.endTime, 0.9f);
        ASSERT_NE(vfx.spawnSource, nullptr);
        EXPECT_EQ(vfx.spawnSource->FXSpawnID.Get(), 0x777u);

        const xAnimSoundEffect* step = s->SoundEffects;
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->startTime, 0.25f);
        EXPECT_EQ(step->endTime, 1.5f);
        EXPECT_EQ(step->surfaceTypeID, 0u);
        EXPECT_FALSE(step->bIsPlaying);
        EXPECT_STREQ(step->SoundAsset.soundSourceName, "SFXs.Step");
        EXPECT_TRUE(step->SoundAsset.streamed);
        ASSERT_EQ(step->SoundAsset.indicesCount, 2);
        EXPECT_EQ(step->SoundAsset.indicesTree[0], 5);
        EXPECT_EQ(step->SoundAsset.indicesTree[1], 0x20007);
        const xAnimSoundEffect* breath = step->Next;
        ASSERT_NE(breath, nullptr);
        EXPECT_EQ(breath->startTime, 0.0f);
        EXPECT_EQ(breath->endTime, 0.0f);
        EXPECT_STREQ(breath->SoundAsset.soundSourceName, "SFXs.Breath");
        EXPECT_FALSE(breath->SoundAsset.streamed);
        EXPECT_EQ(breath->Next, nullptr);
    }
    EXPECT_NE(Jump(0)->VFXEffects, Jump(1)->VFXEffects);
    EXPECT_NE(Jump(0)->SoundEffects, Jump(1)->SoundEffects);

    // Every sound is queued under the set's record, table by table in list order.
    ASSERT_EQ(AnimationSoundQueueCount(), 4);
    const zSoundAsset* queued[] = {&Jump(0)->SoundEffects->SoundAsset, &Jump(0)->SoundEffects->Next->SoundAsset,
                                   &Jump(1)->SoundEffects->SoundAsset, &Jump(1)->SoundEffects->Next->SoundAsset};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(AnimationSoundQueueAt(n).record, record) << n;
        EXPECT_EQ(AnimationSoundQueueAt(n).sound, queued[n]) << n;
    }
    AnimationSetUnload(0x300, record);
    EXPECT_EQ(AnimationSoundQueueCount(), 0);
    EXPECT_EQ(gSetReadTables, nullptr);
}

TEST_F(AnimationSetReadTest, WithoutSoundEffectsTheSoundsAreListedButNeitherInitialisedNorQueued) {
    globals.NoSoundFX = true;
    ASSERT_NE(Read(2), nullptr);
    const xAnimSoundEffect* step = Jump(0)->SoundEffects;
    ASSERT_NE(step, nullptr);
    ASSERT_NE(step->Next, nullptr);
    EXPECT_EQ(step->startTime, 0.25f);
    EXPECT_EQ(step->SoundAsset.soundSourceName, nullptr);
    EXPECT_EQ(AnimationSoundQueueCount(), 0);
    EXPECT_EQ(Jump(0)->mNumVFXEffects, 1u);
}

TEST_F(AnimationSetReadTest, AnIndexPathOfTooManyIndicesLeavesThatSoundSilentAndIsReported) {
    // Seventeen indices: more than a path holds.
    ASSERT_NE(Read(17), nullptr);
    const xAnimSoundEffect* step = Jump(0)->SoundEffects;
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->SoundAsset.soundSourceName, nullptr);
    EXPECT_STREQ(step->Next->SoundAsset.soundSourceName, "SFXs.Breath");
    EXPECT_EQ(AnimationSoundQueueCount(), 2);
    EXPECT_NE(Captured().find("the sound SFXs.Step has a bad index path"), std::string::npos);
}

// Sets whose stored offsets make a relocation change a count the set is read by: the entry list
// laid over the set's own header (its second name word is the entry count), and a first entry's
// effect whose surface list word is the second entry's sound count. Refused at the fix-up: read
// after it, the count would be an address, and the entries past the fixed one unfixed words.
TEST_F(AnimationSetReadTest, ARelocationThatChangesACountRefusesTheSet) {
    const struct Case {
        const char* name;
        std::string record;
        const char* refusal;
    } cases[] = {
        {"entries over the header", "u32 2 1 0\n  pad 84\n", "Animations.data[1] (+4) meets a count or selector of the record"},
        {"an effect over the next entry's sound count",
         "u32 2 2 12\n"
         "  u32 300 302\n  pad 64\n  u32 0 0 1 160\n  pad 8\n"  // entry 0 at 12: one effect at 160
         "  u32 300 302\n  pad 64\n  u32 0 0 0 0\n  pad 8\n"    // entry 1 at 108: its sound count at 180
         "  pad 96\n  bytes 61000000\n",
         "SoundEvents.data (+180) meets a count or selector of the record"},
    };
    uint64_t uid = 0x400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCaptured();
        EXPECT_FALSE(Load("blob " + std::to_string(++uid) + " AnimationSet\n  " + c.record));
        EXPECT_NE(Captured().find(std::string("AnimationSet refused: AnimationSet: ") + c.refusal), std::string::npos) << Captured();
        EXPECT_EQ(H(uid), nullptr);
    }
}

// An entry whose name runs to the set's end without its zero byte names no state: it is skipped
// with a report, and the entry after it is read.
TEST_F(AnimationSetReadTest, AnEntryWhoseNameDoesNotEndInsideTheSetIsSkipped) {
    const std::string entry = "  ptr %s\n  ptr none\n  u8 0 0 0 0\n  f32 1\n  u8 0\n  pad 7\n  u64 0x10\n  pad 40\n  u32 0\n  ptr none\n  u32 0\n  ptr none\n  u64 0\n";
    std::string record = "blob 0x301 AnimationSet\n  u32 2 2\n  ptr entries\n  label entries\n";
    for (const char* name : {"open", "walk"}) {
        char line[256];
        std::snprintf(line, sizeof line, entry.c_str(), name);
        record += line;
    }
    record += "  label none\n  bytes 00\n  label walk\n  bytes 77616C6B00\n  label open\n  bytes 6F70656E\n";
    ASSERT_TRUE(Register(record));
    EXPECT_TRUE(AnimationSetRead(0x301, H(0x301)->Record().data, H(0x301)));
    EXPECT_NE(Captured().find("animation set 0x0000000000000301: entry 0's name does not end inside the set; skipped"), std::string::npos) << Captured();
    ASSERT_NE(gSetReadTables, nullptr);
    EXPECT_NE(xAnimTableGetState(gSetReadTables, "walk"), nullptr);
}

// A grid entry (kind 4) of 3 by 2 blobs whose id table holds one id before the set's record ends:
// the entry is skipped with a report instead of read past the record.
TEST_F(AnimationSetReadTest, AGridEntryWhoseIdTableRunsPastTheSetIsSkipped) {
    ASSERT_TRUE(Register("blob 0x302 AnimationSet\n  u32 2 1\n  ptr entries\n  label entries\n  ptr name\n  ptr none\n  u8 0 0 0 0\n  f32 1\n"
                         "  u8 4\n  pad 7\n  u8 3 2 1\n  pad 5\n  ptr ids\n  pad 36\n  u32 0\n  ptr none\n  u32 0\n  ptr none\n  u64 0\n"
                         "  label none\n  bytes 00\n  label name\n  str \"grid\"\n  align 8\n  label ids\n  u64 0x10\n"));
    ClearCaptured();
    EXPECT_TRUE(AnimationSetRead(0x302, H(0x302)->Record().data, H(0x302)));
    EXPECT_NE(Captured().find("animation set state grid: its 6 blob ids run past the set's record; skipped"), std::string::npos) << Captured();
    ASSERT_NE(gSetReadTables, nullptr);
    EXPECT_EQ(xAnimTableGetState(gSetReadTables, "grid"), nullptr);
}

} // namespace
