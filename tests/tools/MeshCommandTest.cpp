/*
 * Follows mesh descriptions from text to what the engine draws and collides with. The tool turns a
 * description into blobs, which are wrapped in a level, packed and loaded, and the tests then read
 * the geometry, vertex streams, display list, collision tree and skinning tables straight from the
 * loaded blobs. The skinned test goes on to run the engine's skinning over the input it finds
 * there. The rest compares a pack description's mesh line with the tool's own output and pins the
 * messages for faulty descriptions.
 */
#include "Source/Engine/AssetManager/LoaderTestSupport.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/GraphicsModules.h"
#include "Source/Engine/Graphics/SkinBuilder.h"
#include "Source/Engine/Graphics/SkinGeometry.h"
#include "Source/Engine/Graphics/SkinTransform.h"
#include "Source/Engine/Math/CollKDTree.h"
#include "Source/Engine/World/RenderRecords.h"
#include "tools/PackDescription.h"
#include "tools/ToolRun.h"
#include "tools/WholeFile.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct MeshTool : ToolRun {
    explicit MeshTool(std::vector<std::string> args) : ToolRun(Named(std::move(args))) {}
    // Static because it prepares the arguments for the base class, whose constructor takes them
    // before this object exists.
    static std::vector<std::string> Named(std::vector<std::string> args) {
        args.insert(args.begin(), {"vyrn-tool", "mesh", "build"});
        return args;
    }
};

