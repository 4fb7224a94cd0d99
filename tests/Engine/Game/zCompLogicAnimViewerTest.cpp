/*
 * Checks the animation viewer from its text input to its camera. A text is parsed into a sequence
 * of steps, each with a state, a repeat count and blend frames; the stepper decides how much time
 * the animation advances per frame; the viewer plays the shared sequence and times its automatic
 * actions; the camera orbits a target within limits. The parser, stepper and camera are tested on
 * fresh objects, while the viewer test goes through the global sAnimSequence and a static switch,
 * so it sets both up first.
 */
#include "Engine/Game/zCompLogicAnimViewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
/// A step as "letter repeats/blend", e.g. "a1/0".
std::vector<std::string> StepsOf(const AnimSequence& seq) {
    std::vector<std::string> out;
    for (int i = 0; i < seq.mNumSteps; ++i) {
        const AnimSequence::Step& s = seq.mSteps[i];
        // The letter is the state's position in the shared table, so this holds just for sequences
        // made with sAnimViewerStates.
        const char letter = static_cast<char>('a' + (s.stateCfg - sAnimViewerStates.mStates));
        out.push_back(std::string(1, letter) + std::to_string(s.numRepeats) + "/" + std::to_string(s.blendFrames));
    }
    return out;
}

TEST(AnimSequenceTest, TextGrammar) {
    // Equal neighbouring letters merge into one step, and "!" makes a step of 0 repeats that the
    // next letter does not join. A number gives the blend into the letter after it; a trailing
    // number wraps round to the first step, so in "10a5b3" the 3 replaces the 10. After sixteen
    // steps q adds nothing, yet a p following it still raises the last step to 2.
    struct Case {
        const char* text;
        std::vector<std::string> steps;
    } const cases[] = {
        {"a", {"a1/0"}},
        {"aab", {"a2/0", "b1/0"}},
        {"AaB", {"a2/0", "b1/0"}},
        {"a!a", {"a0/0", "a1/0"}},
        {"10a5b3", {"a1/3", "b1/5"}},
        {"a b,c", {"a1/0", "b1/0", "c1/0"}},
        {"abcdefghijklmnopq",
         {"a1/0", "b1/0", "c1/0", "d1/0", "e1/0", "f1/0", "g1/0", "h1/0", "i1/0", "j1/0", "k1/0", "l1/0", "m1/0", "n1/0", "o1/0",
          "p1/0"}},
        {"abcdefghijklmnopqp",
         {"a1/0", "b1/0", "c1/0", "d1/0", "e1/0", "f1/0", "g1/0", "h1/0", "i1/0", "j1/0", "k1/0", "l1/0", "m1/0", "n1/0", "o1/0",
          "p2/0"}},
    };
    for (const Case& c : cases) {
        AnimSequence seq{};
        EXPECT_EQ(seq.Init(c.text, &sAnimViewerStates), 1);
        EXPECT_EQ(StepsOf(seq), c.steps) << c.text;
        EXPECT_EQ(seq.mCurStep, 0);
        EXPECT_EQ(seq.mLoopsLeft, seq.mSteps[0].numRepeats) << c.text;
    }
}

TEST(AnimSequenceTest, NoBlendFramesSwitchesAtOnce) {
    EXPECT_EQ(zAnimViewerBlendRecip(0), 0.0f);
    // Three frames at 30 per second last 0.1 s, whose reciprocal is 10.
    EXPECT_FLOAT_EQ(zAnimViewerBlendRecip(3), 10.0f);
}

TEST(AnimFrameStepperTest, SlowSteppingAdvancesAFrameEveryTenthOfASecondAlignedFirst) {
    AnimFrameStepper stepper{};
    // Alignment holds only for a step on the first slow frame: any frame without a step clears it.
    stepper.timer = 0.0f;
    stepper.stepFPS = 10;
    stepper.timeScale = 1.0f;
    stepper.needsAligning = true;
    // Held constant on purpose: the first step is shortened to 1/30 - 0.01, about 0.0233, and the
    // later full steps show that aligning happens once.
    const float layerTime = 0.01f;
    std::vector<int> stepFrames;
    std::vector<float> steps;
    for (int frame = 1; frame <= 20; ++frame) {
        stepper.Step(1.0f / 60.0f, layerTime);
        if (stepper.timeToAdvance > 0.0f) {
            stepFrames.push_back(frame);
            steps.push_back(stepper.timeToAdvance);
        }
    }
    // About every tenth of a second: six frames apart, seven when the sum of 1/60 s falls short.
    ASSERT_GE(stepFrames.size(), 3u);
    EXPECT_EQ(stepFrames[0], 1);
    for (size_t i = 1; i < stepFrames.size(); ++i) {
        EXPECT_GE(stepFrames[i] - stepFrames[i - 1], 6);
        EXPECT_LE(stepFrames[i] - stepFrames[i - 1], 7);
    }
    EXPECT_NEAR(steps[0], 1.0f / 30.0f - 0.01f, 1e-6f);
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i], 1.0f / 30.0f, 1e-6f);
}

