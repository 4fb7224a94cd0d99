// Crawl spaces: entry points set apart where they coincide, the dog taken in at the end it stands
// nearer (not while cooling down or flying the cheat), the pull along the tunnel, the box test, the
// tunnel carried by its driver, and the refusals of a box without extent.
#include "Engine/Game/zCrawl.h"

#include "Engine/Game/zNeoDrivenLink.h"
#include "Engine/Game/zPlayerActionPending.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "zVYRNPlayerTestSupport.h"

#include <cstring>
#include <limits>

namespace {

// Where the test's dog keeps its crawl state.
zCrawl* gCrawlTestLink = nullptr;
// The crawl code reaches this state through pointers, so the tests can set the cooldown before a
// call and read the link after it. Being globals, both outlive each test, and SetUp has to clear
// them.
float gCrawlTestCooldown = 0.0f;
zCrawl::DogCrawlState CrawlTestDogState(zPlayer*) { return {&gCrawlTestLink, &gCrawlTestCooldown}; }

// A crawl record: entries A and B, a box 2 wide, 1 high and `depth` deep around (0, 0.5, 0), alive
// and enabled.
Zozu::zCrawlAsset CrawlRecord(xVec3 a, xVec3 b, float depth = 6.0f) {
    Zozu::zCrawlAsset r;
    // Fields the helper does not fill, such as the icon offset, are therefore zero rather than
    // garbage.
    std::memset(&r, 0, sizeof r);
    r.base.base.id = 0xC4A71u;
    r.base.base.baseFlags = 1;
    r.Alive = 1;
    const float ends[2][3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}};
    for (int i = 0; i < 3; ++i) {
        r.entryA[i] = ends[0][i];
        r.entryB[i] = ends[1][i];
    }
    // Each row belongs to one world axis, its fourth number being the box's centre on that axis.
    // With the default depth the box spans x -1 to 1, y 0 to 1 and z -3 to 3, so entry B at z 4
    // lies outside it.
    const float box[3][4] = {{2, 0, 0, 0}, {0, 1, 0, 0.5f}, {0, 0, depth, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) r.tunnel[i][j] = box[i][j];
    return r;
}

// The dog stands at the origin facing +z, idle; the tunnel runs from A (0, 0, 0) to B (0, 0, 4).
class zCrawlTest : public VYRNPlayerTest {
protected:
    void SetUp() override {
        VYRNPlayerTest::SetUp();
        p_.eName = PLAYER_BOSK;
        gCrawlTestLink = nullptr;
        gCrawlTestCooldown = 0.0f;
        // The hook is static and shared by all crawl spaces, so TearDown takes it out again.
        zCrawl::dogCrawlState = CrawlTestDogState;
        idle_.manager = &p_.actionManager;
        p_.actionManager.currentAction = &idle_;
        p_.actionManager.contextManager.SceneSetup();
        p_.actionManager.contextManager.SceneReset();
        // The collection stays open so that a presence check in a test can add to it. A test that
        // asks for the result closes it first.
        p_.actionManager.contextManager.CollectionBegin();
        Place(CrawlRecord({0, 0, 0}, {0, 0, 4}));
    }
    void TearDown() override {
        zCrawl::dogCrawlState = nullptr;
        zNeoDrivenLink::Clear();
        // p_ belongs to the base fixture and outlives idle_, so the pointer is dropped before
        // idle_ is destroyed.
        p_.actionManager.currentAction = nullptr;
        p_.actionManager.contextManager.SceneExit();
        VYRNPlayerTest::TearDown();
    }
    void Place(const Zozu::zCrawlAsset& r) {
        // Init gets the address of the member copy, because the argument is often a temporary that
        // ends with the call.
        record_ = r;
        crawl_.Init(&record_);
        crawl_.Setup();
    }

