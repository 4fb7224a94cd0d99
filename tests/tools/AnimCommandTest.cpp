/*
 * Runs the tool's anim commands on small text descriptions and reads the resulting blobs back with
 * the engine's own code. A description goes through a scratch file into build, the written bytes
 * come back as a placed blob, and the engine's check must pass them before a test casts them to
 * the blob type and evaluates a pose or root motion. Expected poses are worked out by hand from
 * the keys, with frames turned into seconds by the clip's rate. Refused input is judged by the
 * exit status and the exact text on stderr.
 */
#include "Engine/Core/x/AnimDAE.h"
#include "Engine/Core/x/xAnimRootMotion.h"
#include "Source/Engine/World/ComboAnimBlobAsset.h"
#include "Source/Engine/World/ComboAnimBlobCheck.h"
#include "TestSupport.h"
#include "tests/Source/Engine/World/AnimBlobBytes.h"
#include "tools/ToolRun.h"
#include "tools/ToolScratchDir.h"
#include "tools/WholeFile.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Blob = World::ComboAnimBlobAssetV2;

class AnimCommandTest : public EngineTest {
protected:
    std::string Path(const std::string& name) const { return scratch_.Path(name); }
    // The assertion ends only this helper, so a caller goes on after a failed write.
    void Write(const std::string& name, const std::string& text) const { ASSERT_TRUE(scratch_.Write(name, text)); }
    ToolRun Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"vyrn-tool", "anim"});
        return ToolRun(std::move(args));
    }
    /// Builds the description into a blob placed as a pack places it.
    PlacedAnimBlob Build(const std::string& text) const {
        // The file names are fixed, so a second call in one test overwrites the files of the
        // first.
        Write("clip.txt", text);
        const ToolRun build = Run({"build", Path("clip.txt"), Path("clip.anim")});
        // Expectations rather than assertions: googletest's ASSERT macros return without a value,
        // which a function returning a blob does not allow.
        EXPECT_EQ(build.status, 0) << build.stderrText;
        AnimBlobBytes bytes;
        EXPECT_EQ(ReadWholeFile(Path("clip.anim"), bytes.b), FileRead::Ok);
        return PlacedAnimBlob(bytes);
    }

    ToolScratchDir scratch_{"vyrn-anim-"};
};

// Keys may sit on frame 4, the clip's end at 4 / 2 = 2 seconds. Joint 2 has single keys that hold
// for the whole clip, part 9 is first mentioned when it goes off, and morph output 0 has no key at
// all.
const char* const kClip = R"(# three joints over four frames at two a second
frames 4 2
joints 3
morphs 2
texmerge 0.5 1.5 0x11 0x22
rotate 0 0 0 0 0 1
rotate 0 4 0 0 0.70710678 0.70710678
rotate 1 2 0.5 0.5 0.5 0.5
rotate 2 1 -1 0 0 0
translate 1 0 0 0 0
translate 1 2 2 4 6
translate 2 3 1 2 3
scale 0 0 1 1 1
scale 0 4 2 2 2
visible 7 0 1
visible 7 2 0
visible 9 3 0
morph 1 0 0
morph 1 4 1
)";

// Compares as many consecutive floats from `v` as `e` holds, so a quaternion is checked as x, y,
// z, w starting at its first component. `i` has already moved on when the message is built, hence
// the `- 1`. A tolerance of 0 asks for equality.
void ExpectNear(const float* v, std::initializer_list<float> e, float tol) {
    int i = 0;
    for (float x : e) EXPECT_NEAR(v[i++], x, tol) << "component " << i - 1;
}