class MeshCommandTest : public LoaderTest {
protected:
    std::string Path(const std::string& relative) const { return (std::filesystem::path(root_) / relative).string(); }
    /// Builds the mesh description `name` with the tool and loads its blobs as a level's domain.
    void BuildAndLoad(const std::string& name) {
        MeshTool mesh({Path(name), Path(name + ".blobs")});
        ASSERT_EQ(mesh.status, 0) << mesh.stderrText;
        std::vector<unsigned char> blobs;
        ASSERT_EQ(ReadWholeFile(Path(name + ".blobs"), blobs), FileRead::Ok);
        // The tool writes blobs without a domain or parcel, so these two lines are put in front to
        // make a whole pack description.
        Write("level.txt", "domain Level\nparcel P lang 0\n" + std::string(blobs.begin(), blobs.end()));
        ToolRun pack({"vyrn-tool", "pack", "build", Path("level.txt"), Path("level.PQ")});
        ASSERT_EQ(pack.status, 0) << pack.stderrText;
        WriteDirectory({{"Level", "level.PQ"}});
        // The pack and the directory that lists it must be on disk before the engine boots and is
        // asked for the level.
        Boot();
        Load("level", 0);
        ASSERT_TRUE(RunUntilStatus("level", Domains::Domain::LOADED));
    }
    // Copies a loaded blob's bytes. An unknown id gives an empty vector, so a missing blob shows
    // up as a failed comparison instead of a null access.
    static std::vector<unsigned char> BlobBytes(uint64_t uid) {
        const World::EntityHandleBase* h = Handles().FindHandle(uid);
        if (!h) return {};
        const auto* p = static_cast<const unsigned char*>(h->BlobData());
        return std::vector<unsigned char>(p, p + h->blobSize);
    }
    // The bytes of the values as the blobs store them: big-endian, four to a float.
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
    // The material 0x1FF has no blob in this level; only its id is compared below.
    BuildAndLoad("quad.txt");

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
    // The sphere's centre and radius, then the box's lowest and highest corners. The corners of
    // the quad lie at (±1, 0, ±1), so the radius is the square root of 1 + 1.
    const float bounds[] = {0, 0, 0, std::sqrt(2.0f), -1, 0, -1, 1, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(g.boundSphere[i], bounds[i]) << i;
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(g.boundAABB[i], bounds[4 + i]) << i;
    // Position, colour and UV streams in order, each a raw blob of its vertices.
    const struct {
        uint64_t id;
        uint8_t stride;
    } streams[] = {{0x101, 12}, {0x102, 4}, {0x103, 8}};
    for (int s = 0; s < 3; ++s) {
        // A stream's entry takes 16 bytes, with the id in the first eight and the stride in the
        // ninth. The ids follow on from the geometry's own, 0x100.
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
    // A position is three floats, so vertex 1 is 3 floats away and gives 0x3000, vertex 2 gives
    // 0x6000 and vertex 3 gives 0x9000. The first triangle adds bit 0 because the second follows
    // it; the second, being last, leaves it clear. Both start at vertex 0, byte offset 0.
    const uint32_t words[2][3] = {{0, 0x3001, 0x6000}, {0, 0x6000, 0x9000}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t[i].v0.Word(), words[i][0]) << i;
        EXPECT_EQ(static_cast<uint32_t>(t[i].v1flags.Get()), words[i][1]) << i;
        EXPECT_EQ(static_cast<uint32_t>(t[i].v2flags.Get()), words[i][2]) << i;
    }
}

// A box two units high on joint 1 of two, skinned on the processor into the positions the pipe draws.
TEST_F(MeshCommandTest, ASkinnedBoxRoundTripsThroughTheLoaderAndItsJointMovesIt) {
    Write("box.txt", R"(geometry 0x200
material 0x2FF
space 1
skin 2
joint 1
box 1 2 0.5  0 0 0   200 16 255 255
)");
    BuildAndLoad("box.txt");
    const World::EntityHandleBase* h = Handles().FindHandle(0x200);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->TypeName(), "SkinGeometry");
    ASSERT_GE(h->blobSize, static_cast<int32_t>(sizeof(World::SkinGeometryAsset)));
    const auto& s = *static_cast<const World::SkinGeometryAsset*>(h->BlobData());
    const World::GeometryAsset& g = s.geometry;
    EXPECT_EQ(g.materialID, 0x2FFu);
    EXPECT_EQ(g.viewAttrib, 1);
    EXPECT_EQ(g.vertexCount, 24); // four corners a face
    EXPECT_EQ(g.prim, 3);
    // The box's bounds: (0, 0, 0) to (1, 2, 0.5), its middle and the distance to a corner.
    const float bounds[] = {0.5f, 1, 0.25f, std::sqrt(1.3125f), 0, 0, 0, 1, 2, 0.5f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(g.boundSphere[i], bounds[i]) << i;
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(g.boundAABB[i], bounds[4 + i]) << i;
    // The skinning input (16 bytes a pair of vertices), the normals and the colours.
    ASSERT_EQ(g.streamCount, 3);
    // For a skinned mesh the position stream is replaced by the skinning input, at 8 bytes a
    // vertex.
    const uint8_t strides[] = {8, 12, 4};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Shared::LoadBE<uint64_t>(g.streams.Get() + 16 * k), 0x201u + k);
        EXPECT_EQ(g.streams.Get()[16 * k + 8], strides[k]);
        EXPECT_EQ(BlobBytes(0x201 + k).size(), 24u * strides[k]);
    }
    EXPECT_EQ(BlobBytes(0x203)[0], 200);
    EXPECT_EQ(BlobBytes(0x203)[1], 16);
    // Two joints, one section of rigid vertices with 8 fraction bits, the positions skinned from
    // stream 0 into buffer 0 and the normals and colours drawn from buffers 1 and 2; one bound
    // sphere, joint 1's, around the box.
    EXPECT_EQ(s.jointCount, 2);
    ASSERT_EQ(s.influenceSectionCount, 1);
    const auto& section = *reinterpret_cast<const Graphics::SkinSection*>(s.influenceSections.Get());
    EXPECT_EQ(section.size.Get(), 24);
    EXPECT_EQ(section.influenceCount, 1);
    EXPECT_EQ(section.wiiGQRPosScale, 8);
    ASSERT_EQ(s.staticStreamCount, 2);
    EXPECT_EQ(s.staticStreamMap.Get()[0], 1);
    EXPECT_EQ(s.staticStreamMap.Get()[1], 2);
    // The first four entries are for skinned streams, of which only the first is used; 255 marks
    // the others as empty. The last two send the normals and colours to buffers 1 and 2.
    const unsigned char buffers[] = {0, 255, 255, 255, 1, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.skinBufferMap.Get()[i], buffers[i]) << i;
    EXPECT_EQ(s.dynStreamMap[0], 0);
    EXPECT_EQ(s.dynConfig, 0);
    ASSERT_EQ(s.animBoundDataCount, 1);
    EXPECT_EQ(s.animBoundBoneIndexData.Get()[0], 1);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Shared::LoadBE<float>(s.animBoundSphereData.Get() + 4 * i), bounds[i]) << i;

    // The display list: 36 indices, each once per stream.
    const std::vector<unsigned char> list = BlobBytes(0x204);
    // Six faces of two triangles make 36 corners, each with a two-byte index for every one of the
    // three streams, after a 3-byte command.
    ASSERT_GE(list.size(), 3u + 36 * 6);
    EXPECT_EQ(list[0], 0x90);
    ASSERT_EQ(Shared::LoadBE<uint16_t>(list.data() + 1), 36);
    const std::vector<unsigned char> input = BlobBytes(0x201), normals = BlobBytes(0x202);
    // Reads a vertex from the input, where two vertices share 16 bytes and each axis holds the
    // even vertex's value followed by the odd one's. Vertex 3's y is at 16 + 4 + 2 = 22. Eight
    // fraction bits make 256 one unit, so the box's height of 2 is stored as 512.
    const auto position = [&input](int v) {
        const unsigned char* pair = input.data() + 16 * (v / 2);
        std::array<float, 3> p;
        for (int a = 0; a < 3; ++a) p[a] = Shared::LoadBE<int16_t>(pair + 4 * a + 2 * (v % 2)) / 256.0f;
        return p;
    };
    // Every triangle turns counter-clockwise about its face's normal seen from outside, as the
    // ground's triangles do seen from above, and the normal points away from the box's middle.
    for (int t = 0; t < 12; ++t) {
        int v[3];
        for (int c = 0; c < 3; ++c) {
            // Triangle 1 starts at byte 3 + 6 * 3 = 21.
            const unsigned char* at = list.data() + 3 + 6 * (3 * t + c);
            v[c] = Shared::LoadBE<uint16_t>(at);
            // The box gives every corner its own normal and colour, so one index must serve all
            // the streams.
            for (int k = 1; k < 3; ++k) EXPECT_EQ(Shared::LoadBE<uint16_t>(at + 2 * k), v[c]);
        }
        const std::array<float, 3> a = position(v[0]), b = position(v[1]), c = position(v[2]);
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // The cross product of two edges points to the side from which the corners run
        // counter-clockwise. Its product with the normal is positive when the two agree, and the
        // second sum is positive when the normal leads from the middle towards the triangle's
        // centre. Both are needed, since a normal and a winding turned inwards together would pass
        // the first alone.
        const float cross[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        float along = 0, outward = 0;
        for (int k = 0; k < 3; ++k) {
            const float n = Shared::LoadBE<float>(normals.data() + 12 * v[0] + 4 * k);
            along += cross[k] * n;
            outward += ((a[k] + b[k] + c[k]) / 3 - bounds[k]) * n;
        }
        EXPECT_GT(along, 0.0f) << "triangle " << t;
        EXPECT_GT(outward, 0.0f) << "triangle " << t;
    }

    // The engine's check passes the input, and its skinning moves every vertex by joint 1 only.
    EXPECT_EQ(Graphics::CheckSkinInput(0, input.data(), static_cast<int>(input.size()), &section, 1, 2, 24), nullptr);
    // The build memory is started before the builder is used and shut down only after the skinned
    // positions have been read.
    Graphics::buildMemoryModule->RenderStartup(0);
    unsigned char bufferMap[6];
    std::copy(buffers, buffers + 6, bufferMap);
    Graphics::SkinBuilder::Skin skin;
    // One buffer each for positions, normals and colours, matching the map's entries 0, 1 and 2.
    skin.usedBufferCount = 3;
    skin.jointCount = 2;
    skin.positionInput = input.data();
    skin.positionInputSize = static_cast<uint32_t>(input.size());
    skin.dynConfig = 0;
    skin.bufferMap = bufferMap;
    skin.sections = s.influenceSections.Get();
    skin.sectionCount = 1;
    Graphics::SkinBuilder builder;
    builder.Create({}, 24, skin);
    ASSERT_TRUE(builder.skinInputSound);
    // The same counts as the mesh: 36 indices, 12 triangles and 24 vertices.
    Graphics::BuilderLod lod{36, 12, 12, 24};
    builder.lodCount = 1;
    builder.lods = &lod;
    // The geometry is created inside this block, so the block has to outlive every use of
    // `geometry`.
    alignas(16) unsigned char block[512] = {};
    Memory::StackAllocator a(block, sizeof block);
    auto& geometry = static_cast<Graphics::SkinGeometry&>(*builder.CreateGeometry(a));
    Math::Matrix43 joints[2] = {Math::_matIdentity, Math::_matIdentity};
    // Joint 0 is moved along every axis although no vertex belongs to it: any influence from it
    // would shift x and z, which must come out unchanged. Joint 1 only raises y by 3.
    joints[0].SetPos(5, 5, 5);
    joints[1].SetPos(0, 3, 0);
    // The matrices must be in place before the build, which skins with them.
    geometry.skinMat = joints;
    builder.Build(&geometry, nullptr);
    ASSERT_NE(geometry.posMem, nullptr);
    const auto* out = static_cast<const Graphics::SkinOutputPosition*>(geometry.posMem);
    for (int v = 0; v < 24; ++v) {
        const std::array<float, 3> p = position(v);
        EXPECT_FLOAT_EQ(out[v].x.Get(), p[0]) << v;
        EXPECT_FLOAT_EQ(out[v].y.Get(), p[1] + 3) << v;
        EXPECT_FLOAT_EQ(out[v].z.Get(), p[2]) << v;
    }
    Graphics::buildMemoryModule->RenderShutdown(0);
}

