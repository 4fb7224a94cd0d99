#pragma once
// Counts the players' rumbles that a step plays, read from the rumble trace.

#include "Platform/Host/Harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace vyrn_test {

/// The "rumble S effect=" lines `step` prints.
template <typename Step>
int PlayerRumbles(Step step) {
    testing::internal::CaptureStdout();
    // Never an empty capture: the test framework would ask for 0 bytes, which this program's new refuses.
    std::fputs("rumbles\n", stdout);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Rumble));
    step();
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    int n = 0;
    for (size_t at = out.find(" effect="); at != std::string::npos; at = out.find(" effect=", at + 1)) ++n;
    return n;
}

} // namespace vyrn_test
