// `vyrn-tool wallnet build`: a net described by its vertices, bounds and triangles comes back from the
// engine's loader with its walls first, its side bits, neighbours and lengths; bad descriptions name
// their fault.
#include "tests/Engine/Game/WallNetTestSupport.h"
#include "tools/ToolRun.h"
#include "tools/ToolScratchDir.h"
#include "tools/WholeFile.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

class WallNetCommandTest : public WallNetTest {
protected:
    std::string Path(const std::string& name) const { return scratch_.Path(name); }
    // Returns the whole run, since the tests need the report and the error text as well as the
    // status. The record goes to net.txt beside the description.
    ToolRun Build(const std::string& text) const {
        EXPECT_TRUE(WriteWholeFile(Path("desc.txt"), std::vector<unsigned char>(text.begin(), text.end())));
        return ToolRun({"vyrn-tool", "wallnet", "build", Path("desc.txt"), Path("net.txt")});
    }

    ToolScratchDir scratch_{"vyrn-wallnet-"};
};

TEST_F(WallNetCommandTest, ANetBuildsIntoTheRecordTheEngineLoads) {
    // A strip of two triangles whose shared edge runs from (2, 0) to (0, 3); vertex 1 is the lowest.
    const ToolRun run = Build(R"(wallnet 0x77 # a comment
flags 3
tolerance 1.5 0.25
vertex 0 0 0
vertex 2 1 -1
vertex 0 2 3
vertex 2 0 3
bound 0 4
triangle 0 1 2
triangle 1 3 2
)");
    ASSERT_EQ(run.status, 0) << run.stderrText;
    EXPECT_EQ(run.stdoutText, Path("net.txt") + ": the record of a wall net\n");
    std::vector<unsigned char> text;
    ASSERT_EQ(ReadWholeFile(Path("net.txt"), text), FileRead::Ok);
    ASSERT_TRUE(LoadNets(std::string(text.begin(), text.end())));
    const zWallNet* net = Find<zWallNet>(0x77);
    ASSERT_NE(net, nullptr) << Captured();
    const zWallNetAsset* r = net->wallNetAsset;
    // An 80-byte header, one bound of 4 bytes, four vertices of 12, five edges of 8 and two
    // triangles of 12 make 196. Two triangles have six sides, and sharing one leaves five edges,
    // four of them walls.
    EXPECT_EQ(r->assetSize.Get(), 80 + 4 + 4 * 12 + 5 * 8 + 2 * 12);
    EXPECT_EQ(r->numBounds.Get(), 1);
    EXPECT_EQ(r->numVertices.Get(), 4);
    EXPECT_EQ(r->numEdges.Get(), 5);
    EXPECT_EQ(r->numBoundEdges.Get(), 4);
    EXPECT_EQ(r->numTriangles.Get(), 2);
    EXPECT_EQ(r->upperYTol.Get(), 1.5f);
    EXPECT_EQ(r->lowerYTol.Get(), 0.25f);
    EXPECT_EQ(r->flags.Get(), 3u);
    EXPECT_TRUE(net->IsOn());
    EXPECT_TRUE(net->isNPCOnly);
    EXPECT_EQ(net->Bound(0).firstVertex, 0);
    EXPECT_EQ(net->Bound(0).verticesNum, 4);
    EXPECT_EQ(net->Bound(0).minZVertex, 1);
    // Vertices 2 and 3 both have z = 3; the first of them is kept.
    EXPECT_EQ(net->Bound(0).maxZVertex, 2);
    EXPECT_EQ(net->Vertex(2).y, 2.0f);
    // The shared edge is the one interior edge, after the four walls.
    const zWallNetEdge& shared = net->Edge(4);
    EXPECT_EQ(shared.srcVertex, 1);
    EXPECT_EQ(shared.dstVertex, 2);
    // The length ignores height: vertices 1 and 2 differ by 2 in x and 4 in z.
    EXPECT_NEAR(shared.lengthXZ.Get(), std::sqrt(4.0f + 16.0f), 1e-5f);
    EXPECT_EQ(net->Triangle(0)->edges[1].Get(), 4);
    // Side k runs from a triangle's corner k to the next. Side 1 of `0 1 2` is 1-2, and side 2 of
    // `1 3 2` is 2-1, the same edge, so each names the other triangle. A wall side has 255 for no
    // neighbour.
    EXPECT_EQ(net->Neighbour(0, 1), 1);
    EXPECT_EQ(net->Neighbour(0, 0), 255);
    EXPECT_EQ(net->Neighbour(1, 2), 0);
    // The side bits put each triangle's own points inside and the other's outside.
    EXPECT_EQ(net->FindTriangleIDXZ({0.5f, 0, 0.5f}), 0);
    EXPECT_EQ(net->FindTriangleIDXZ({1.8f, 0, 2.5f}), 1);
    // The surface there lies at 0.325.
    EXPECT_EQ(net->FindTriangleID({1.8f, 1.8f, 2.5f}), 1);
    EXPECT_EQ(net->FindTriangleID({1.8f, 1.9f, 2.5f}), 255);
}

TEST_F(WallNetCommandTest, BadDescriptionsNameTheirFault) {
    // A fault within one line is reported with its number; one that depends on other lines names
    // the triangle or bound instead. In the no-area case the three points lie on the x axis. In
    // the crowded-edge case triangles 0, 1 and 2 all use the edge between vertices 0 and 1, the
    // last in the opposite direction.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"vertex 0 0 0\n", "desc.txt: the wall net has no id"},
        {"wallnet 1\nvertex 0 0\n", "desc.txt:2: vertex needs three numbers"},
        {"wallnet 1\ntriangle 0 1 2\n", "desc.txt: triangle 0 names vertex 0 of 0"},
        {"wallnet 1\nvertex 0 0 0\nvertex 1 0 0\nvertex 2 0 0\ntriangle 0 1 2\n", "desc.txt: triangle 0 has no area"},
        {"wallnet 1\nvertex 0 0 0\nbound 0 2\n", "desc.txt: bound 0 runs past the vertices"},
        {"wallnet 1\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 0 1\nvertex 0 0 -1\nvertex 0 1 0\ntriangle 0 1 2\ntriangle 0 1 3\ntriangle 1 0 2\n",
         "desc.txt: an edge of triangle 2 joins more than two triangles"},
        {"wallnet 1\nedge 0 1\n", "desc.txt:2: unknown instruction 'edge'"},
        {"wallnet 1 2\n", "desc.txt:1: wallnet has a word too many: '2'"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Build(c.text);
        EXPECT_EQ(run.status, 1) << c.text;
        // Path puts the folder before the expected text, which itself starts with desc.txt.
        EXPECT_EQ(run.stderrText, "vyrn-tool: " + Path(c.error) + "\n");
    }
    std::string many = "wallnet 1\n";
    for (int i = 0; i < 257; ++i) many += "vertex 0 0 0\n";
    EXPECT_EQ(Build(many).stderrText, "vyrn-tool: " + Path("desc.txt") + ":258: a wall net has at most 256 vertices\n");
    const ToolRun usage({"vyrn-tool", "wallnet"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.stderrText.find("  wallnet build DESC OUT\n"), std::string::npos);
}

} // namespace
