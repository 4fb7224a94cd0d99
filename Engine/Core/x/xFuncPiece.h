#pragma once
// Chains of polynomial pieces: each piece is coef[0] + coef[1]*x + ... + coef[order]*x^order in the
// absolute parameter x, valid up to `end`, and links the following piece.

/// One polynomial piece (order at most 4).
struct xFuncPiece {
    float coef[5];
    float end;
    int order;
    xFuncPiece* next;
};

/// Value of the chain at x from the first piece whose end >= x - 1e-5; 0 (and *out = null) when
/// none. *out receives the piece used when out is not null.
float xFuncPiece_Eval(xFuncPiece* p, float x, xFuncPiece** out);
/// Writes the derivative of chain p into chain d, piece by piece while both chains go on; d's
/// links are followed, never written. d may be p.
void xFuncPiece_Derivative(xFuncPiece* d, const xFuncPiece* p);
/// o(x) = p(x + dx): order, coefficients 0..order and end (p.end - dx); o may be p; o.next kept.
void xFuncPiece_ShiftPiece(xFuncPiece* o, const xFuncPiece* p, float dx);
/// The cubic with value y0, slope v0 and second derivative acc0 at x0 and value y1 at x1, in
/// absolute x with end x1; next kept. With x0 = x1 the cubic term is 0.
void xFuncPiece_EndPointsAllInitial(xFuncPiece* piece, float x0, float x1, float y0, float y1, float v0, float acc0);
