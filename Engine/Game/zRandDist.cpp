#include "Engine/Game/zRandDist.h"

#include "Engine/Core/x/xrand.h"

#include <cmath>

float zRandDist_Gamma_Int(int k) {
    // The sum of k exponentials is -ln of the product of k uniforms; the sum of logarithms never
    // underflows as a long product would. A uniform of exactly 0 gives an infinite draw, which the
    // callers' clamps bound; each exponential takes exactly one draw.
    float sum = 0.0f;
    for (int i = 0; i < k; ++i) sum -= std::log(xrand_GenRandFloat());
    return sum;
}
