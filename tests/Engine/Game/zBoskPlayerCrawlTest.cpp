// The dog's crawl: the grace a crawl space gives him and renews while it pulls him, the stick's
// bands against the tunnel, the automatic crawl, his phantom out of every collision meanwhile, and
// the crawl space told when he is out; without a link every test lets him out at once.
#include "Engine/Game/zBoskPlayerCrawl.h"

#include "Engine/Game/zCrawl.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "zBoskPlayerTestSupport.h"

#include <cmath>
#include <cstring>

namespace {

// A tunnel from A (0, 0, 0) to B (4, 0, 0) in a box 6 long, 1 high and 2 wide around (0, 0.5, 0).
Zozu::zCrawlAsset BoskCrawlRecord() {
    Zozu::zCrawlAsset r;
    std::memset(&r, 0, sizeof r);
    r.base.base.id = 0xC4A72u;
    r.base.base.baseFlags = 1;
    r.Alive = 1;
    r.entryB[0] = 4.0f;
    const float box[3][4] = {{6, 0, 0, 0}, {0, 1, 0, 0.5f}, {0, 0, 2, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) r.tunnel[i][j] = box[i][j];
    return r;
}

class zBoskPlayerCrawlTest : public BoskActionTest {
protected:
    void SetUp() override {
        BoskActionTest::SetUp();
        crawlRecord_ = BoskCrawlRecord();
        crawl_.Init(&crawlRecord_);
        crawl_.Setup();
        Overhear(crawl_);
        crawlAction_ = OwnAction<zBoskPlayerCrawl>(0x28);
        p_.actionManager.contextManager.CollectionBegin();
    }
    void TearDown() override {
        zCrawl::dogCrawlState = nullptr;
        BoskActionTest::TearDown();
    }
    // He crawls in the tunnel, facing its far end, in a state of these user flags.
    void Crawling(uint32_t userFlags) {
        p_.crawlLink = &crawl_;
        p_.isCrawling = zBoskPlayerCrawl::kMovedGrace;
        p_.playerAbsMat = Identity();
        InTheTunnel();
        Playing(crawlAction_, userFlags);
    }
    void InTheTunnel() { p_.pCharacterProxy->setPosition({0.0f, 0.5f, 0.0f}); }
    struct Tests {
        bool forward, backward, idle;
        bool operator==(const Tests&) const = default;
    };
    Tests AskAll() {
        return {Ask(zBoskPlayerCrawl::anCrawlForward, crawlAction_) != 0, Ask(zBoskPlayerCrawl::anCrawlBackward, crawlAction_) != 0,
                Ask(zBoskPlayerCrawl::anCrawlIdle, crawlAction_) != 0};
    }

    Zozu::zCrawlAsset crawlRecord_{};
    zCrawl crawl_;
    zBoskPlayerCrawl* crawlAction_ = nullptr;
};

TEST_F(zBoskPlayerCrawlTest, TheCrawlSpaceGivesHimGraceThatEachPullRenewsAndThatRunsDownOnceHeIsOut) {
    Playing(p_.actionManager.GetAction(0x00), 0);
    InTheTunnel();
    crawl_.ContextCheckForPresence(&p_);
    ASSERT_EQ(p_.crawlLink, &crawl_);
    EXPECT_EQ(p_.isCrawling, 1.5f);
    EXPECT_TRUE(Ask(zBoskPlayerCrawl::anCrawlBegin, crawlAction_));
    const float dt = 0.1f;
    Playing(crawlAction_, 0x4000); // crawling forward
    crawlAction_->Move(nullptr, dt, &frame_);
    EXPECT_EQ(p_.isCrawling, 1.0f);
    // Stopped, nothing moves and the grace stays.
    Playing(crawlAction_, 0x10000);
    crawlAction_->Move(nullptr, dt, &frame_);
    EXPECT_EQ(p_.isCrawling, 1.0f);
    EXPECT_FALSE(Ask(zBoskPlayerCrawl::anCrawlEnd, crawlAction_));
    // Out of the box, each frame takes its time off until the crawl ends.
    p_.pCharacterProxy->setPosition({0.0f, 0.0f, 5.0f});
    Playing(crawlAction_, 0x8000); // crawling backward
    crawlAction_->Move(nullptr, dt, &frame_);
    EXPECT_FLOAT_EQ(p_.isCrawling, 1.0f - dt);
    p_.isCrawling = 0.0f;
    EXPECT_TRUE(Ask(zBoskPlayerCrawl::anCrawlEnd, crawlAction_));
    EXPECT_FALSE(Ask(zBoskPlayerCrawl::anCrawlBegin, crawlAction_));
}

TEST_F(zBoskPlayerCrawlTest, TheStickCrawlsBackBelowEightyOrAboveTwoEightyForwardFromOneHundredToTwoSixtyElseStops) {
    Crawling(0x10000);
    // The camera looks along +z; the tunnel leads back out that way, straight ahead on the screen:
    // the stick at D degrees clockwise from straight up points D degrees from the way out.
    crawl_.entryDir = {0.0f, 0.0f, 4.0f};
    struct Case {
        float degrees;
        Tests want;
    };
    const Case cases[] = {
        {0.0f, {false, true, false}},    {45.0f, {false, true, false}},   {79.0f, {false, true, false}},  {81.0f, {false, false, true}},
        {90.0f, {false, false, true}},   {99.0f, {false, false, true}},   {101.0f, {true, false, false}}, {180.0f, {true, false, false}},
        {259.0f, {true, false, false}},  {261.0f, {false, false, true}},  {279.0f, {false, false, true}}, {281.0f, {false, true, false}},
        {315.0f, {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const float a = c.degrees * 3.14159265f / 180.0f;
        Stick(std::sin(a), std::cos(a));
        EXPECT_EQ(AskAll(), c.want);
    }
    // Let go, he stops.
    Stick(0.0f, 0.0f);
    EXPECT_EQ(AskAll(), (Tests{false, false, true}));
}

TEST_F(zBoskPlayerCrawlTest, TheStickCrawlsTheWayItPointsAlongTheTunnelWhereverTheCameraLooksFrom) {
    Crawling(0x10000);
    // He crawls on toward +z: the way back out of the tunnel is -z.
    crawl_.entryDir = {0.0f, 0.0f, -4.0f};
    // Cameras looking down the tunnel, back out of it, and at its side with the tunnel leading to the
    // right of the screen (rows right, up, at: right x up = at).
    const xMat4x3 along = Identity();
    xMat4x3 against = Identity();
    against.right = {-1.0f, 0.0f, 0.0f};
    against.at = {0.0f, 0.0f, -1.0f};
    xMat4x3 side = Identity();
    side.right = {0.0f, 0.0f, -1.0f};
    side.at = {1.0f, 0.0f, 0.0f};
    const float c30 = std::cos(0.5235988f), s30 = std::sin(0.5235988f);
    struct Case {
        const char* what;
        const xMat4x3* view;
        float x, y;
        Tests want;
    };
    const Case cases[] = {
        {"seen end-on, pushed straight ahead", &along, 0.0f, 1.0f, {true, false, false}},
        {"seen end-on, pulled back", &along, 0.0f, -1.0f, {false, true, false}},
        {"seen end-on, pushed aside", &along, 1.0f, 0.0f, {false, false, true}},
        {"seen end-on, ahead and to the left", &along, -0.7071068f, 0.7071068f, {true, false, false}},
        {"seen from the far end, pushed ahead", &against, 0.0f, 1.0f, {false, true, false}},
        {"seen from the far end, pulled back", &against, 0.0f, -1.0f, {true, false, false}},
        {"seen from the side, pushed right", &side, 1.0f, 0.0f, {true, false, false}},
        {"seen from the side, pushed left", &side, -1.0f, 0.0f, {false, true, false}},
        {"seen from the side, pushed up", &side, 0.0f, 1.0f, {false, false, true}},
        {"seen from the side, right and 30 degrees up", &side, c30, s30, {true, false, false}},
    };
    for (const Case& c : cases) {
        p_.playerAbsMat = *c.view;
        Stick(c.x, c.y);
        EXPECT_EQ(AskAll(), c.want) << c.what;
    }
}

TEST_F(zBoskPlayerCrawlTest, AnAutomaticCrawlSpaceTakesHimForwardWithoutTheStickAndNeverStopsOrTurnsBack) {
    Crawling(0x10000);
    crawl_.Auto = true;
    EXPECT_EQ(AskAll(), (Tests{true, false, false}));
    crawl_.entryDir = {-4.0f, 0.0f, 0.0f};
    Stick(1.0f, 0.0f); // toward -x on the screen's right: back out, the backward band
    EXPECT_EQ(AskAll(), (Tests{true, false, false}));
    // Even stopped, the crawl space pulls him on toward its far end, which he faces.
    frame_.mat.right = {0.0f, 0.0f, -1.0f};
    frame_.mat.at = {1.0f, 0.0f, 0.0f};
    p_.isCrawling = 0.4f;
    crawlAction_->Move(nullptr, 0.1f, &frame_);
    EXPECT_EQ(p_.isCrawling, 1.0f);
    EXPECT_FLOAT_EQ(crawl_.pointTime, 0.1f);
}

TEST_F(zBoskPlayerCrawlTest, WithoutALinkOrFlyingTheCheatTheCrawlEnds) {
    Playing(crawlAction_, 0x4000);
    Stick(-1.0f, 0.0f);
    EXPECT_EQ(AskAll(), (Tests{false, false, true}));
    EXPECT_TRUE(Ask(zBoskPlayerCrawl::anCrawlEnd, crawlAction_));
    p_.isCrawling = 1.0f;
    crawlAction_->Move(nullptr, 0.1f, &frame_);
    EXPECT_EQ(p_.isCrawling, 1.0f);
    Crawling(0x4000);
    p_.cheatMode = true;
    EXPECT_TRUE(Ask(zBoskPlayerCrawl::anCrawlEnd, crawlAction_));
    EXPECT_FALSE(Ask(zBoskPlayerCrawl::anCrawlForward, crawlAction_));
    crawlAction_->Move(nullptr, 0.1f, &frame_);
    EXPECT_EQ(p_.isCrawling, 1.0f);
    p_.cheatMode = false;
}

TEST_F(zBoskPlayerCrawlTest, WhileCrawlingHisPhantomCollidesWithNothingAndAtTheEndTheCrawlSpaceHearsHeIsOut) {
    frame_.vel = {1.0f, -2.0f, 3.0f};
    crawlAction_->Begin();
    EXPECT_EQ(PhantomLayer(), 31u);
    EXPECT_EQ(frame_.vel.x, 0.0f);
    EXPECT_EQ(frame_.vel.y, 0.0f);
    Crawling(0x4000);
    p_.zPlayerFlags &= ~kPlayerFlagFloorReady;
    p_.fallingTime = 2.0f;
    p_.currentHitType = eHitType_Light;
    crawlAction_->End();
    EXPECT_EQ(heard_, (std::vector<BoskHeardEvent>{{&p_, 0xA33B652F}}));
    EXPECT_EQ(p_.crawlLink, nullptr);
    EXPECT_EQ(p_.isCrawling, 0.0f);
    EXPECT_EQ(PhantomLayer(), 13u);
    EXPECT_TRUE(p_.zPlayerFlags & kPlayerFlagFloorReady);
    EXPECT_EQ(p_.fallingTime, 0.0f);
    EXPECT_EQ(p_.currentHitType, eHitType_None);
    // Ended again without a link, nobody hears.
    crawlAction_->End();
    EXPECT_EQ(heard_.size(), 1u);
}

} // namespace
