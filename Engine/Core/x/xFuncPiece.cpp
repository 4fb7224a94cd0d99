#include "Engine/Core/x/xFuncPiece.h"

float xFuncPiece_Eval(xFuncPiece* p, float x, xFuncPiece** out) {
    while (p && !(p->end >= x - 1e-5f)) p = p->next;
    if (out) *out = p;
    if (!p) return 0.0f;
    float y = p->coef[p->order];
    for (int i = p->order - 1; i >= 0; --i) y = y * x + p->coef[i];
    return y;
}

void xFuncPiece_Derivative(xFuncPiece* d, const xFuncPiece* p) {
    for (; d && p; d = d->next, p = p->next) {
        // The piece's bounds carry over in both cases, so a constant piece keeps its range too.
        d->end = p->end;
        if (p->order > 0) {
            const int order = p->order - 1;
            for (int i = 0; i <= order; ++i) d->coef[i] = static_cast<float>(i + 1) * p->coef[i + 1];
            d->order = order;
        } else {
            d->order = 0;
            d->coef[0] = 0.0f;
        }
    }
}

void xFuncPiece_ShiftPiece(xFuncPiece* o, const xFuncPiece* p, float dx) {
    const int n = p->order;
    float c[5];
    for (int i = 0; i <= n; ++i) c[i] = p->coef[i];
    // Taylor shift by repeated synthetic division.
    for (int i = 0; i < n; ++i)
        for (int j = n - 1; j >= i; --j) c[j] = c[j] + dx * c[j + 1];
    for (int i = 0; i <= n; ++i) o->coef[i] = c[i];
    o->order = n;
    o->end = p->end - dx;
}

void xFuncPiece_EndPointsAllInitial(xFuncPiece* piece, float x0, float x1, float y0, float y1, float v0, float acc0) {
    const float T = x1 - x0;
    const float h = 1.0f / T;
    piece->coef[0] = y0;
    piece->coef[1] = v0;
    piece->coef[2] = 0.5f * acc0;
    // Coinciding end points leave no room for the cubic term; the piece keeps the initial
    // conditions instead of turning non-finite.
    piece->coef[3] = T == 0.0f ? 0.0f : (y1 - y0) * h * h * h - v0 * h * h - 0.5f * acc0 * h;
    piece->order = 3;
    piece->end = T;
    xFuncPiece_ShiftPiece(piece, piece, -x0);
}
