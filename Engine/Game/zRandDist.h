#pragma once
// Random draws of shaped distributions for the effects and the creatures they scatter.

/// A draw from the gamma distribution of integer shape k and scale 1 (mean k): the sum of k
/// exponential draws. 0 for a shape below 1.
float zRandDist_Gamma_Int(int k);