TEST_F(AnimCommandTest, ABuiltClipDecodesToItsKeys) {
    const PlacedAnimBlob placed = Build(kClip);
    const ToolRun check = Run({"check", Path("clip.anim")});
    EXPECT_EQ(check.status, 0) << check.stderrText;
    EXPECT_EQ(check.stdoutText, Path("clip.anim") + ": 4 frames at 2 a second, 3 joints in 1 segments, 2 visibility channels, 1 morph channels of 2 outputs\n");

    World::ComboAnimBlobFault fault;
    ASSERT_TRUE(World::CheckComboAnimBlob(placed.data, placed.size, fault)) << fault.text;
    const Blob& blob = *reinterpret_cast<const Blob*>(placed.data);
    EXPECT_EQ(blob.duration, 2.0f);
    EXPECT_EQ(blob.texMergeStartTime, 0.5f);
    EXPECT_EQ(blob.texMergeEndTime, 1.5f);
    EXPECT_EQ(blob.destBlendTexture, 0x11u);
    EXPECT_EQ(blob.destSpecularBlendTexture, 0x22u);
    EXPECT_TRUE(blob.flags & Blob::kAnimatesScale);

    // Joint 0 turns 90 degrees about z over the clip, and a quaternion holds half the angle. At 1
    // second the turn is 45 degrees, giving the sine of pi / 8; at 0.5 seconds it is that of pi /
    // 16.
    const float s8 = std::sin(3.14159265f / 8), c8 = std::cos(3.14159265f / 8), h = 0.70710678f;
    const struct {
        float time;
        std::initializer_list<float> rot0, scale0, tran1;
        bool part7, part9;
        // Weights come back in steps of 1 / 255: a quarter gives 63.75, kept as 64, and a half
        // gives 127.5, kept as 128.
        float morph1;
    } cases[] = {
        {-1.0f, {0, 0, 0, 1}, {1, 1, 1}, {0, 0, 0}, true, true, 0.0f},
        {0.5f, {0, 0, std::sin(3.14159265f / 16), std::cos(3.14159265f / 16)}, {1.25f, 1.25f, 1.25f}, {1, 2, 3}, true, true, 64 / 255.0f},
        {1.0f, {0, 0, s8, c8}, {1.5f, 1.5f, 1.5f}, {2, 4, 6}, false, true, 128 / 255.0f},
        {9.0f, {0, 0, h, h}, {2, 2, 2}, {2, 4, 6}, false, false, 1.0f},
    };
    // Times outside the clip are held to its ends: -1 gives the first pose and 9 the one at 2
    // seconds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        xVec3 t[3], s[3];
        xQuat q[3];
        float morphs[2];
        xModelInstance::ModelVisibility vis{};
        AnimDAE::Eval(placed.data, c.time, t, s, q, morphs, &vis);
        ExpectNear(&q[0].v.x, c.rot0, 2e-4f);
        ExpectNear(&q[1].v.x, {0.5f, 0.5f, 0.5f, 0.5f}, 1e-4f);
        // The key's sign is kept, though the opposite quaternion would be the same rotation.
        ExpectNear(&q[2].v.x, {-1, 0, 0, 0}, 1e-4f);
        ExpectNear(&s[0].x, c.scale0, 1e-6f);
        ExpectNear(&s[1].x, {1, 1, 1}, 0.0f);
        ExpectNear(&t[1].x, c.tran1, 1e-6f);
        ExpectNear(&t[2].x, {1, 2, 3}, 0.0f);
        ExpectNear(&t[0].x, {0, 0, 0}, 0.0f);
        ASSERT_EQ(vis.visCount, 2);
        EXPECT_EQ(vis.visParts[0].partIndex, 7);
        // Mask 0x01 marks a shown part and 0x04 a hidden one. Part 7 is already hidden at exactly
        // its key, frame 2, while part 9 counts as shown until its first key at frame 3.
        EXPECT_EQ(vis.visParts[0].stateMask, c.part7 ? 0x01 : 0x04);
        EXPECT_EQ(vis.visParts[1].partIndex, 9);
        EXPECT_EQ(vis.visParts[1].stateMask, c.part9 ? 0x01 : 0x04);
        EXPECT_NEAR(morphs[1], c.morph1, 1e-6f);
        EXPECT_EQ(morphs[0], 0.0f);
    }
}

TEST_F(AnimCommandTest, ManyJointsTakeWideChannelsAndLinearBlendsAreKept) {
    const PlacedAnimBlob placed = Build("frames 2 1\njoints 300\nnlerp\ntranslate 299 0 1 2 3\ntranslate 299 2 5 6 7\nrotate 298 0 0 1 0 0\n");
    World::ComboAnimBlobFault fault;
    ASSERT_TRUE(World::CheckComboAnimBlob(placed.data, placed.size, fault)) << fault.text;
    const Blob& blob = *reinterpret_cast<const Blob*>(placed.data);
    // An exact match, so a clip without scale or root keys must not carry their flags either.
    EXPECT_EQ(blob.flags, Blob::kWideChannels | Blob::kNlerp);
    std::vector<xVec3> t(300), s(300);
    std::vector<xQuat> q(300);
    // The clip has no morphs or visibility, so no output is given for them. At one frame a second,
    // time 1 lies halfway between the keys at 0 and 2: x is (1 + 5) / 2 = 3.
    AnimDAE::Eval(placed.data, 1.0f, t.data(), s.data(), q.data(), nullptr, nullptr);
    ExpectNear(&t[299].x, {3, 4, 5}, 1e-6f);
    ExpectNear(&q[298].v.x, {0, 1, 0, 0}, 1e-4f);
    ExpectNear(&q[0].v.x, {0, 0, 0, 1}, 0.0f);
}

