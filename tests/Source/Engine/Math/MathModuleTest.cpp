/*
 * Checks that the math module is registered for startup in stage 0 alone, and that its startup
 * fills the binomial table. The table tests call Startup themselves before reading it.
 */
#include "Source/Engine/Math/MathModule.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(MathModuleTest, RegisteredForStartupInStageZeroOnly) {
    const System::ModuleRegistrator* found = nullptr;
    for (const System::ModuleRegistrator* r = System::ModuleRegistrator::head; r != nullptr; r = r->next)
        if (r->mod == Math::mathModule) found = r;
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(Math::mathModule->name, "MathModule");
    EXPECT_EQ(Math::mathModule->events.stage[0], System::Module::Bit(System::Module::EventType::Startup));
    for (int stage = 1; stage < System::Module::kStageCount; ++stage) EXPECT_EQ(Math::mathModule->events.stage[stage], 0);
    // Starting from -1 proves that GetPriority writes the 0.
    int count = -1;
    Math::mathModule->GetPriority(count);
    EXPECT_EQ(count, 0);
}

TEST(MathModuleTest, StartupBuildsTheBinomialTriangle) {
    Math::mathModule->Startup(0);
    const int* t = Math::binomTriangle;
    const int row4[5] = {1, 4, 6, 4, 1};
    // Row r starts at r * (r + 1) / 2, so row 4 starts at 10.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(t[10 + k], row4[k]);
    // Row 31 spans 496 to 527; 511 is its entry 15, one of its two largest.
    EXPECT_EQ(t[496], 1);
    EXPECT_EQ(t[511], 300540195);
    EXPECT_EQ(t[527], 1);
    // Every row r sums to 2^r and is symmetric.
    for (int r = 0; r < Math::kBinomRows; ++r) {
        const int* row = t + r * (r + 1) / 2;
        // Row 31 sums to 2^31, one more than a 32-bit int can hold.
        long long sum = 0;
        for (int k = 0; k <= r; ++k) {
            sum += row[k];
            EXPECT_EQ(row[k], row[r - k]) << r << "," << k;
        }
        EXPECT_EQ(sum, 1LL << r) << r;
    }
    // Any later stage rebuilds the same table.
    int before[Math::kBinomEntries];
    std::memcpy(before, t, sizeof(before));
    Math::mathModule->Startup(3);
    EXPECT_EQ(std::memcmp(before, t, sizeof(before)), 0);
}

} // namespace
