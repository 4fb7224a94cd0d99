#pragma once
// A scene entered through the game's own road: its pack is a domain named by the scene's layer path,
// and the resumable scene init loads it, files its objects and builds its update list; the serializer
// runs, so that leaving the scene keeps its flagged objects' state.

#include "Engine/Core/x/xSerial.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Game/zMain.h"
#include "Engine/Game/zNGLoadingScreen.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"

#include <string>
#include <vector>

class SceneLifeTest : public LogicTest {
protected:
    static constexpr const char* kLayer = "/vyrn/levels/level_test/test";

    void SetUp() override {
        LogicTest::SetUp();
        xSTStartup();
        ASSERT_EQ(xSerialStartup(80, g_xser_sizeinfo), 1);
        xSerialWipeMainBuffer();
    }
    void TearDown() override {
        StopTrace();
        if (globals.sceneCur) {
            zSceneExit(0);
            // The exit puts up the loading screen of the next scene's load, which holds the pads until
            // that load ends; the case makes no next scene, so the screen ends here.
            gNGLoadingScreen.Stop();
        }
        xSerialShutdown();
        xSTShutdown();
        LogicTest::TearDown();
    }

    /// Puts the records' pack on the disc as the scene's domain.
    void WriteScene(const std::vector<TestRecord>& records, const std::string& extra = "") {
        std::string description = std::string("domain ") + kLayer + "\nparcel P lang 0\n";
        for (const TestRecord& r : records) description += Describe(r);
        description += extra;
        PackTool::Pack pack;
        std::string error;
        ASSERT_TRUE(PackTool::ParsePackDescription(description, root_, "scene", pack, error)) << error;
        WritePack("packs/scene.PQ", pack);
        WriteDirectory({{kLayer, "packs/scene.PQ"}});
        Boot();
    }
    /// Runs the scene init to its end, the loader stepping between calls.
    static bool Enter(uint32_t sceneId = kTestScene) {
        return RunUntil([&] { return zSceneInit(sceneId, 0, kLayer); });
    }

    /// Starts recording trace categories; StopTrace returns the lines.
    void StartTrace(uint32_t traces) {
        testing::internal::CaptureStdout();
        Host::GetHarness().SetTraces(traces);
        tracing_ = true;
    }
    std::vector<std::string> StopTrace() {
        std::vector<std::string> lines;
        if (!tracing_) return lines;
        Host::GetHarness().SetTraces(0);
        tracing_ = false;
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        std::istringstream out(testing::internal::GetCapturedStdout());
        for (std::string line; std::getline(out, line);) lines.push_back(line);
        lines.pop_back();
        return lines;
    }
    /// The lines that begin with the prefix.
    static std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
        std::vector<std::string> kept;
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) kept.push_back(l);
        return kept;
    }
    static uint32_t Traces(std::initializer_list<Host::Trace> traces) {
        uint32_t mask = 0;
        for (Host::Trace t : traces) mask |= static_cast<uint32_t>(t);
        return mask;
    }

private:
    bool tracing_ = false;
};
