/*
 * Feeds descriptions to `vyrn-tool skeleton build` and `anim build`, then loads what comes out
 * through the engine, so writer and reader are checked against each other. A skeleton comes out as
 * record text that is registered as it stands. A clip comes out as a binary file, which a
 * hand-written record names. Activation then yields the entity whose fields or decoded pose are
 * compared with the description. A last test runs faulty descriptions and compares the exact
 * message.
 */
#include "Engine/Core/x/AnimDAE.h"
#include "Source/Engine/World/ComboAnimBlobEntity.h"
#include "Source/Engine/World/RenderRecords.h"
#include "Source/Engine/World/SkeletonBlobEntity.h"
#include "tests/Source/Engine/World/RenderResourceTestSupport.h"
#include "tools/ToolRun.h"
#include "tools/ToolScratchDir.h"
#include "tools/WholeFile.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class ContentToolRoundTrip : public RenderResourceTest {
protected:
    std::string Path(const std::string& name) const { return scratch_.Path(name); }
    /// Runs `vyrn-tool COMMAND build` over the description; the status.
    int Build(const char* command, const std::string& text, const std::string& out) const {
        // EXPECT is used because gtest's ASSERT macros return without a value, which a function
        // returning int cannot do. Builds of one test share desc.txt, each overwriting the last.
        EXPECT_TRUE(WriteWholeFile(Path("desc.txt"), std::vector<unsigned char>(text.begin(), text.end())));
        const ToolRun run({"vyrn-tool", command, "build", Path("desc.txt"), Path(out)});
        // A build through this helper must be silent on stderr, so it suits only descriptions
        // expected to succeed.
        EXPECT_EQ(run.stderrText, "");
        return run.status;
    }

    ToolScratchDir scratch_{"vyrn-skeleton-"};
};

TEST_F(ContentToolRoundTrip, ASkeletonBuildsIntoTheEnginesSkeleton) {
    ASSERT_EQ(Build("skeleton", R"(skeleton 0x30
evaluator 5 0 0 0
evaluator 2 1 1 1
group 3 -1
group 4 0
group 0 joint 2
map -1 0 2 1
morphs 7
cluster
joint -1 1 0 0 0 0 1 0 0 0 0 1 0
joint 0 1 0 0 0 0 1 0 -1 0 0 1 0
section 0 2
geometry 1
cluster
joint -1 2 0 0 0 0 2 0 0 0 0 2 -3.5
section 2 1
geometry 0
geometry 2
)",
                    "skeleton.txt"),
              0);
    std::vector<unsigned char> text;
    ASSERT_EQ(ReadWholeFile(Path("skeleton.txt"), text), FileRead::Ok);
    ASSERT_TRUE(Register(std::string(text.begin(), text.end())));
    ASSERT_NE(Activate(0x30), nullptr) << Captured();
    // Joints are numbered through the whole skeleton: the first cluster holds 0 and 1, the second
    // starts at 2. `group 0 joint 2` therefore names the second cluster's only joint, although its
    // line comes before any cluster.
    const Graphics::Skeleton& skel = As<World::SkeletonBlobEntity>(0x30)->skel;
    ASSERT_EQ(skel.evalCount, 2);
    EXPECT_EQ(skel.evals[1].transformCount, 2);
    EXPECT_EQ(skel.evals[1].scaleChannel, 1);
    ASSERT_EQ(skel.groupCount, 3);
    EXPECT_EQ(skel.groups[0].parent.Get(), -1);
    EXPECT_EQ(skel.groups[1].parent.Get(), 0);
    EXPECT_EQ(skel.groups[2].parent.Get(), 3 + 2); // the group count plus the skin joint
    EXPECT_EQ(skel.groups[2].evalIndex.Get(), 0);
    EXPECT_EQ(skel.transformToGroupMap[0], -1);
    EXPECT_EQ(skel.transformToGroupMap[3], 1);
    EXPECT_EQ(skel.skinJointTotal, 3);
    EXPECT_EQ(skel.morphWeightTotal, 7);
    ASSERT_EQ(skel.skinCount, 2);
    const Graphics::SkinCluster* clusters = skel.skins;
    EXPECT_EQ(clusters[0].jointCount, 2);
    // A parent of -1 is stored in a byte as 255.
    EXPECT_EQ(clusters[0].parentIndices.Get()[0], 255);
    EXPECT_EQ(clusters[0].parentIndices.Get()[1], 0);
    // Each joint has twelve floats, three rows of four, so 12 + 7 is the second joint's row 1,
    // column 3.
    EXPECT_EQ(clusters[0].invBindMat.Get()[12 + 7].Get(), -1.0f); // the second joint's y offset
    EXPECT_EQ(clusters[0].geomIndices.Get()[0], 1);
    EXPECT_EQ(clusters[1].jointStart.Get(), 2);
    EXPECT_EQ(clusters[1].sectionCount, 1);
    EXPECT_EQ(clusters[1].sections.Get()[0].start.Get(), 2);
    EXPECT_EQ(clusters[1].sections.Get()[0].size, 1);
    EXPECT_EQ(clusters[1].geomCount.Get(), 2);
    EXPECT_EQ(clusters[1].geomIndices.Get()[1], 2);
    EXPECT_EQ(clusters[1].invBindMat.Get()[11].Get(), -3.5f);
    // Index 4 is the centre of a matrix with three columns a row; with four columns the 2 would
    // stand at index 5.
    EXPECT_EQ(clusters[1].descaleInvBindMat.Get()[4].Get(), 2.0f);
}

