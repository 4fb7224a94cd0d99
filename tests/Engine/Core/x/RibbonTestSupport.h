#pragma once
// The scene side of trail ribbons for tests: joint blocks and activity records under a memory level
// of their own, and frames driven by hand (the frame number decides which frames take joints).

#include "Engine/Core/x/xFXRibbon.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Source/Engine/System/Globals.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

class RibbonSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        level_ = xMemPushBase();
        ASSERT_TRUE(xFXRibbon::scene_enter());
        Globals::updateFrameNumber = 0;
    }
    void TearDown() override {
        xFXRibbon::scene_exit();
        xMemPopBase(level_);
        Globals::updateFrameNumber = 0;
        EngineTest::TearDown();
    }
    /// A fresh ribbon with its own default configuration.
    xFXRibbon& Fresh(xFXRibbon& r, xFXRibbon::config_type& cfg, int number = 0) {
        r.create(number);
        cfg = {};
        xFXRibbon::load_default_config(cfg);
        r.set_config(&cfg);
        return r;
    }
    /// One frame: a joint offered at x = frame, then the ribbon's update.
    void Frame(xFXRibbon& r, float dt = 1.0f / 60.0f) {
        r.insert({static_cast<float>(frame_), 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        r.update(dt);
        Globals::updateFrameNumber = ++frame_;
    }

    int level_ = -1;
    uint32_t frame_ = 0;
};