    Zozu::zCrawlAsset record_{};
    zCrawl crawl_;
    zPendingPlayerAction idle_{zCommonActionID::Idle};
};

TEST_F(zCrawlTest, SetsApartEndsThatCoincideOnEveryAxis) {
    Place(CrawlRecord({1, 0.5f, 2}, {1, 0.5f, 2}));
    EXPECT_FLOAT_EQ(crawl_.entryA.x, 1.01f);
    EXPECT_FLOAT_EQ(crawl_.entryA.y, 0.51f);
    EXPECT_FLOAT_EQ(crawl_.entryA.z, 2.01f);
    // Moved 0.01 on three axes, the ends lie 0.01 * sqrt(3) = 0.0173205 apart.
    EXPECT_NEAR(crawl_.pointLength, 0.0173205f, 1e-6f);
    // Only the axes on which they coincide.
    Place(CrawlRecord({0, 0, 0}, {0, 0, 4}));
    EXPECT_FLOAT_EQ(crawl_.entryA.z, 0.0f);
    EXPECT_NEAR(crawl_.pointLength, 4.0f, 1e-4f);
}

TEST_F(zCrawlTest, TakesTheDogInAtTheNearerEnd) {
    crawl_.ContextCheckForPresence(&p_);
    EXPECT_EQ(gCrawlTestLink, &crawl_);
    EXPECT_FLOAT_EQ(gCrawlTestCooldown, 1.5f);
    EXPECT_TRUE(crawl_.aIsEntry);
    // At its entry the progress starts at 1, kept as the tunnel's arithmetic gives it.
    EXPECT_NEAR(crawl_.pointTime, 1.0f, 1e-4f);
    // The direction runs from the far end to the entry: A - B gives 0 - 4 = -4 here, and entering
    // at B turns the sign.
    EXPECT_NEAR(crawl_.entryDir.z, -4.0f, 1e-4f);
    p_.actionManager.contextManager.CollectionEnd(&p_);
    EXPECT_TRUE(p_.actionManager.contextManager.IsPresence(zCrawl::kContextID));
}

TEST_F(zCrawlTest, EntersAtBWhenNearerToIt) {
    // 2.9 is still inside the box, which ends at z 3, and lies 1.1 from B against 2.9 from A.
    frame_.mat.pos = {0.0f, 0.0f, 2.9f};
    crawl_.ContextCheckForPresence(&p_);
    EXPECT_FALSE(crawl_.aIsEntry);
    EXPECT_NEAR(crawl_.entryDir.z, 4.0f, 1e-4f);
    // The dog's offset from the far end A is projected on the direction and divided by the squared
    // length: 11.6 / 16 = 0.725. At B itself it would be 1.
    EXPECT_NEAR(crawl_.pointTime, (2.9f * 4.0f) / 16.0f, 1e-4f);
}

TEST_F(zCrawlTest, NotTakenWhileCoolingDownInCheatModeOrOutOfAGroundState) {
    gCrawlTestCooldown = 0.2f;
    crawl_.ContextCheckForPresence(&p_);
    EXPECT_EQ(gCrawlTestLink, nullptr);
    // Each cause is undone before the next is tried, so every refusal has just one possible
    // reason.
    gCrawlTestCooldown = 0.0f;
    p_.cheatMode = true;
    crawl_.ContextCheckForPresence(&p_);
    EXPECT_EQ(gCrawlTestLink, nullptr);
    p_.cheatMode = false;
    zPendingPlayerAction jump(zCommonActionID::Jump);
    p_.actionManager.currentAction = &jump;
    crawl_.ContextCheckForPresence(&p_);
    EXPECT_EQ(gCrawlTestLink, nullptr);
    // jump is local to this test, so the manager must not keep pointing at it.
    p_.actionManager.currentAction = &idle_;
}

TEST_F(zCrawlTest, ADisabledCrawlSpaceHoldsNobody) {
    crawl_.baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
    EXPECT_FALSE(crawl_.Inside(&p_));
    crawl_.ContextCheckForPresence(&p_);
    EXPECT_EQ(gCrawlTestLink, nullptr);
}

TEST_F(zCrawlTest, PullsTheDogTowardThePathTarget) {
    crawl_.ContextCheckForPresence(&p_);
    const float dt = 0.1f;
    // Back (no turn first): the target lies pointTime / pointLength of the way, one unit in.
    EXPECT_TRUE(crawl_.movePlayer(dt, -1.0f, &p_));
    // The target lies 1 / 4 of the way from A to B, at z 1. The step is the offset to it times 2.5
    // times dt, so 0.25 here.
    EXPECT_NEAR(frame_.dpos.z, 1.0f * 2.5f * dt, 1e-4f);
    // A quarter of the way to B, A's 0.01 has shrunk to 0.01 * 0.75 = 0.0075.
    EXPECT_NEAR(frame_.dpos.x, 0.0075f * 2.5f * dt, 1e-4f); // A sits 0.01 aside on x and y
    EXPECT_TRUE(frame_.mode & 0x2);
    EXPECT_NEAR(crawl_.pointTime, 1.0f - dt, 1e-4f);
}

TEST_F(zCrawlTest, TellsWhenTheDogHasLeftTheBox) {
    crawl_.ContextCheckForPresence(&p_);
    // Just past the box's half depth of 3.
    frame_.mat.pos = {0.0f, 0.0f, 3.01f};
    EXPECT_FALSE(crawl_.movePlayer(0.1f, -1.0f, &p_));
}

TEST_F(zCrawlTest, ADrivenTunnelCarriesItsEntries) {
    xMat4x3 parent = Identity(), rel = Identity(), old = crawl_.frame.mat;
    parent.pos = {3.0f, 1.0f, 0.0f};
    crawl_.DriveCauseMove(&parent, &rel, &rel, &old, false, false, 0.0f, 0.1f);
    // A's x was already set apart to 0.01, and the parent adds 3.
    EXPECT_NEAR(crawl_.entryA.x, 3.01f, 1e-4f);
    EXPECT_NEAR(crawl_.entryA.y, 1.01f, 1e-4f);
    EXPECT_NEAR(crawl_.entryB.z, 4.0f, 1e-4f);
    // A pure translation moves both ends alike, so the direction stays as it was.
    EXPECT_NEAR(crawl_.entryDir.z, -4.0f, 1e-4f);
    EXPECT_NEAR(crawl_.frame.mat.pos.x, 3.0f, 1e-4f);
}

TEST_F(zCrawlTest, ABoxWithAnAxisOfNoLengthIsDisabledWithAMessage) {
    ClearCaptured();
    // A depth of 0 leaves the z row without any length.
    Place(CrawlRecord({0, 0, 0}, {0, 0, 4}, 0.0f));
    EXPECT_NE(Captured().find("has an axis of no length"), std::string::npos) << Captured();
    EXPECT_FALSE(crawl_.Inside(&p_));
    crawl_.ContextCheckForPresence(&p_);
    EXPECT_EQ(gCrawlTestLink, nullptr);
}

TEST_F(zCrawlTest, EntriesThatGiveNoLengthAreRefusedWithAMessage) {
    ClearCaptured();
    // Coinciding ends would be set apart and gain a length, so an infinite end is used to get one
    // that is unusable.
    Place(CrawlRecord({0, 0, 0}, {0, 0, std::numeric_limits<float>::infinity()}));
    EXPECT_NE(Captured().find("give the tunnel no length"), std::string::npos) << Captured();
    EXPECT_FALSE(crawl_.movePlayer(0.1f, -1.0f, &p_));
    // The refusal comes before any motion is written, so no infinite or undefined number reaches
    // the dog's frame.
    EXPECT_EQ(frame_.dpos.z, 0.0f);
}

TEST_F(zCrawlTest, NeverStartsThroughTheManagerAndGivesOnlyTheDogItsPackage) {
    EXPECT_FALSE(crawl_.CanStart(&p_));
    EXPECT_EQ(crawl_.GetType(), 12);
    EXPECT_EQ(crawl_.GetContextID(), 15);
    EXPECT_EQ(crawl_.GetAnimPackage(PLAYER_OSRIC), nullptr);
}

TEST_F(zCrawlTest, AResetUnlinksTheDog) {
    // The event carries no player, so the dog is entered in the global player list, where the
    // reset can find it.
    globals.players.playerArray[0] = &p_;
    globals.players.numPlayers = 1;
    crawl_.ContextCheckForPresence(&p_);
    ASSERT_EQ(gCrawlTestLink, &crawl_);
    crawl_.HandleEvent(nullptr, 0xA8B93047, nullptr);
    EXPECT_EQ(gCrawlTestLink, nullptr);
    EXPECT_EQ(crawl_.pointTime, 0.0f);
}

TEST_F(zCrawlTest, ItsIconHangsOverTheEntryAndShowsWhileAliveAndUnused) {
    Zozu::zCrawlAsset r = CrawlRecord({1, 0, 2}, {3, 1, 6});
    r.base.IconOffset[0] = 0.5f;
    r.base.IconOffset[1] = 1.0f;
    Place(r);
    EXPECT_FLOAT_EQ(crawl_.icon.pos.x, 1.5f);
    // Entry A's height 0 plus the record's offset 1 leaves 2.5, which the crawl space adds itself.
    // On x and z only the record's offset counts.
    EXPECT_FLOAT_EQ(crawl_.icon.pos.y, 3.5f);
    EXPECT_FLOAT_EQ(crawl_.icon.pos.z, 2.0f);
    EXPECT_FLOAT_EQ(crawl_.icon.iconScale, 1.5f);
    EXPECT_FLOAT_EQ(crawl_.icon.outerRadius2, 100.0f);
    EXPECT_FLOAT_EQ(crawl_.icon.innerRadius2, 4.0f);
    // The icon's state is worked out in TimeStep, so each change below needs a step before it
    // shows.
    crawl_.TimeStep(1.0f / 60.0f);
    EXPECT_TRUE(crawl_.icon.enabled);
    crawl_.HandleEvent(nullptr, 0xFEA44D64, nullptr); // "Interaction Icon Off"
    crawl_.TimeStep(1.0f / 60.0f);
    EXPECT_FALSE(crawl_.icon.enabled);
    crawl_.Reset();
    crawl_.TimeStep(1.0f / 60.0f);
    EXPECT_TRUE(crawl_.icon.enabled) << "a reset switches the icon back on";
}

} // namespace
