// The demo's first level places a textured, vertex-coloured quad: a Basic3D whose model, static
// geometry, material, effect, shader, texture and image, and the collision mesh the model names for
// the room's floor, are all blobs of the level's pack; so are the screen fades', the ropes' and the
// in-world icon's draw models and their chains.
#include "Source/Engine/Graphics/Geometry.h"
#include "Source/Engine/Graphics/StateOp.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/Basic3DEntity.h"
#include "Source/Engine/World/RawBlobEntity.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"
#include "Source/Engine/World/SkinGeometryEntity.h"
#include "Source/Engine/World/StaticGeometryEntity.h"
#include "SourceTree.h"

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace {

constexpr uint64_t kQuad = 0x0000000200000100;

// Every blob of the chain, with the type the load trace names it by.
const std::map<uint64_t, std::string> kQuadChain = {
    {0x0000000200000100, "Basic3D"},  {0x0000000200000101, "Model"},         {0x0000000200000102, "StaticGeometry"},
    {0x0000000200000103, "RawBlob"},  {0x0000000200000104, "RawBlob"},       {0x0000000200000105, "RawBlob"},
    {0x0000000200000106, "RawBlob"},  {0x0000000200000107, "Material"},      {0x0000000200000108, "Effect"},
    {0x0000000200000109, "GenericShader"}, {0x000000020000010A, "Texture"}, {0x000000020000010B, "RawBlob"},
    {0x0000000200000120, "CollisionMeshBlob"}, {0x000000020000010C, "RawBlob"},
    // the effect's shadow-casting and shadow-receiving shaders, and the casters' render mode
    {0x000000020000010D, "GenericShader"}, {0x000000020000010E, "GenericShader"}, {0x000000020000010F, "RenderMode"},
};

constexpr uint64_t kDancerModel = 0x0000000200000200;

// The dancer's skinned model (her figure: its skinning input, normals, colours and display list), her
// own material chain with its shadow-casting shader, and her two animations.
const std::map<uint64_t, std::string> kDancerModelChain = {
    {0x0000000200000200, "Model"},    {0x0000000200000201, "SkinGeometry"}, {0x0000000200000202, "RawBlob"},
    {0x0000000200000203, "RawBlob"},  {0x0000000200000204, "RawBlob"},      {0x0000000200000205, "RawBlob"},
    {0x0000000200000210, "SkeletonBlob"}, {0x0000000200000207, "Material"}, {0x0000000200000208, "Effect"},
    {0x0000000200000209, "GenericShader"}, {0x000000020000020A, "GenericShader"},
};
const std::map<uint64_t, std::string> kDancerAnimations = {{0x0000000200000220, "ComboAnimBlob"}, {0x0000000200000221, "ComboAnimBlob"}};
// The room prop's own blobs: a model drawn with the quad's geometry, and its collision mesh.
const std::map<uint64_t, std::string> kPropOwnBlobs = {{0x0000000200000130, "Model"}, {0x0000000200000131, "CollisionMeshBlob"}};
// The lantern's: the same, its model drawing the quad's geometry a quarter of its size.
const std::map<uint64_t, std::string> kLanternOwnBlobs = {{0x00000002000001C1, "Model"}, {0x00000002000001C2, "CollisionMeshBlob"}};
// The step-up obstacles': the same, their collision mesh holding the three boxes.
const std::map<uint64_t, std::string> kObstacleOwnBlobs = {{0x0000000200000411, "Model"}, {0x0000000200000412, "CollisionMeshBlob"}};
// The branch switch's plank: the same, its collision mesh one flat box.
const std::map<uint64_t, std::string> kPlankOwnBlobs = {{0x0000000200000C01, "Model"}, {0x0000000200000C02, "CollisionMeshBlob"}};
// The walkway's: its model, static geometry with its streams, display list and material, and its
// collision mesh (its patches' surfaces are the game's objects).
const std::map<uint64_t, std::string> kWalkwayBlobs = {
    {0x0000000200000141, "Model"},   {0x0000000200000142, "StaticGeometry"}, {0x0000000200000143, "RawBlob"},
    {0x0000000200000144, "RawBlob"}, {0x0000000200000145, "RawBlob"},        {0x0000000200000146, "RawBlob"},
    {0x0000000200000147, "RawBlob"}, {0x0000000200000148, "Material"},       {0x0000000200000150, "CollisionMeshBlob"}};
// The screen fades' draw model: an immediate model of one immediate geometry, its material, effect,
// shader and render mode.
constexpr uint64_t kFadeBoxModel = 0x0000000200000301;
const std::map<uint64_t, std::string> kFadeBoxChain = {
    {0x0000000200000301, "ImmediateModel"}, {0x0000000200000302, "ImmediateGeometry"}, {0x0000000200000303, "Material"},
    {0x0000000200000304, "Effect"},         {0x0000000200000305, "GenericShader"},     {0x0000000200000306, "RenderMode"}};
// The ropes' draw model: the same chain, drawn in the world through indices.
constexpr uint64_t kRopeModel = 0x0000000200000DE4;
const std::map<uint64_t, std::string> kRopeChain = {
    {0x0000000200000DE4, "ImmediateModel"}, {0x0000000200000DE5, "ImmediateGeometry"}, {0x0000000200000DE6, "Material"},
    {0x0000000200000DE7, "Effect"},         {0x0000000200000DE8, "GenericShader"},     {0x0000000200000DE9, "RenderMode"}};

// The rain's streak draw model: an immediate model of its own over the fades' geometry chain.
constexpr uint64_t kRainStreakModel = 0x0000000200000F92;
const std::map<uint64_t, std::string> kRainStreakChain = {
    {0x0000000200000F92, "ImmediateModel"}, {0x0000000200000302, "ImmediateGeometry"}, {0x0000000200000303, "Material"},
    {0x0000000200000304, "Effect"},         {0x0000000200000305, "GenericShader"},     {0x0000000200000306, "RenderMode"}};

// The in-world icon's picture: an immediate model, geometry, material and render mode of its own
// over the ropes' effect and shader.
constexpr uint64_t kIconPictureModel = 0x0000000200009609;
const std::map<uint64_t, std::string> kIconPictureChain = {
    {0x0000000200009609, "ImmediateModel"}, {0x000000020000960A, "ImmediateGeometry"}, {0x000000020000960B, "Material"},
    {0x0000000200000DE7, "Effect"},         {0x0000000200000DE8, "GenericShader"},     {0x000000020000960C, "RenderMode"}};
constexpr size_t kIconPictureSharedBlobs = 2;

class DemoRenderChainTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        Memory::CreateFrameAllocators();
    }
    void TearDown() override {
        Memory::DestroyFrameAllocators();
        RenderResourceTest::TearDown();
    }

    /// A pack description of the demo.
    static PackTool::Pack ReadPack(const char* name) {
        const std::string demo = std::string(SourceTreeDir()) + "/demo";
        std::ifstream file(demo + "/" + name);
        std::stringstream text;
        text << file.rdbuf();
        PackTool::Pack pack;
        std::string error;
        EXPECT_TRUE(PackTool::ParsePackDescription(text.str(), demo, name, pack, error)) << error;
        return pack;
    }
    /// Registers the blobs of the level's pack that the engine makes entities of: its render
    /// resources, not its level logic nor its cinematic and fly-through, which play on their own, nor
    /// its UI movies and strings.
    void RegisterRenderBlobs() {
        const PackTool::Pack pack = ReadPack("ju01.pack.txt");
        ASSERT_FALSE(pack.domains.empty());
        for (const PackTool::Parcel& parcel : pack.domains[0].parcels) {
            for (const auto& group : parcel.groups) {
                for (const PackTool::Blob& b : group.blobs) {
                    const uint32_t tid = Util::RTTID_TypeIndex(b.wmlTypeID);
                    if (!Util::g_rttidDataTable[tid].createCB || tid == kCinematicTid || tid == kCameraFlyTid || tid == kScaleformTid || tid == kStringsTid) continue;
                    ASSERT_TRUE(Register(b.uid, b.wmlTypeID, b.data)) << std::hex << b.uid << ": " << Captured();
                    registered.push_back(b.uid);
                }
            }
        }
    }
    static std::string Line(uint64_t uid, const std::string& type, const char* what) {
        char line[96];
        std::snprintf(line, sizeof line, "entity 0x%016llX %s %s\n", static_cast<unsigned long long>(uid), type.c_str(), what);
        return line;
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    std::vector<uint64_t> registered;
    static constexpr uint32_t kCinematicTid = Util::RTTID_IndexOfName("CinematicBlob");
    static constexpr uint32_t kCameraFlyTid = Util::RTTID_IndexOfName("CameraFlyBlob");
    static constexpr uint32_t kScaleformTid = Util::RTTID_IndexOfName("ScaleformBlob");
    static constexpr uint32_t kStringsTid = Util::RTTID_IndexOfName("StringsAsset");
};

