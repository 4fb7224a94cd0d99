/*
 * Checks how the loader steps over the physics data at the head of a blob, and what it writes to
 * the layer and container outputs. The head is a 16-byte header, with the data size at 4 and the
 * data itself from 16, read as big-endian. The first tests build such heads in memory, then spoil
 * the data or leave its size zero. The last one takes the floor blob from the demo's pack, passes
 * it through the loader, and then reads the same bytes with the record reader to check the mesh
 * and its body.
 */
#include "Engine/Core/x/xHavok.h"
#include "Source/Engine/Physics/PhysicsData.h"
#include "SourceTree.h"
#include "TestSupport.h"
#include "tools/PackDescription.h"
#include "tools/PhysicsDataWriter.h"

#include <fstream>
#include <sstream>

namespace {

class xHavokTest : public EngineTest {
protected:
    // Builds a small head of one shape and one system with a single body. The blob ends where the
    // physics data ends, so the address after the data equals the vector's end.
    static std::vector<unsigned char> Head(uint32_t layer) {
        PhysicsTool::PhysicsDescription d;
        d.layer = layer;
        d.shapes.emplace_back();
        d.shapes[0].radius = 1;
        d.systems.emplace_back();
        d.systems[0].bodies.emplace_back();
        return PhysicsTool::WritePhysicsBlobHead(d);
    }
    // The address returned points into the blob's storage, so the vector must outlive it.
    static const void* Load(const std::vector<unsigned char>& blob, const hkRootLevelContainer*& container, int& layer) {
        return xHavok_LoadPhysicsData(blob.data(), &container, &layer);
    }
};

TEST_F(xHavokTest, PhysicsDataGivesTheLayerAndTheAddressAfterIt) {
    const std::vector<unsigned char> blob = Head(2);
    // Any non-null address will do, as it is only compared and never followed. It shows that the
    // loader really writes null.
    const auto* sentinel = reinterpret_cast<const hkRootLevelContainer*>(&blob);
    const hkRootLevelContainer* container = sentinel;
    int layer = -1;
    EXPECT_EQ(Load(blob, container, layer), blob.data() + blob.size());
    EXPECT_EQ(layer, 2);
    EXPECT_EQ(container, nullptr);
    EXPECT_EQ(Captured(), "");
}

TEST_F(xHavokTest, BadPhysicsDataIsReportedAsNoPhysicsDataAndSkipped) {
    std::vector<unsigned char> blob = Head(16);
    // Only the data is spoiled. The header before it still gives the size and the layer, so the
    // loader can step over the data and return the blob's end.
    blob[16] = 'W'; // the data's tag
    const hkRootLevelContainer* container = nullptr;
    int layer = -1;
    EXPECT_EQ(Load(blob, container, layer), blob.data() + blob.size());
    EXPECT_EQ(layer, 16); // the header's own word
    EXPECT_EQ(container, nullptr);
    EXPECT_NE(Captured().find("xHavok_LoadPhysicsData: no physics data: it does not start with 'VPHY'"), std::string::npos) << Captured();
}

TEST_F(xHavokTest, ADataSizeOfZeroLeavesBothOutputsAlone) {
    std::vector<unsigned char> blob(16, 0);
    // The size at 4 stays zero while the word at 8 is 5. The layer still reads -1 afterwards, so
    // nothing is copied from the header, and the address returned is just past its 16 bytes.
    Shared::StoreBE<uint32_t>(blob.data() + 8, 5);
    const auto* sentinel = reinterpret_cast<const hkRootLevelContainer*>(&blob);
    const hkRootLevelContainer* container = sentinel;
    int layer = -1;
    EXPECT_EQ(Load(blob, container, layer), blob.data() + 16);
    EXPECT_EQ(layer, -1);
    EXPECT_EQ(container, sentinel);
}

// The demo's floor: one fixed body of the quad's two upward triangles, on the fixed layer.
TEST_F(xHavokTest, TheDemoFloorsCollisionMeshHoldsAFixedTriangleMeshBodyOnTheFixedLayer) {
    const std::string demo = std::string(SourceTreeDir()) + "/demo";
    std::ifstream file(demo + "/ju01.pack.txt");
    std::stringstream text;
    text << file.rdbuf();
    PackTool::Pack pack;
    std::string error;
    ASSERT_TRUE(PackTool::ParsePackDescription(text.str(), demo, "ju01.pack.txt", pack, error)) << error;
    const PackTool::Blob* floor = nullptr;
    for (const PackTool::Parcel& parcel : pack.domains.at(0).parcels) {
        for (const PackTool::Group& group : parcel.groups) {
            // The pointer refers into the pack, which must stay alive and unchanged while floor is
            // used.
            for (const PackTool::Blob& b : group.blobs) floor = b.uid == 0x0000000200000120 ? &b : floor;
        }
    }
    ASSERT_NE(floor, nullptr);
    const hkRootLevelContainer* container = nullptr;
    int layer = 0;
    const auto* record = static_cast<const unsigned char*>(Load(floor->data, container, layer));
    EXPECT_EQ(layer, 1);
    EXPECT_EQ(Captured(), "");
    // The collision mesh's record follows: its bounds centre (0, 0, 0) and extents (1, 0, 1).
    ASSERT_LE(record + 40, floor->data.data() + floor->data.size());
    EXPECT_EQ(Shared::LoadBE<float>(record + 20), 1.0f);
    EXPECT_EQ(Shared::LoadBE<float>(record + 28), 1.0f);

    Physics::PhysicsDataDesc d;
    Physics::PhysicsDataFault fault;
    const uint32_t size = Shared::LoadBE<uint32_t>(floor->data.data() + 4);
    ASSERT_TRUE(Physics::ReadPhysicsData(floor->data.data() + 16, size, d, fault)) << fault.text;
    ASSERT_EQ(d.shapeCount, 1u);
    EXPECT_EQ(d.singleShape, 0u);
    const Physics::PhysicsShapeRecord& mesh = d.shapes[0];
    EXPECT_EQ(mesh.kind.Get(), 8u);
    ASSERT_EQ(mesh.count.Get(), 4u);
    ASSERT_EQ(mesh.triangleCount.Get(), 2u);
    for (uint32_t t = 0; t < 2; ++t) {
        const Physics::PhysicsTriangleRecord& tri = d.Triangles(mesh)[t];
        EXPECT_EQ(tri.shapeKey.Get(), t);
        // Facing up: (b - a) x (c - a) points along +y.
        float p[3][3];
        for (int k = 0; k < 3; ++k) {
            // Each triangle holds indices, which are resolved through the mesh's vertex array into
            // three corner positions.
            for (int c = 0; c < 3; ++c) p[k][c] = d.Vertices(mesh)[tri.vertex[k].Get()].xyz[c].Get();
        }
        const float u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const float v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        // This is the y component of the cross product; swapping two of a triangle's indices would
        // flip its sign. The x and z components below are exactly zero because a floor of constant
        // height makes u[1] and v[1] zero.
        EXPECT_GT(u[2] * v[0] - u[0] * v[2], 0.0f) << t;
        EXPECT_EQ(u[1] * v[2] - u[2] * v[1], 0.0f) << t;
        EXPECT_EQ(u[0] * v[1] - u[1] * v[0], 0.0f) << t;
    }
    ASSERT_EQ(d.systemCount, 1u);
    ASSERT_EQ(d.bodyCount, 1u);
    EXPECT_EQ(d.bodies[0].shape.Get(), 0u);
    EXPECT_EQ(d.bodies[0].motion.Get(), 7u); // fixed
    EXPECT_EQ(d.constraintCount, 0u);
}

} // namespace