// A pack description's `mesh` line holds exactly the blobs the tool writes from the description.
TEST_F(MeshCommandTest, APackDescriptionsMeshLineHoldsTheBlobsTheToolWrites) {
    // Without a joint line the box goes to a joint of the one-joint skin, so this description is
    // complete as it stands.
    Write("mesh/m.txt", "geometry 0x300\nmaterial 0x3FF\nskin 1\nbox -1 0 -1 1 1 1 10 20 30 255\n");
    MeshTool mesh({Path("mesh/m.txt"), Path("m.blobs")});
    ASSERT_EQ(mesh.status, 0) << mesh.stderrText;
    std::vector<unsigned char> blobs;
    ASSERT_EQ(ReadWholeFile(Path("m.blobs"), blobs), FileRead::Ok);
    std::string error;
    PackTool::Pack inline_, named;
    // Both descriptions are read against the same root, where the mesh line's relative path is
    // looked up. One has the tool's blobs pasted in and the other names the mesh and adds a blob
    // of its own.
    ASSERT_TRUE(PackTool::ParsePackDescription("domain d\nparcel P\n" + std::string(blobs.begin(), blobs.end()), root_, "a", inline_, error)) << error;
    ASSERT_TRUE(PackTool::ParsePackDescription("domain d\nparcel P\nmesh mesh/m.txt\nblob 0x1 RawBlob\n  u8 7\n", root_, "b", named, error)) << error;
    const auto& want = inline_.domains[0].parcels[0].groups[0].blobs;
    const auto& got = named.domains[0].parcels[0].groups[0].blobs;
    // The extra one is the blob after the mesh line, which shows that reading goes on normally
    // behind it.
    ASSERT_EQ(got.size(), want.size() + 1);
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].uid, want[i].uid);
        EXPECT_EQ(got[i].wmlTypeID, want[i].wmlTypeID);
        EXPECT_EQ(got[i].data, want[i].data) << std::hex << want[i].uid;
    }
    EXPECT_EQ(got.back().data, std::vector<unsigned char>{7}) << "the blob after the mesh is the description's own";
    // A fault of the mesh description names the pack line and the mesh's own line.
    Write("mesh/bad.txt", "geometry 1\nmaterial 2\nskin 1\njoint 1\nbox 0 0 0 1 1 1 0 0 0 255\n");
    EXPECT_FALSE(PackTool::ParsePackDescription("domain d\nparcel P\nmesh mesh/bad.txt\n", root_, "c", named, error));
    // The mesh line is the third of the pack description, and the fault must be reported there as
    // well as in the mesh file. A file that cannot be read is reported at the same place.
    EXPECT_NE(error.find("c:3: "), std::string::npos) << error;
    EXPECT_NE(error.find("bad.txt: joint 1 is past the skin's 1"), std::string::npos) << error;
    EXPECT_FALSE(PackTool::ParsePackDescription("domain d\nparcel P\nmesh mesh/none.txt\n", root_, "d", named, error));
    EXPECT_NE(error.find("d:3: cannot read"), std::string::npos) << error;
}

