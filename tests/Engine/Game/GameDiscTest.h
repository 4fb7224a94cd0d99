#pragma once
// A disc for the game's tests: the file layer started over a fresh disc folder that is the content root.

#include "Platform/Console/DVD/DiscTestSupport.h"
#include "Source/Engine/IO/FileModules.h"

#include <string>

class GameDiscTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        IO::fileModule->Startup(0);
        IO::lfstreamModule->Startup(0);
        IO::fileModule->Startup(1);
        System::config->io.mediaIO.contentRoot = root_.c_str();
    }
    /// The path of a disc file as the game names it.
    std::string PathOf(const std::string& name) const { return root_ + "/" + name; }
};
