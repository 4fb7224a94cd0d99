#pragma once
// Wall nets loaded the way a level loads them: descriptions built by vyrn-tool's wall-net writer,
// put in a pack, made into objects and filed in a current scene.

#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zWallNet.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"
#include "tools/WallNetDescription.h"

#include <string>

class WallNetTest : public LevelSceneObjectTest {
protected:
    void TearDown() override {
        zWallNet::npcWallNetOf = zNPCSteeringWallNetOf;
        LevelSceneObjectTest::TearDown();
    }

    /// The pack-description text of a wall-net description.
    static std::string Net(const std::string& description) {
        std::string blob, error;
        EXPECT_TRUE(WallNetTool::BuildWallNetBlob(description, "net", blob, error)) << error;
        return blob;
    }
    /// A flat square net at height y from (x, z) to (x + size, z + size), two triangles over the
    /// diagonal from its first corner.
    static std::string Square(uint64_t id, float x, float z, float size, int flags = 1, float y = 0.0f) {
        const std::string X0 = std::to_string(x), Z0 = std::to_string(z), X1 = std::to_string(x + size), Z1 = std::to_string(z + size),
                          Y = std::to_string(y);
        return Net("wallnet " + std::to_string(id) + "\nflags " + std::to_string(flags) + "\ntolerance 0.5 0.25\nvertex " + X0 + " " + Y + " " + Z0 +
                   "\nvertex " + X1 + " " + Y + " " + Z0 + "\nvertex " + X1 + " " + Y + " " + Z1 + "\nvertex " + X0 + " " + Y + " " + Z1 +
                   "\nbound 0 4\ntriangle 0 1 2\ntriangle 0 2 3\n");
    }
    /// Loads the blobs into a new current scene.
    bool LoadNets(const std::string& blobs) { return LoadScene("domain logic\nparcel P\n" + blobs); }
};
