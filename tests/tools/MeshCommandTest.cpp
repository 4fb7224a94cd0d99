#include "Source/Engine/AssetManager/LoaderTestSupport.h"
#include "Source/Engine/Math/CollKDTree.h"
#include "Source/Engine/World/RenderRecords.h"
#include "tools/ToolRun.h"
#include "tools/WholeFile.h"

#include <string>
#include <vector>

namespace {

struct MeshTool : ToolRun {
    explicit MeshTool(std::vector<std::string> args) : ToolRun(Named(std::move(args))) {}
    static std::vector<std::string> Named(std::vector<std::string> args) {
        args.insert(args.begin(), {"vyrn-tool", "mesh", "build"});
        return args;
    }
};

class MeshCommandTest : public LoaderTest {
protected:
    std::string Path(const std::string& relative) const { return (std::filesystem::path(root_) / relative).string(); }
    static std::vector<unsigned char> BlobBytes(uint64_t uid) {
        const World::EntityHandleBase* h = Handles().FindHandle(uid);
        if (!h) return {};
        const auto* p = static_cast<const unsigned char*>(h->BlobData());
        return std::vector<unsigned char>(p, p + h->blobSize);
    }
    static std::vector<unsigned char> Floats(std::initializer_list<float> values) {
        std::vector<unsigned char> b(4 * values.size());
        size_t at = 0;
        for (float f : values) Shared::StoreBE<float>(b.data() + 4 * at++, f);
        return b;
    }
};

TEST_F(MeshCommandTest, AQuadRoundTripsThroughTheLoaderAsAStaticGeometryWithItsStreamsAndDisplayList) {
    Write("quad.txt", R"(# a vertex-coloured, textured quad
geometry 0x100
material 0x1FF
primitive triangles
position -1 0 -1
position 1 0 -1
position 1 0 1
position -1 0 1
colour 255 0 0 255
colour 0 255 0 255
colour 0 0 255 255
colour 255 255 255 128
uv 0 0
uv 1 0
uv 1 1
uv 0 1
index 0 1 2
index 0 2 3
)");
    MeshTool mesh({Path("quad.txt"), Path("quad.blobs.txt")});
    ASSERT_EQ(mesh.status, 0) << mesh.stderrText;
    std::vector<unsigned char> blobs;
    ASSERT_EQ(ReadWholeFile(Path("quad.blobs.txt"), blobs), FileRead::Ok);
    Write("level.txt", "domain Level\nparcel P lang 0\n" + std::string(blobs.begin(), blobs.end()));
    ToolRun pack({"vyrn-tool", "pack", "build", Path("level.txt"), Path("level.PQ")});
    ASSERT_EQ(pack.status, 0) << pack.stderrText;
    WriteDirectory({{"Level", "level.PQ"}});
    Boot();
    Load("level", 0);
    ASSERT_TRUE(RunUntilStatus("level", Domains::Domain::LOADED));

    const World::EntityHandleBase* h = Handles().FindHandle(0x100);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->TypeName(), "StaticGeometry");
    ASSERT_GE(h->blobSize, static_cast<int32_t>(sizeof(World::GeometryAsset)));
    const auto& g = *static_cast<const World::GeometryAsset*>(h->BlobData());
    EXPECT_EQ(g.materialID, 0x1FFu);
    EXPECT_EQ(g.vertexCount, 4);
    EXPECT_EQ(g.prim, 3); // triangles
    EXPECT_EQ(g.streamCount, 3);
    EXPECT_EQ(g.lodCount, 1);
    const float bounds[] = {0, 0, 0, std::sqrt(2.0f), -1, 0, -1, 1, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(g.boundSphere[i], bounds[i]) << i;
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(g.boundAABB[i], bounds[4 + i]) << i;
    // Position, colour and UV streams in order, each a raw blob of its vertices.
    const struct {
        uint64_t id;
        uint8_t stride;
    } streams[] = {{0x101, 12}, {0x102, 4}, {0x103, 8}};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(Shared::LoadBE<uint64_t>(g.streams.Get() + 16 * s), streams[s].id);
        EXPECT_EQ(g.streams.Get()[16 * s + 8], streams[s].stride);
        EXPECT_EQ(BlobBytes(streams[s].id).size(), 4u * streams[s].stride);
    }
    EXPECT_EQ(BlobBytes(0x101), Floats({-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1}));
    EXPECT_EQ(BlobBytes(0x102), (std::vector<unsigned char>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}));
    EXPECT_EQ(BlobBytes(0x103), Floats({0, 0, 1, 0, 1, 1, 0, 1}));
    // One level: its display list, 6 indices making 2 triangles of 4 vertices.
    const unsigned char* lod = g.lods.Get();
    EXPECT_EQ(Shared::LoadBE<uint64_t>(lod), 0x104u);
    EXPECT_EQ(Shared::LoadBE<uint16_t>(lod + 8), 6);
    EXPECT_EQ(Shared::LoadBE<uint16_t>(lod + 10), 2);
    EXPECT_EQ(Shared::LoadBE<uint16_t>(lod + 12), 2);
    EXPECT_EQ(Shared::LoadBE<uint16_t>(lod + 14), 4);
    // The triangle-list command, the vertex count and each vertex's index into each of the three
    // streams, padded with no-operations to 32 bytes.
    std::vector<unsigned char> list = {0x90, 0, 6};
    for (unsigned char i : {0, 1, 2, 0, 2, 3}) {
        for (int s = 0; s < 3; ++s) list.insert(list.end(), {0, i});
    }
    list.resize(64, 0);
    EXPECT_EQ(BlobBytes(0x104), list);
    // A collision tree of one leaf over both triangles, corners named in the position stream: the
    // first by byte offset, the others by float offsets from it above bit 12; bit 0 says another
    // triangle follows.
    ASSERT_FALSE(g.collKDTree.IsNull());
    const auto& tree = *reinterpret_cast<const Math::CollKDTree*>(g.collKDTree.Get());
    EXPECT_EQ(tree.branchCount.Get(), 0u);
    ASSERT_EQ(tree.triangleCount.Get(), 2u);
    const Math::CollKDTree::Triangle* t = tree.triangleList.Get();
    const uint32_t words[2][3] = {{0, 0x3001, 0x6000}, {0, 0x6000, 0x9000}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t[i].v0.Word(), words[i][0]) << i;
        EXPECT_EQ(static_cast<uint32_t>(t[i].v1flags.Get()), words[i][1]) << i;
        EXPECT_EQ(static_cast<uint32_t>(t[i].v2flags.Get()), words[i][2]) << i;
    }
}

