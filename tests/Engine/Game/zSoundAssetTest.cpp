// Sound assets: their index paths, the registry of initialised sounds and the release of a bank.
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zSoundAsset.h"
#include "Engine/Game/zSoundAssetRegistry.h"
#include "Engine/Game/zSoundEventRing.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Feeds zSoundAsset::Init small index paths and judges it by the pointer it returns, the fields it
// fills and the shared registry. A path is a count followed by that many indices, and Init hands
// back the place after them, so a caller can step from one record to the next even when no sound
// results. The registry and globals.NoSoundFX outlive a case, so the fixture resets both before
// and after each one. The last case stands apart: it fills a zSoundEventRing and checks which
// event comes back.
class zSoundAssetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        zSoundAssetRegistry::Get().Clear();
        globals.NoSoundFX = false;
    }
    void TearDown() override {
        // The assets a case registered were locals of its body and are gone by now, so no pointer
        // to them may stay for the next case.
        zSoundAssetRegistry::Get().Clear();
        globals.NoSoundFX = false;
        EngineTest::TearDown();
    }
    static int32_t Registered() { return zSoundAssetRegistry::Get().Size(); }
};

TEST_F(zSoundAssetTest, InitCopiesThePathRegistersOnceAndReturnsThePlacePastThePath) {
    // The count 3 covers 0, 0x8001 and 2, which makes the record four values long; 99 lies past it
    // and is where the returned pointer must land.
    const int32_t path[] = {3, 0, 0x8001, 2, 99};
    zSoundAsset asset;
    EXPECT_EQ(asset.Init("MUSCs.fdp", path, true), path + 4);
    EXPECT_EQ(asset.Init("MUSCs.fdp", path, true), path + 4);
    EXPECT_EQ(Registered(), 1);
    EXPECT_TRUE(asset.IsInitialized());
    EXPECT_EQ(asset.indicesCount, 3);
    EXPECT_EQ(asset.indicesTree[1], 0x8001);
    EXPECT_TRUE(asset.streamed);
    EXPECT_EQ(asset.levelDyn, -1);
    // This entry is well past the three indices of the path, which shows that the -1 filling does
    // not stop at the path's length.
    EXPECT_EQ(asset.indicesTreeDyn[15], -1);
}

TEST_F(zSoundAssetTest, AnEmptySourceStaysSilentAndUnregistered) {
    const int32_t path[] = {2, 0, 1};
    zSoundAsset asset;
    EXPECT_EQ(asset.Init("", path, false), path + 3);
    // Without a path there is no record to step over, so null comes back instead of an advanced
    // pointer.
    EXPECT_EQ(asset.Init("", nullptr, false), nullptr);
    EXPECT_FALSE(asset.IsInitialized());
    EXPECT_EQ(Registered(), 0);
}

TEST_F(zSoundAssetTest, BadPathsAndSourceNamesAreRefusedWithAMessage) {
    struct Case {
        const char* what;
        const char* source;
        std::vector<int32_t> path;
        bool pastPath; // the record is whole: the caller may read on
    };
    // A bad count gives null because the end of the record cannot be worked out from it, while a
    // bad name leaves the record readable. The third path is a count of 17 with all 17 indices
    // present, so its length alone is the reason for refusal.
    const Case cases[] = {
        {"a count of 0", "MUSCs.fdp", {0}, false},
        {"a negative count", "MUSCs.fdp", {-3, 1}, false},
        {"a count past the longest path", "MUSCs.fdp", std::vector<int32_t>(18, 17), false},
        {"a source name without '.'", "MUSCs", {1, 0}, true},
        {"a project name of 6 characters", "MUSICs.fdp", {1, 0}, true},
    };
    for (const Case& c : cases) {
        // Each row must produce its own message; text left from the row before would satisfy the
        // check below.
        ClearCaptured();
        zSoundAsset asset;
        const int32_t* past = asset.Init(c.source, c.path.data(), false);
        EXPECT_EQ(past, c.pastPath ? c.path.data() + 1 + c.path[0] : nullptr) << c.what;
        EXPECT_FALSE(asset.IsInitialized()) << c.what;
        EXPECT_NE(Captured(), "") << c.what;
    }
    EXPECT_EQ(Registered(), 0);
}