TEST_F(DemoRenderChainTest, TheQuadActivatesEachHandleOfItsChainOnceAndReleasesEachOnce) {
    RegisterRenderBlobs();
    ASSERT_EQ(registered.size(), kQuadChain.size() + kDancerModelChain.size() + kDancerAnimations.size() + kPropOwnBlobs.size() + kLanternOwnBlobs.size() +
                                     kObstacleOwnBlobs.size() + kPlankOwnBlobs.size() + kWalkwayBlobs.size() + kFadeBoxChain.size() +
                                     kRopeChain.size() + 1 + kIconPictureChain.size() - kIconPictureSharedBlobs)
        << "the level's render blobs are the quad's, the dancer's, the props', the walkway's, the fades' and the ropes' chains, the "
           "rain's streak model and the icon picture's own blobs";
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Load));
    testing::internal::CaptureStdout();
    World::Entity* quad = Activate(kQuad);
    const std::string activated = testing::internal::GetCapturedStdout();
    ASSERT_NE(quad, nullptr) << Captured();
    for (const auto& [uid, type] : kQuadChain) {
        EXPECT_EQ(H(uid)->rc.count, 1) << std::hex << uid;
        EXPECT_EQ(Count(activated, Line(uid, type, "created")), 1u) << activated;
    }
    EXPECT_EQ(Count(activated, "not created"), 0u) << activated;
    EXPECT_EQ(static_cast<World::Basic3DEntity*>(quad)->modelArt.model.GetRenderableCount(), 1);

    // The geometry reads its streams and display list in place: it is an owner of each of them.
    const auto* geometry = As<World::StaticGeometryEntity>(0x0000000200000102);
    for (uint64_t stream : {0x0000000200000103, 0x0000000200000104, 0x0000000200000105, 0x0000000200000106}) {
        const auto* raw = As<World::RawBlobEntity>(stream);
        EXPECT_TRUE(raw->deferDestroy) << std::hex << stream;
        ASSERT_NE(raw->owners.head, nullptr) << std::hex << stream;
        EXPECT_EQ(static_cast<const World::GeometryEntity::BlobOwner*>(raw->owners.head)->res, geometry->handle) << std::hex << stream;
    }

    testing::internal::CaptureStdout();
    H(kQuad)->Release(Util::Referrer{});
    const std::string released = testing::internal::GetCapturedStdout();
    for (const auto& [uid, type] : kQuadChain) {
        EXPECT_EQ(H(uid)->rc.count, 0) << std::hex << uid;
        EXPECT_EQ(H(uid)->entity, nullptr) << std::hex << uid;
        EXPECT_EQ(Count(released, Line(uid, type, "deactivated")), 1u) << released;
    }
    EXPECT_EQ(Count(released, "deactivated"), kQuadChain.size()) << released;
}