TEST_F(AnimCommandTest, RootKeysGiveTheClipItsRootMotion) {
    const PlacedAnimBlob placed = Build("frames 4 2\njoints 1\nrotate 0 0 0 0 0 1\nroot 0 0 0 0\nroot 2 0 0.5 0.25\nroot 4 0 0.5 1\n");
    World::ComboAnimBlobFault fault;
    ASSERT_TRUE(World::CheckComboAnimBlob(placed.data, placed.size, fault)) << fault.text;
    const Blob& blob = *reinterpret_cast<const Blob*>(placed.data);
    EXPECT_EQ(blob.flags, Blob::kChannels3);
    const struct {
        float time;
        std::initializer_list<float> tran;
    } cases[] = {{0.0f, {0, 0, 0}}, {0.5f, {0, 0.25f, 0.125f}}, {1.5f, {0, 0.5f, 0.625f}}, {9.0f, {0, 0.5f, 1}}};
    // Time 1.5 is frame 3, halfway between the keys at 2 and 4: z is (0.25 + 1) / 2 = 0.625 while
    // y rests at 0.5.
    for (const auto& c : cases) {
        xAnimRootMotion root;
        ASSERT_TRUE(xAnimReadRootMotion(&blob, placed.size, c.time, root));
        EXPECT_TRUE(root.hasTran);
        ExpectNear(&root.tran.x, c.tran, 1e-6f);
    }
    // Without root keys a clip has no root rows.
    const PlacedAnimBlob still = Build("frames 2 1\njoints 1\n");
    EXPECT_FALSE(reinterpret_cast<const Blob*>(still.data)->flags & Blob::kChannels3);
}

TEST_F(AnimCommandTest, BadDescriptionsAndBlobsAreRefusedWithTheirFault) {
    const struct {
        const char* text;
        // A fault in a line gives its number, counted from 1; a missing frames line gives only the
        // file's name. A 4-frame clip takes keys at frame 4, but visibility ends at frame 3.
        const char* error;
    } cases[] = {
        {"frames 4 2\njoints 2\nrotate 2 0 0 0 0 1\n", "clip.txt:3: joint 2 is not one of the clip's 2"},
        {"frames 4 2\njoints 1\ntranslate 0 5 0 0 0\n", "clip.txt:3: frame 5 is past the clip's 4"},
        {"joints 1\ntranslate 0 0 0 0 0\n", "clip.txt:2: frames comes before the keys"},
        {"frames 4 2\nvisible 3 4 1\n", "clip.txt:2: visibility is kept for frames 0 to 3"},
        {"frames 4 2\nmorphs 1\nmorph 0 1 1.5\n", "clip.txt:3: morph needs an output, a frame and a weight of 0 to 1"},
        {"frames 4 2\njoints 1\nrotate 0 0 0 0 0 0\n", "clip.txt:3: a rotation needs a non-zero quaternion"},
        {"frames 4 2\nroot 5 0 0 0\n", "clip.txt:2: frame 5 is past the clip's 4"},
        {"joints 1\n", "clip.txt: the clip has no frames line"},
    };
    for (const auto& c : cases) {
        Write("clip.txt", c.text);
        const ToolRun build = Run({"build", Path("clip.txt"), Path("clip.anim")});
        EXPECT_EQ(build.status, 1);
        // The whole text is compared, so nothing may be printed besides the one fault. `Path("")`
        // supplies the directory with its closing separator.
        EXPECT_EQ(build.stderrText, "vyrn-tool: " + Path("") + c.error + "\n");
    }
    // One byte less than the header, the longest file that must fail for its size.
    Write("short.anim", std::string(59, '\0'));
    const ToolRun check = Run({"check", Path("short.anim")});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.stderrText, "vyrn-tool: '" + Path("short.anim") + "' is no animation: it is shorter than its 60-byte header\n");
}

} // namespace
