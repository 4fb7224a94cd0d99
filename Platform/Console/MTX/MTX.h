#pragma once
// The console's matrix library: 3x4 matrices of rows (three axis columns and the position column)
// and 3-vectors. Plain single-precision code with the results the engine relies on.

/// A 3x4 matrix: three rows of four floats, the fourth float of each row the position.
typedef float Mtx[3][4];

/// A 3-vector.
struct Vec {
    float x, y, z;
};

/// out = a * b (b applied first); out may be a or b.
void PSMTXConcat(const Mtx a, const Mtx b, Mtx out);

/// dst = the 3x3 part of m times src (no translation); dst may be src.
void PSMTXMultVecSR(const Mtx m, const Vec* src, Vec* dst);