TEST_F(MeshCommandTest, DescriptionFaultsAreNamed) {
    const struct {
        const char* text;
        // Faults seen while reading a line carry its number; those that need the whole mesh, such
        // as matching stream lengths or whole triangles, carry only the file's name. Where a line
        // has two faults the first check decides: the box with colour 300 is also flat, yet the
        // colour is named. Skinned positions are 16-bit with 8 fraction bits, so 128 would need
        // 128 * 256 = 32768, one above the largest value, 32767.
        const char* message;
    } cases[] = {
        {"geometry 1\nmaterial 2\nprimitive hexagons\n", "m.txt:3: unknown primitive 'hexagons'"},
        {"geometry 1\nmaterial 2\nposition 0 0\n", "m.txt:3: position needs 3 numbers"},
        {"geometry 1\nmaterial 2\ncolour 0 0 0 256\n", "m.txt:3: a colour component is 0 to 255"},
        {"geometry 1\nposition 0 0 0\nindex 0\n", "m.txt: a mesh needs a geometry id and a material id"},
        {"geometry 1\nmaterial 2\nposition 0 0 0\nposition 1 0 0\nuv 0 0\nindex 0 1\nprimitive lines\n", "m.txt: every vertex or none has a uv"},
        {"geometry 1\nmaterial 2\nposition 0 0 0\nindex 0 0\n", "m.txt: 2 indices do not make whole triangles"},
        {"geometry 1\nmaterial 2\nposition 0 0 0\nindex 0 1 0\n", "m.txt: index 1 names no vertex"},
        {"geometry 1\nmaterial 2\nskin 0\n", "m.txt:3: skin needs a joint count of 1 to 255"},
        {"geometry 1\nmaterial 2\nspace 256\n", "m.txt:3: space needs a number of 0 to 255"},
        {"geometry 1\nmaterial 2\nbox 0 0 0 1 1\n", "m.txt:3: box needs two corners and a colour (10 numbers)"},
        {"geometry 1\nmaterial 2\nbox 0 0 0 1 0 1 9 9 9 300\n", "m.txt:3: a colour component is 0 to 255"},
        {"geometry 1\nmaterial 2\nbox 0 0 0 1 0 1 9 9 9 255\n", "m.txt:3: a box has an extent along every axis"},
        {"geometry 1\nmaterial 2\nprimitive trianglestrip\nbox 0 0 0 1 1 1 9 9 9 255\n", "m.txt: a mesh with boxes is drawn as triangles"},
        {"geometry 1\nmaterial 2\nbox 0 0 0 1 1 1 9 9 9 255\nposition 0 0 0\nindex 0 1 2\n", "m.txt: every vertex or none has a normal"},
        {"geometry 1\nmaterial 2\njoint 1\nposition 0 0 0\nindex 0\nprimitive points\n", "m.txt: joint needs a skinned mesh (skin JOINTS)"},
        {"geometry 1\nmaterial 2\nskin 2\nposition 0 0 0\nindex 0\nprimitive points\n", "m.txt: a skinned mesh has an even number of vertices"},
        {"geometry 1\nmaterial 2\nskin 2\nposition 128 0 0\nposition 0 0 0\nindex 0 1\nprimitive lines\n", "m.txt: a skinned position lies outside -128 to 127.99"},
    };
    for (const auto& c : cases) {
        Write("m.txt", c.text);
        MeshTool mesh({Path("m.txt"), Path("m.blobs.txt")});
        EXPECT_EQ(mesh.status, 1) << c.text;
        // Searched for rather than compared whole, since the message stands behind the tool's name
        // and the directory.
        EXPECT_NE(mesh.stderrText.find(c.message), std::string::npos) << mesh.stderrText;
    }
}

} // namespace