TEST_F(zSoundAssetTest, WithSoundEffectsOffNothingInitialises) {
    globals.NoSoundFX = true;
    const int32_t path[] = {1, 0};
    zSoundAsset asset;
    EXPECT_EQ(asset.Init("MUSCs.fdp", path, false), path + 2);
    EXPECT_FALSE(asset.IsInitialized());
    EXPECT_EQ(Registered(), 0);
}

TEST_F(zSoundAssetTest, AFullRegistryRefusesTheNextSound) {
    const int32_t path[] = {1, 0};
    // The registry keeps addresses, so each asset has its own heap block and stays put while the
    // vector grows.
    std::vector<std::unique_ptr<zSoundAsset>> assets;
    // One more than the 2048 places: assets[2048] is the one turned away.
    for (int i = 0; i < 2049; ++i) {
        assets.push_back(std::make_unique<zSoundAsset>());
        assets.back()->Init("SFXs.fdp", path, false);
    }
    EXPECT_EQ(Registered(), 2048);
    EXPECT_EQ(zSoundAssetRegistry::Get().At(0), assets[0].get());
    EXPECT_EQ(zSoundAssetRegistry::Get().Find(assets[2048].get()), -1);
    EXPECT_NE(Captured().find("full"), std::string::npos);
}

TEST_F(zSoundAssetTest, ReleasingABankUnregistersOnlyTheSoundsOfThatWholeName) {
    const int32_t path[] = {1, 0};
    zSoundAsset a, b, c, d;
    a.Init("MUSCs.fdp", path, false);
    b.Init("DIALs.fdp", path, false);
    c.Init("MUSCs.fdp", path, false);
    // This name begins with the whole released name, so a comparison of prefixes would wrongly
    // drop it.
    d.Init("MUSCs.fdpx", path, false);
    zSoundAsset_UnregisterBank("MUSCs.fdp");
    EXPECT_EQ(Registered(), 2);
    EXPECT_EQ(zSoundAssetRegistry::Get().Find(&a), -1);
    EXPECT_EQ(zSoundAssetRegistry::Get().Find(&c), -1);
    EXPECT_GE(zSoundAssetRegistry::Get().Find(&b), 0);
    EXPECT_GE(zSoundAssetRegistry::Get().Find(&d), 0);
    zSoundAsset_Unregister(&b);
    zSoundAsset_Unregister(&b); // no longer there: left alone
    EXPECT_EQ(Registered(), 1);
    EXPECT_EQ(zSoundAssetRegistry::Get().At(0), &d);
}

} // namespace

namespace {

TEST(zSoundEventRingTest, AFullRingOfStreamedStartsHandsBackItsOldestToBeUnpaused) {
    zSoundEventRing ring;
    // The one-byte blocks only lend distinct addresses to use as event pointers. They are kept
    // until the end so that no address is handed out twice.
    std::vector<std::unique_ptr<char[]>> events;
    auto event = [&events](int) {
        events.push_back(std::make_unique<char[]>(1));
        return reinterpret_cast<FMOD::Event*>(events.back().get());
    };
    FMOD::Event* first = event(0);
    EXPECT_EQ(ring.Push(first), nullptr);
    // Together with the first push this makes exactly 100 entries, and null each time means
    // nothing had to give way.
    for (int i = 1; i < 100; ++i) EXPECT_EQ(ring.Push(event(i)), nullptr);
    FMOD::Event* second = ring.At(1);
    EXPECT_EQ(ring.Push(event(100)), first);
    EXPECT_EQ(ring.size, 100);
    EXPECT_EQ(ring.At(0), second);
    ring.RemoveAt(0); // the last takes its place
    EXPECT_EQ(ring.size, 99);
    EXPECT_EQ(ring.At(0), reinterpret_cast<FMOD::Event*>(events.back().get()));
}

} // namespace