TEST_F(MeshCommandTest, DescriptionFaultsAreNamed) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"geometry 1\nmaterial 2\nprimitive hexagons\n", "m.txt:3: unknown primitive 'hexagons'"},
        {"geometry 1\nmaterial 2\nposition 0 0\n", "m.txt:3: position needs 3 numbers"},
        {"geometry 1\nmaterial 2\ncolour 0 0 0 256\n", "m.txt:3: a colour component is 0 to 255"},
        {"geometry 1\nposition 0 0 0\nindex 0\n", "m.txt: a mesh needs a geometry id and a material id"},
        {"geometry 1\nmaterial 2\nposition 0 0 0\nposition 1 0 0\nuv 0 0\nindex 0 1\nprimitive lines\n", "m.txt: every vertex or none has a uv"},
        {"geometry 1\nmaterial 2\nposition 0 0 0\nindex 0 0\n", "m.txt: 2 indices do not make whole triangles"},
        {"geometry 1\nmaterial 2\nposition 0 0 0\nindex 0 1 0\n", "m.txt: index 1 names no vertex"},
    };
    for (const auto& c : cases) {
        Write("m.txt", c.text);
        MeshTool mesh({Path("m.txt"), Path("m.blobs.txt")});
        EXPECT_EQ(mesh.status, 1) << c.text;
        EXPECT_NE(mesh.stderrText.find(c.message), std::string::npos) << mesh.stderrText;
    }
}

} // namespace
