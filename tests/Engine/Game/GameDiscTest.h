#pragma once
// A disc for the game's tests: the file layer started over a fresh disc folder that is the content root.

#include "Platform/Console/DVD/DiscTestSupport.h"
#include "Source/Engine/IO/FileModules.h"
#include "Source/Engine/System/ModuleManager.h"

#include <string>

class GameDiscTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        ASSERT_TRUE(System::ModuleManager::StartModules({IO::lfstreamModule}));
        System::config->io.mediaIO.contentRoot = root_.c_str();
    }
    void TearDown() override {
        System::ModuleManager::StopModules();
        DiscTest::TearDown();
    }
    /// The path of a disc file as the game names it.
    std::string PathOf(const std::string& name) const { return root_ + "/" + name; }
};
