#pragma once
// The movie kit's 2-D affine transform: rows (a, b, tx) and (c, d, ty).

struct GMatrix2D {
    /// M_[row][column]; columns 0 and 1 scale and rotate, column 2 translates.
    float M_[2][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};

    static GMatrix2D Identity() { return {}; }
    static GMatrix2D Scaling(float sx, float sy);
    static GMatrix2D Translation(float tx, float ty);

    bool IsIdentity() const;
    /// this = this × other: `other` applies first, then this.
    GMatrix2D& Prepend(const GMatrix2D& other);
    /// this = other × this: this applies first, then `other`.
    GMatrix2D& Append(const GMatrix2D& other);
    void Transform(float x, float y, float* outX, float* outY) const;
};
