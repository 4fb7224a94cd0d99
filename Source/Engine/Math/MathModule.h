#pragma once

#include "Source/Engine/System/Module.h"

/// Builds the binomial table at start-up (stage 0).
class MathModule : public System::Module {
public:
    MathModule();
    void Startup(int stage) override;
};

namespace Math {

extern MathModule* mathModule;

constexpr int kBinomRows = 32;
constexpr int kBinomEntries = kBinomRows * (kBinomRows + 1) / 2;
/// Binomial coefficients of rows 0..31, one row after another: row r starts at r * (r + 1) / 2.
/// Valid after the math module's start-up.
extern int binomTriangle[kBinomEntries];

} // namespace Math
