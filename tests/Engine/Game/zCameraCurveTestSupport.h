#pragma once
// Curve-camera records in a current scene, over two straight curves: the player curve from
// (0, 0, 0) to (0, 0, 10) and the camera curve from (5, 3, 0) to (5, 3, 10).

#include "Engine/Game/zCamPool.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zViewport.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <sstream>
#include <string>
#include <vector>

/// What a curve-camera record may change of a well-formed one.
struct CurveCameraShape {
    int numCurvesType = 1;
    uint64_t cameraCurve = 0x81; ///< the camera curve's id
    int beadCount = -1;          ///< -1: the beads given
    int lookCurve = 0;
    int floorMountOff = 0;
    int curveAsCenter = 0;
};

class CurveCameraTest : public LogicTest {
protected:
    static constexpr uint64_t kPlayerCurve = 0x80;
    static constexpr uint64_t kCameraCurve = 0x81;

    /// A bead: its player-curve and camera-curve positions and its eleven settings.
    static std::string Bead(float player, float camera, const std::string& settings = "0 0 0 0 0 0 0 0 0 0 0") {
        std::ostringstream d;
        d << "f32 " << player << " " << camera << " " << settings;
        return d.str();
    }

    /// A curve-camera record of that camera type with those beads, depth of field off.
    static TestRecord CurveCameraRecord(uint64_t id, int camType, const std::vector<std::string>& beads, const CurveCameraShape& shape = {}) {
        const std::string tag = "b" + std::to_string(id);
        std::ostringstream after, tail;
        after << "s32 0\n  u32 " << camType << "\n  s32 " << shape.lookCurve << "\n  u8 " << shape.floorMountOff << " 0 0 0\n  u64 " << kPlayerCurve
              << "\n  u64 " << shape.cameraCurve << "\n  u32 " << (shape.beadCount < 0 ? beads.size() : static_cast<size_t>(shape.beadCount))
              << "\n  ptr " << tag << "\n  pad 16\n  u32 " << shape.numCurvesType << "\n  u8 " << shape.curveAsCenter
              << " 0 0 0\n  f32 1 0 0 10000 0\n  pad 4";
        tail << "label " << tag;
        for (const std::string& b : beads) tail << "\n  " << b;
        return {id, "CurveCamera", 1, "", after.str(), {}, tail.str()};
    }

    /// A straight curve record of one segment from `from` along `run`.
    static std::string Line(uint64_t id, const char* from2, const char* run2, float length) {
        std::ostringstream d;
        d << "blob " << id << " Curve\n  s32 0\n  f32 -10 -10 -10\n  f32 10 10 10\n  u32 4\n  ptr c" << id << "\n  u32 1\n  ptr l" << id
          << "\n  u32 2\n  ptr p" << id << "\n  label c" << id << "\n  f32 " << from2 << " " << run2 << " 0 0 0 0 0 0\n  label l" << id
          << "\n  f32 " << length << "\n  label p" << id << "\n  f32 0 1\n";
        return d.str();
    }

    /// Loads the two curves, then the records, into a new current scene.
    bool LoadCurveScene(const std::vector<TestRecord>& records) {
        // Coefficients are twice the polynomial's: twice the start, twice the run.
        std::string description = "domain logic\nparcel P\n" + Line(kPlayerCurve, "0 0 0", "0 0 20", 10.0f) + Line(kCameraCurve, "10 6 0", "0 0 20", 10.0f);
        for (const TestRecord& r : records) description += Describe(r);
        return LoadScene(description);
    }

    /// Every viewport's camera enters the scene and shows its default camera.
    static void EnterViewports() {
        for (int i = 0; i < kViewportCount; ++i) {
            zCam* cam = zViewportGetCamera(i);
            cam->camGroup.viewportIndex = i;
            cam->SceneEnter(nullptr);
            cam->zCamSceneSetup();
        }
    }
    static void ExitViewports() {
        for (int i = 0; i < kViewportCount; ++i) zViewportGetCamera(i)->SceneExit();
    }
};
