#pragma once
// The engine's 3x3 rotation and 3x4 affine matrices. Storage is three rows of four floats; columns
// 0, 1, 2 are the left (+X), up (+Y) and forward (+Z) axes and the fourth float of each row is the
// position. Points are column vectors: M maps p to M.R * p + M.t, and in o = a * b, b applies first.
// The layout is the console matrix library's, so a matrix is handed to it unchanged (AsMtx).

#include "Platform/Console/MTX/MTX.h"
#include "Source/Engine/Math/Vector.h"

namespace Math {

/// Tags selecting an inverse by what the caller promises about the matrix.
enum HintOrthogonalEnum { HINT_ORTHOGONAL };
enum HintOrthonormalEnum { HINT_ORTHONORMAL };
enum HintInvertibleEnum { HINT_INVERTIBLE };
/// Tag of the scaling product.
enum MatrixOpScaleEnum { MATRIX_OP_SCALE };

/// A 3x3 rotation in three rows of four floats; the fourth float of each row means nothing here.
class Matrix33 {
public:
    Vector4 v[3];

    Vector GetLeft() const { return Vector(v[0].data.x, v[1].data.x, v[2].data.x); }
    Vector GetUp() const { return Vector(v[0].data.y, v[1].data.y, v[2].data.y); }
    Vector GetForward() const { return Vector(v[0].data.z, v[1].data.z, v[2].data.z); }
    void SetLeft(float x, float y, float z) { v[0].data.x = x; v[1].data.x = y; v[2].data.x = z; }
    void SetUp(float x, float y, float z) { v[0].data.y = x; v[1].data.y = y; v[2].data.y = z; }
    void SetForward(float x, float y, float z) { v[0].data.z = x; v[1].data.z = y; v[2].data.z = z; }

    /// Lengths of the three axis columns.
    Vector GetScale() const;
    /// 1 / squared length of each axis column (a zero column gives +infinity).
    Vector GetRecipScaleSqr() const;
    /// Whether the axes are mutually orthogonal and on average not longer than 1.001.
    bool CheckHint(HintOrthonormalEnum) const;
    /// Angles of R = Ry(yaw) * Rx(pitch) * Rz(roll); at pitch +-pi/2 the whole turn goes into yaw.
    void GetEuler(float& yaw, float& pitch, float& roll) const;
    /// R = Ry(yaw) * Rx(pitch) * Rz(roll); the fourth float of each row is left alone.
    void MakeEulerInternal(float yaw, float pitch, float roll);
    /// Column `axis` = dir, column `hintAxis` towards hint, the third axis unit length (axes 0..2, distinct).
    void MakeLookInternal(int axis, const Vector& dir, int hintAxis, const Vector& hint);
};

/// A 3x4 affine matrix: a Matrix33 whose fourth float of each row is the position.
class Matrix43 : public Matrix33 {
public:
    Vector GetPos() const { return Vector(v[0].data.w, v[1].data.w, v[2].data.w); }
    void SetPos(const Vector& p) { SetPos(p.GetScalarX(), p.GetScalarY(), p.GetScalarZ()); }
    void SetPos(float x, float y, float z) { v[0].data.w = x; v[1].data.w = y; v[2].data.w = z; }
    /// Copies the identity, all twelve floats.
    inline void MakeIdentity();

    /// In place, for mutually orthogonal, possibly scaled axes.
    void Invert(HintOrthogonalEnum);
    /// In place, for orthonormal axes; a matrix failing CheckHint keeps only its inverse translation.
    void Invert(HintOrthonormalEnum);
};

static_assert(sizeof(Matrix33) == 48 && sizeof(Matrix43) == 48 && sizeof(Matrix43) == sizeof(Mtx));

// File-local on purpose: every unit including this header has its own copy.
static constexpr Matrix43 _matZero{{{Vector4(0.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 0.0f),
                                     Vector4(0.0f, 0.0f, 0.0f, 0.0f)}}};
static constexpr Matrix43 _matIdentity{{{Vector4(1.0f, 0.0f, 0.0f, 0.0f), Vector4(0.0f, 1.0f, 0.0f, 0.0f),
                                         Vector4(0.0f, 0.0f, 1.0f, 0.0f)}}};

inline void Matrix43::MakeIdentity() { *this = _matIdentity; }

/// The same 48 bytes as the console matrix library's type.
inline Mtx& AsMtx(Matrix33& m) { return *reinterpret_cast<Mtx*>(&m); }
inline const Mtx& AsMtx(const Matrix33& m) { return *reinterpret_cast<const Mtx*>(&m); }

/// o = a * b; o may be a or b.
void Mul(Matrix43& o, const Matrix43& a, const Matrix43& b);
/// a * b as a value.
inline Matrix43 Product(const Matrix43& a, const Matrix43& b) {
    Matrix43 o;
    Mul(o, a, b);
    return o;
}
/// o = a * Scale(s): the axis columns of a times s.x, s.y, s.z; the position is copied.
void Mul(Matrix43& o, MatrixOpScaleEnum, const Matrix43& a, const Vector& s);
/// o[i] = o[i] * a[i] for i < amount.
void MulStream(const Matrix43* a, Matrix43* o, int amount);
/// o = R^T * (v - t) in x, y, z: a world point in the frame of an orthonormal m.
void MulInvert(Vector& o, const Vector& v, const Matrix43& m, HintOrthonormalEnum);

/// o = inverse of a with mutually orthogonal axes (a zero axis makes it non-finite).
void Invert(Matrix43& o, const Matrix43& a, HintOrthogonalEnum);
/// o = general inverse of a (a singular matrix makes it non-finite); o may be a.
void Invert(Matrix43& o, const Matrix43& a, HintInvertibleEnum);

/// Each axis column scaled to unit length (a zero column stays zero); position copied; o may be a.
void Normalize(Matrix43& o, const Matrix43& a);
/// Rebuilds orthonormal axes keeping the forward direction, then up, then the side of left; o may be a.
void Orthonormalize(Matrix43& o, const Matrix43& a);
/// The 3x3 work of Orthonormalize.
void OrthonormalizeInternal(Matrix33& o, const Matrix33& a);
/// Normalize, or fallback's rotation when an axis's squared length is at most eps; position copied.
void SafeNormalize(Matrix43& o, const Matrix43& a, const Matrix33& fallback, float eps);
/// The 3x3 work of SafeNormalize.
void SafeNormalizeInternal(Matrix33& o, const Matrix33& a, const Matrix33& fallback, float eps);

} // namespace Math
