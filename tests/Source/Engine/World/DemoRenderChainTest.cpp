// The demo's first level places a textured, vertex-coloured quad: a Basic3D whose model, static
// geometry, material, effect, shader, texture and image are all blobs of the level's pack.
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/World/Basic3DEntity.h"
#include "Source/Engine/World/RawBlobEntity.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"
#include "Source/Engine/World/StaticGeometryEntity.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr uint64_t kQuad = 0x0000000200000100;

// Every blob of the chain, with the type the load trace names it by.
const std::map<uint64_t, std::string> kChain = {
    {0x0000000200000100, "Basic3D"},  {0x0000000200000101, "Model"},         {0x0000000200000102, "StaticGeometry"},
    {0x0000000200000103, "RawBlob"},  {0x0000000200000104, "RawBlob"},       {0x0000000200000105, "RawBlob"},
    {0x0000000200000106, "RawBlob"},  {0x0000000200000107, "Material"},      {0x0000000200000108, "Effect"},
    {0x0000000200000109, "GenericShader"}, {0x000000020000010A, "Texture"}, {0x000000020000010B, "RawBlob"},
};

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

    /// Registers the blobs of the level's pack that the engine makes entities of: its render
    /// resources, not its level logic.
    void RegisterRenderBlobs() {
        const std::string demo = VYRN_SOURCE_DIR "/demo";
        std::ifstream file(demo + "/ju01.pack.txt");
        std::stringstream text;
        text << file.rdbuf();
        PackTool::Pack pack;
        std::string error;
        ASSERT_TRUE(PackTool::ParsePackDescription(text.str(), demo, "ju01.pack.txt", pack, error)) << error;
        for (const PackTool::Parcel& parcel : pack.domains.at(0).parcels) {
            for (const auto& group : parcel.groups) {
                for (const PackTool::Blob& b : group.blobs) {
                    if (!Util::g_rttidDataTable[Util::RTTID_TypeIndex(b.wmlTypeID)].createCB) continue;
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
};

TEST_F(DemoRenderChainTest, TheQuadActivatesEachHandleOfItsChainOnceAndReleasesEachOnce) {
    RegisterRenderBlobs();
    ASSERT_EQ(registered.size(), kChain.size()) << "the level's render blobs are the quad's chain";
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Load));
    testing::internal::CaptureStdout();
    World::Entity* quad = Activate(kQuad);
    const std::string activated = testing::internal::GetCapturedStdout();
    ASSERT_NE(quad, nullptr) << Captured();
    for (const auto& [uid, type] : kChain) {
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
    for (const auto& [uid, type] : kChain) {
        EXPECT_EQ(H(uid)->rc.count, 0) << std::hex << uid;
        EXPECT_EQ(H(uid)->entity, nullptr) << std::hex << uid;
        EXPECT_EQ(Count(released, Line(uid, type, "deactivated")), 1u) << released;
    }
    EXPECT_EQ(Count(released, "deactivated"), kChain.size()) << released;
}

} // namespace
