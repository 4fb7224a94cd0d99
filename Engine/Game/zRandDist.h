#pragma once
// Gamma-distributed random numbers of scale 1 from the game's generator. A shape that is not a whole
// number is the sum of zRandDist_Gamma_Int of its whole part and zRandDist_Gamma_Frac of its fraction.

/// Whole-number shape n: -ln of the product of n uniforms below 12 (1.0e38 when the product
/// underflows; 0, and no draw, for shape 0), rejection against a Lorentzian from 12 on.
float zRandDist_Gamma_Int(unsigned int shapeParam);
/// Shape a in (0, 1), by rejection; 0 for a shape of 0 or less.
float zRandDist_Gamma_Frac(float shapeParam);