TEST_F(ContentToolRoundTrip, AnAnimationBlobLoadsAsItsEntityAndDecodes) {
    ASSERT_EQ(Build("anim", "frames 10 10\njoints 2\ntranslate 1 0 0 0 0\ntranslate 1 10 1 -2 4\nvisible 5 0 0\n", "clip.anim"), 0);
    ASSERT_TRUE(Register("blob 0x31 ComboAnimBlob\n  file " + Path("clip.anim") + "\n"));
    ASSERT_NE(Activate(0x31), nullptr) << Captured();
    const World::ComboAnimBlobAssetV2* blob = As<World::ComboAnimBlobEntity>(0x31)->v2data;
    EXPECT_TRUE(AnimDAE::FitsPose(blob, "clip"));
    xVec3 t[2], s[2];
    xQuat q[2];
    xModelInstance::ModelVisibility vis{};
    // Ten frames at ten a second last one second, so 0.25 falls at frame 2.5, a quarter of the way
    // from (0, 0, 0) to (1, -2, 4).
    AnimDAE::Eval(const_cast<World::ComboAnimBlobAssetV2*>(blob), 0.25f, t, s, q, nullptr, &vis);
    EXPECT_FLOAT_EQ(t[1].x, 0.25f);
    EXPECT_FLOAT_EQ(t[1].y, -0.5f);
    EXPECT_FLOAT_EQ(t[1].z, 1.0f);
    EXPECT_EQ(vis.visCount, 1);
    EXPECT_EQ(vis.visParts[0].stateMask, 0x04);
}

TEST_F(ContentToolRoundTrip, BadSkeletonDescriptionsNameTheirFault) {
    // Faults seen while reading carry a line number. Those that need the whole description, such
    // as a group's joint that may still be declared later or a missing id, carry only the file
    // name.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"skeleton 1\njoint -1 1 0 0 0 0 1 0 0 0 0 1 0\n", "desc.txt:2: joint comes after a cluster line"},
        {"skeleton 1\ncluster\njoint 0 1 0 0 0 0 1 0 0 0 0 1 0\n", "desc.txt:3: a joint's parent is -1 or an earlier joint of its cluster"},
        {"skeleton 1\ngroup 0 1\n", "desc.txt:2: a group's parent is -1, an earlier group or `joint K`"},
        {"skeleton 1\ngroup 0 joint 0\n", "desc.txt: group 0 hangs from joint 0 of 0"},
        {"skeleton 1\nmap 0 x\n", "desc.txt:2: map takes groups of -1 to 127"},
        {"evaluator 1 0 0 0\n", "desc.txt: the skeleton has no id"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteWholeFile(Path("desc.txt"), std::vector<unsigned char>(c.text, c.text + std::strlen(c.text))));
        const ToolRun run({"vyrn-tool", "skeleton", "build", Path("desc.txt"), Path("out.txt")});
        EXPECT_EQ(run.status, 1);
        // The expected texts begin with desc.txt, so Path turns them into the full path followed
        // by the message.
        EXPECT_EQ(run.stderrText, "vyrn-tool: " + Path(c.error) + "\n");
    }
}

} // namespace