TEST_F(DemoRenderChainTest, TheShadersVertexLayoutReadsEachOfTheQuadsStreamsAsWhatItHolds) {
    RegisterRenderBlobs();
    World::Entity* quad = Activate(kQuad);
    ASSERT_NE(quad, nullptr) << Captured();
    const Graphics::Geometry* g = static_cast<World::Basic3DEntity*>(quad)->modelArt.model.GetRenderable(0).geom;
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->wiiGeomStateOp, nullptr);
    const Graphics::Wii_GeometryStateOp& layout = *g->wiiGeomStateOp;
    // Each attribute's array is the stream blob of its kind: four vertices of 12 bytes of position or
    // normal, 4 of colour, 8 of texture coordinates.
    const struct {
        const char* name;
        const Graphics::ChannelInfo& channel;
        uint64_t stream;
        int bytes;
    } cases[] = {{"position", layout.pos, 0x0000000200000103, 48},
                 {"normal", layout.norm, 0x000000020000010C, 48},
                 {"colour", layout.color, 0x0000000200000104, 16},
                 {"uv", layout.uv[0], 0x0000000200000105, 32}};
    for (const auto& c : cases) {
        ASSERT_LT(c.channel.vindex, g->vertexBufferCount) << c.name;
        const auto* raw = As<World::RawBlobEntity>(c.stream);
        EXPECT_EQ(g->vertexBuffers[c.channel.vindex].handle, raw->asset) << c.name;
        EXPECT_EQ(raw->assetSize, c.bytes) << c.name;
        EXPECT_EQ(4 * c.channel.vstride, c.bytes) << c.name;
    }
    H(kQuad)->Release(Util::Referrer{});
}

} // namespace