TEST(AnimFrameStepperTest, RulesInOrder) {
    struct Case {
        const char* what;
        bool pending, paused;
        uint32_t fps;
        float expected;
    } const cases[] = {
        {"single step keeps the last advance", true, true, 30, 0.5f},
        {"paused", false, true, 30, 0.0f},
        {"normal rate scales dt", false, false, 30, 0.05f},
    };
    for (const Case& c : cases) {
        AnimFrameStepper stepper{};
        stepper.pendingStep = c.pending;
        stepper.paused = c.paused;
        stepper.stepFPS = c.fps;
        stepper.timeScale = 2.0f;
        stepper.timeToAdvance = 0.5f;
        stepper.Step(0.025f, 0.0f);
        EXPECT_FLOAT_EQ(stepper.timeToAdvance, c.expected) << c.what;
        EXPECT_FALSE(stepper.pendingStep);
    }
}

TEST(AnimViewerTest, AutomaticActionWaitsGrowWithTheCount) {
    sAnimSequence.Init("a!", &sAnimViewerStates);
    zCompLogicAnimViewer viewer;
    viewer.AllAttached();
    viewer.mCurAnimCycleDuration = 1.0f;
    zCompLogicAnimViewer::mAutoAction = 1;
    std::vector<float> waits;
    float last = viewer.mAutoActionTimer;
    for (int frame = 0; frame < 200 && waits.size() < 6; ++frame) {
        viewer.Update(0.25f);
        // The timer counts down between actions, so a rise means a new wait was set. The cap of
        // 200 frames ends the loop if too few waits come.
        if (viewer.mAutoActionTimer > last) waits.push_back(viewer.mAutoActionTimer);
        last = viewer.mAutoActionTimer;
        if (frame == 0) {
            EXPECT_EQ(waits.size(), 1u) << "the first hold step ends at the first update";
        }
    }
    // With a cycle of 1 second the waits follow 2 + 0.2 * (n mod 5) for n from 1, so the fifth
    // falls back to 2.0.
    const std::vector<float> expected{2.2f, 2.4f, 2.6f, 2.8f, 2.0f, 2.2f};
    ASSERT_EQ(waits.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(waits[i], expected[i], 1e-5f) << i;
    zCompLogicAnimViewer::mAutoAction = 0;
}

TEST(AnimViewerCameraTest, StartsBehindAndStaysWithinLimits) {
    zAnimViewerCamera cam{};
    cam.Start({1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 1.0f});
    const float still[2] = {0.0f, 0.0f};
    // No time and no stick leave the starting view: 9 units away at 15 degrees, as 9 * sin 15 =
    // 2.32937 up and 9 * cos 15 = 8.69333 back.
    cam.update(0.0f, still, still);
    EXPECT_NEAR(cam.pos.x, 1.0f, 1e-4f);
    EXPECT_NEAR(cam.pos.y, 2.0f + 2.32937f, 1e-4f);
    EXPECT_NEAR(cam.pos.z, 3.0f - 8.69333f, 1e-4f);

    const float hard[2] = {1.0f, 1.0f};
    const float hardBack[2] = {-1.0f, -1.0f};
    // Ten seconds each way reach the limits; the second run starts where the first ended. The yaw
    // range excludes a full turn, so it has to wrap to 0.
    for (const float* stick : {hard, hardBack}) {
        for (int frame = 0; frame < 600; ++frame) {
            cam.update(1.0f / 60.0f, stick, stick);
            EXPECT_GE(cam.distance, 1.0f);
            EXPECT_LE(cam.distance, 30.0f);
            EXPECT_LE(std::fabs(cam.pitch), 1.5707964f);
            EXPECT_GE(cam.yaw, 0.0f);
            EXPECT_LT(cam.yaw, 6.2831854f);
        }
    }
}
} // namespace
