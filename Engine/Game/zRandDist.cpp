/*
 * Turns uniform random draws into gamma-distributed numbers, keeping no state beyond the
 * generator's own. Small whole shapes take a fixed number of draws, while larger and fractional
 * ones loop until a candidate is accepted, so how far the shared sequence advances can differ from
 * call to call.
 */
#include "Engine/Game/zRandDist.h"

#include "Engine/Core/x/xrand.h"

#include <cmath>

namespace {

constexpr unsigned int kGammaProductLimit = 12;
constexpr float kGammaUnderflow = 1.0e38f;
constexpr float kGammaE = 2.7182817f;
constexpr double kGammaPi = 3.14159265358979323846;

} // namespace

float zRandDist_Gamma_Int(unsigned int shapeParam) {
    if (shapeParam < kGammaProductLimit) {
        float prod = 1.0f;
        for (unsigned int i = 0; i < shapeParam; ++i) prod *= xrand_GenRandFloatBetweenZeroOne();
        // The logarithm of zero is infinite, so a product that has shrunk to zero gives a large
        // finite number instead.
        if (prod == 0.0f) return kGammaUnderflow;
        return -static_cast<float>(std::log(static_cast<double>(prod)));
    }
    const float am = static_cast<float>(shapeParam - 1);
    // For shape 12, am is 11, the peak of the density, and s is sqrt(23), about 4.8, the spread of
    // the candidates around it.
    const float s = std::sqrt(2.0f * static_cast<float>(shapeParam) - 1.0f);
    for (;;) {
        float y = 0.0f;
        float x = 0.0f;
        do {
            y = static_cast<float>(std::tan(kGammaPi * static_cast<double>(xrand_GenRandFloat())));
            // Candidates at or below zero are redrawn, because the logarithm below needs a
            // positive ratio.
            x = s * y + am;
        } while (x <= 0.0f);
        const float logRatio = static_cast<float>(std::log(static_cast<double>(x / am)));
        const float limit = (1.0f + y * y) * static_cast<float>(std::exp(static_cast<double>(am * logRatio - s * y)));
        if (xrand_GenRandFloat() <= limit) return x;
    }
}

float zRandDist_Gamma_Frac(float shapeParam) {
    // The rejection below divides by the shape and never accepts for a shape of 0 or less.
    if (!(shapeParam > 0.0f)) return 0.0f;
    // Share of candidates for the branch below 1: about 0.845 for shape 0.5. There v = 0.25 gives
    // x = 0.25^2 = 0.0625, kept with probability e^-0.0625, about 0.94.
    const float p = kGammaE / (kGammaE + shapeParam);
    for (;;) {
        const float u = xrand_GenRandFloat();
        const float v = xrand_GenRandFloatBetweenZeroOne();
        float x = 0.0f;
        float q = 0.0f;
        if (u < p) {
            x = static_cast<float>(std::exp(static_cast<double>(static_cast<float>(std::log(static_cast<double>(v))) * (1.0f / shapeParam))));
            q = static_cast<float>(std::exp(static_cast<double>(-x)));
        } else {
            // The tail branch: x starts at 1 and is kept with probability x^(shape - 1).
            x = 1.0f - static_cast<float>(std::log(static_cast<double>(v)));
            q = static_cast<float>(std::exp(static_cast<double>((shapeParam - 1.0f) * static_cast<float>(std::log(static_cast<double>(x))))));
        }
        if (xrand_GenRandFloat() < q) return x;
    }
}
