/*
 * Drives the physics build and check commands and, for values that their output does not show, the
 * description parser directly. A test writes a text or binary file to a scratch folder, runs a
 * command on it and compares status and output. The build and check commands are chained: what
 * build writes from a description, check must accept with matching counts. Faults come in two
 * kinds, those found on a line while parsing and those the engine's reader would raise on the
 * finished data.
 */
#include "TestSupport.h"
#include "tools/PhysicsDescription.h"
#include "tools/ToolRun.h"
#include "tools/ToolScratchDir.h"
#include "tools/WholeFile.h"

#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// Puts the program name and "physics" in front, so a test passes just the verb and its files. The
// result can be read as soon as the object exists.
struct PhysicsRun : ToolRun {
    explicit PhysicsRun(std::vector<std::string> args) : ToolRun(Named(std::move(args))) {}
    static std::vector<std::string> Named(std::vector<std::string> args) {
        args.insert(args.begin(), {"vyrn-tool", "physics"});
        return args;
    }
};

class PhysicsCommandTest : public EngineTest {
protected:
    std::string Path(const std::string& name) const { return scratch_.Path(name); }
    // Returns nothing because ASSERT_TRUE needs a void function. A failed write marks the test as
    // failed.
    void Write(const std::string& name, const std::string& text) const { ASSERT_TRUE(scratch_.Write(name, text)); }

    ToolScratchDir scratch_{"vyrn-physics-"};
};

// Counts by hand: link, plate, both and ground are the 4 shapes, the first system has two bodies
// and two constraints, the second one body. Shapes, and bodies within a system, are numbered from
// 0 in the order they appear.
TEST_F(PhysicsCommandTest, ADescriptionBuildsDataThatChecksWithItsCounts) {
    Write("chain.txt", R"(# two links hanging from the world, and a loose mesh
layer 9
capsule link 0 -0.5 0 0 0.5 0 0.1
box plate 1 0.1 1
list both link plate
mesh ground radius 0.01
vertex 0 0 0
vertex 1 0 0
vertex 0 0 1
triangle 0 2 1 key 7 material 3
single ground
system
body link mass 1 joint 1 anchor
body both mass 2 position 0 -1 0 renderable 2 filter 1 2
hinge 0 world pivot 0 0.5 0 0 1 0 axis 1 0 0 1 0 0
spring 1 0 pivot 0 0.5 0 0 -0.5 0 length 0.1
system
body ground motion fixed
)");
    PhysicsRun build({"build", Path("chain.txt"), Path("chain.bin")});
    ASSERT_EQ(build.status, 0) << build.stderrText;
    EXPECT_EQ(build.stdoutText, Path("chain.bin") + ": physics data of 4 shapes and 2 systems\n");
    PhysicsRun check({"check", Path("chain.bin")});
    EXPECT_EQ(check.status, 0) << check.stderrText;
    EXPECT_EQ(check.stdoutText, Path("chain.bin") + ": 4 shapes, 3 bodies, 2 constraints, 2 systems\n");

    // Parses the same file again without the tool, since the printed counts say nothing about
    // keys, filters or defaults.
    PhysicsTool::PhysicsDescription d;
    std::string error;
    std::vector<unsigned char> text;
    ASSERT_EQ(ReadWholeFile(Path("chain.txt"), text), FileRead::Ok);
    ASSERT_TRUE(PhysicsTool::ParsePhysicsDescription(std::string(text.begin(), text.end()), "chain.txt", d, error)) << error;
    EXPECT_EQ(d.layer, 9u);
    // "single ground" is resolved to the shape's index: ground is the fourth shape, so 3.
    EXPECT_EQ(d.singleShape, 3u);
    const PhysicsTool::Body& link = d.systems[0].bodies[0];
    const PhysicsTool::Body& both = d.systems[0].bodies[1];
    EXPECT_EQ(link.userData, 0x4A010001u); // 'J', anchor, joint 1
    EXPECT_EQ(both.userData, 0x52000002u); // 'R', renderable 2
    // The two filter numbers share one word, the first in the upper 16 bits: 1 and 2 give
    // 0x00010002.
    EXPECT_EQ(both.collisionFilterInfo, 0x00010002u);
    // The world is no body of the system, so it is stored as -1 instead of an index.
    EXPECT_EQ(d.systems[0].constraints[0].bodyB, -1);
    EXPECT_EQ(d.shapes[3].triangles[0].shapeKey, 7u);
    EXPECT_EQ(d.shapes[3].triangles[0].material, 3u);
    // Left out: dynamic, friction 0.5, restitution 0, damping 0 and 0.05.
    EXPECT_EQ(link.motion, Physics::PhysicsMotion::Dynamic);
    EXPECT_EQ(link.friction, 0.5f);
    EXPECT_EQ(link.restitution, 0.0f);
    EXPECT_EQ(link.linearDamping, 0.0f);
    EXPECT_EQ(link.angularDamping, 0.05f);
}