namespace {

TEST_F(DemoRenderChainTest, EveryTextureOfTheDemoHasAnImageTheTextureLoaderReads) {
    int textures = 0;
    for (const char* name : {"demo.pack.txt", "ju01.pack.txt"}) {
        const PackTool::Pack pack = ReadPack(name);
        std::map<uint64_t, const PackTool::Blob*> blobs;
        for (const PackTool::Parcel& parcel : pack.domains.at(0).parcels) {
            for (const auto& group : parcel.groups) {
                for (const PackTool::Blob& b : group.blobs) blobs[b.uid] = &b;
            }
        }
        for (const auto& [uid, b] : blobs) {
            if (b->wmlTypeID != xStrHash("Texture")) continue;
            ++textures;
            // The record follows the 'HAVK' prefix when there is one; its first word is the image's id.
            const bool prefixed = b->data.size() >= 4 && std::memcmp(b->data.data(), "HAVK", 4) == 0;
            const size_t at = prefixed ? 16 + Shared::LoadBE<uint32_t>(b->data.data() + 4) : 0;
            ASSERT_GE(b->data.size(), at + 8) << name;
            const auto image = blobs.find(Shared::LoadBE<uint64_t>(b->data.data() + at));
            ASSERT_NE(image, blobs.end()) << name << std::hex << ": texture " << uid;
            GXTexObj objects[2];
            int width = 0, height = 0;
            const World::WiiTextureFileHeader* header = nullptr;
            EXPECT_EQ(Graphics::LoadTexture(objects, &width, &height, image->second->data.data(), static_cast<int>(image->second->data.size()), &header), 1)
                << name << Captured();
        }
    }
    EXPECT_EQ(textures, 2);
}

} // namespace

namespace {

TEST_F(DemoRenderChainTest, TheDancersModelTakesItsSkinSkeletonAndMaterialOnceEachAndItsAnimationsLoad) {
    RegisterRenderBlobs();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Load));
    testing::internal::CaptureStdout();
    World::Entity* model = Activate(kDancerModel);
    for (const auto& [uid, type] : kDancerAnimations) Activate(uid);
    const std::string activated = testing::internal::GetCapturedStdout();
    ASSERT_NE(model, nullptr) << Captured();
    for (const auto* chain : {&kDancerModelChain, &kDancerAnimations}) {
        for (const auto& [uid, type] : *chain) {
            EXPECT_EQ(H(uid)->rc.count, 1) << std::hex << uid;
            EXPECT_EQ(Count(activated, Line(uid, type, "created")), 1u) << activated;
        }
    }
    EXPECT_EQ(Count(activated, "not created"), 0u) << activated;
    // Her figure's skinning input passes the skinning's own check.
    EXPECT_TRUE(As<World::SkinGeometryEntity>(0x0000000200000201)->builder.skinInputSound) << Captured();

    testing::internal::CaptureStdout();
    H(kDancerModel)->Release(Util::Referrer{});
    const std::string released = testing::internal::GetCapturedStdout();
    for (const auto& [uid, type] : kDancerModelChain) {
        EXPECT_EQ(H(uid)->rc.count, 0) << std::hex << uid;
        EXPECT_EQ(Count(released, Line(uid, type, "deactivated")), 1u) << released;
    }
}

TEST_F(DemoRenderChainTest, TheFadesTheRopesAndTheIconsDrawModelsTakeTheirGeometryAndMaterialChainOnceEach) {
    RegisterRenderBlobs();
    for (const auto& [root, chain] :
         {std::pair{kFadeBoxModel, &kFadeBoxChain}, std::pair{kRopeModel, &kRopeChain}, std::pair{kRainStreakModel, &kRainStreakChain},
          std::pair{kIconPictureModel, &kIconPictureChain}}) {
        SCOPED_TRACE(root);
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Load));
        testing::internal::CaptureStdout();
        World::Entity* model = Activate(root);
        const std::string activated = testing::internal::GetCapturedStdout();
        ASSERT_NE(model, nullptr) << Captured();
        for (const auto& [uid, type] : *chain) {
            EXPECT_EQ(H(uid)->rc.count, 1) << std::hex << uid;
            EXPECT_EQ(Count(activated, Line(uid, type, "created")), 1u) << activated;
        }
        EXPECT_EQ(Count(activated, "not created"), 0u) << activated;
        H(root)->Release(Util::Referrer{});
        for (const auto& [uid, type] : *chain) EXPECT_EQ(H(uid)->rc.count, 0) << std::hex << uid;
    }
}

} // namespace
