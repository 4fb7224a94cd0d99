#include "Engine/Game/zRandDist.h"

#include "Engine/Core/x/xrand.h"

#include <cmath>

float zRandDist_Gamma_Int(int k) {
    // The sum of k exponentials is -ln of the product of k uniforms, none of them 0 or 1; the sum of
    // logarithms never underflows as a long product would.
    float sum = 0.0f;
    for (int i = 0; i < k; ++i) sum -= std::log(xrand_GenRandFloatBetweenZeroOne());
    return sum;
}