// Covers syntax, names used before they are described, and ranges. With one vertex the sole valid
// index is 0, so a triangle naming 1 is refused. A joint of 65536 is one more than the lower 16
// bits of userData can hold.
TEST_F(PhysicsCommandTest, DescriptionFaultsNameTheirLine) {
    const struct {
        const char* text;
        // The expected part of the message. Faults that the engine's reader would find have no
        // line number, because they are found on the whole description after it has been parsed.
        const char* error;
    } cases[] = {
        {"sphere s\n", "d.txt:1: usage: sphere NAME R"},
        {"sphere s 1\nsphere s 2\n", "d.txt:2: shape 's' is already described"},
        {"list l s\n", "d.txt:1: no shape 's' before this line"},
        {"vertex 0 0 0\n", "d.txt:1: a vertex follows a convex or mesh shape"},
        {"mesh m\nvertex 0 0 0\ntriangle 0 0 1\n", "d.txt:3: triangle names vertex 1 of 1"},
        {"sphere s 1\nbody s\n", "d.txt:2: a body follows `system`"},
        {"sphere s 1\nsystem\nbody s motion flying\n", "d.txt:3: motion is dynamic, keyframed or fixed"},
        {"sphere s 1\nsystem\nbody s joint 65536\n", "d.txt:3: body option 'joint' lacks its values"},
        {"sphere s 1\nsystem\nbody s\nspring 0 1 pivot 0 0 0 0 0 0 length 1\n", "d.txt:4: body B is `world` or one of the system's 1 bodies"},
        {"sphere s 1\nsystem\nbody s\nbody s\nhinge 0 1 pivot 0 0 0 0 0 0\n", "d.txt:5: usage: see the hinge line"},
        {"frob\n", "d.txt:1: unknown instruction 'frob'"},
        // What the engine's reader refuses, the description does too.
        {"mesh m\nvertex 0 0 0\ntriangle 0 0 0\nlist l m\n", "d.txt: the engine would refuse this physics data: list 1 names shape 0, which is not a convex shape"},
        {"mesh m\n", "d.txt: the engine would refuse this physics data: mesh 0: its 0 vertices"},
        {"sphere s 1\ntransform t s 0 0 0 0 0 0 2\n", "d.txt: the engine would refuse this physics data: transform 1 has a rotation"},
    };
    for (const auto& c : cases) {
        // Overwrites the previous case's description.
        Write("d.txt", c.text);
        PhysicsRun run({"build", Path("d.txt"), Path("d.bin")});
        EXPECT_EQ(run.status, 1) << c.text;
        EXPECT_NE(run.stderrText.find(c.error), std::string::npos) << c.text << "\n" << run.stderrText;
    }
}

TEST_F(PhysicsCommandTest, CheckRefusesWhatIsNotPhysicsData) {
    // The text begins with the format's mark, so the refusal comes from the next field, the
    // version. It is longer than 48 bytes to keep it from being refused as too short.
    Write("junk.bin", "VPHY and then nothing that makes sense of it at all, for 48 bytes and more");
    PhysicsRun run({"check", Path("junk.bin")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.stderrText.find("is no physics data: it is of unknown version"), std::string::npos) << run.stderrText;
    // Without a file this is wrong use, status 2, and not a refused input.
    EXPECT_EQ(PhysicsRun({"check"}).status, 2);
}

} // namespace
