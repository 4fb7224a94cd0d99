/*
 * Composes and applies 2-D affine transforms as if each had a third row (0, 0, 1). Prepend and
 * Append share one product and differ only in operand order.
 */
#include "Platform/UIMovie/GMatrix2D.h"

namespace {

GMatrix2D MultiplyMatrices(const GMatrix2D& left, const GMatrix2D& right)
{
    // The result is built apart from both operands, since callers assign it back to one of them.
    GMatrix2D out;
    for (int row = 0; row < 2; ++row) {
        const float* l = left.M_[row];
        out.M_[row][0] = l[0] * right.M_[0][0] + l[1] * right.M_[1][0];
        out.M_[row][1] = l[0] * right.M_[0][1] + l[1] * right.M_[1][1];
        // right's translation passes through left's 2 × 2 part: Scaling(2, 2) times Translation(3,
        // 0) gives tx = 2 · 3 + 0 = 6.
        out.M_[row][2] = l[0] * right.M_[0][2] + l[1] * right.M_[1][2] + l[2];
    }
    return out;
}

} // namespace

GMatrix2D GMatrix2D::Scaling(float sx, float sy)
{
    GMatrix2D m;
    m.M_[0][0] = sx;
    m.M_[1][1] = sy;
    return m;
}

GMatrix2D GMatrix2D::Translation(float tx, float ty)
{
    GMatrix2D m;
    m.M_[0][2] = tx;
    m.M_[1][2] = ty;
    return m;
}

bool GMatrix2D::IsIdentity() const
{
    return M_[0][0] == 1.0f && M_[0][1] == 0.0f && M_[0][2] == 0.0f && M_[1][0] == 0.0f && M_[1][1] == 1.0f
        && M_[1][2] == 0.0f;
}

GMatrix2D& GMatrix2D::Prepend(const GMatrix2D& other)
{
    *this = MultiplyMatrices(*this, other);
    return *this;
}

GMatrix2D& GMatrix2D::Append(const GMatrix2D& other)
{
    *this = MultiplyMatrices(other, *this);
    return *this;
}

void GMatrix2D::Transform(float x, float y, float* outX, float* outY) const
{
    *outX = M_[0][0] * x + M_[0][1] * y + M_[0][2];
    *outY = M_[1][0] * x + M_[1][1] * y + M_[1][2];
}
