#pragma once
// The game's vectors: the 3-vector every gameplay position is held in, its 2- and 4-component
// siblings, the read-only axis constants and the vector helpers. Single precision, radians.

/// A 2-vector.
struct xVec2 {
    float x, y;
};

/// A 4-vector.
struct xVec4 {
    float x, y, z, w;
};

/// A 3-vector (12 bytes), used as a row vector: v*M maps local to world.
struct xVec3 {
    float x, y, z;

    /// this = a - b.
    xVec3& Sub(const xVec3& a, const xVec3& b);
    /// this = a x b (a or b may be this).
    xVec3& cross(const xVec3& a, const xVec3& b);
    xVec3& operator*=(float s);
    /// x^2 + y^2 + z^2.
    float length2() const;
    /// xsqrt(length2()).
    float length() const;
    /// Scales to unit length without a guard: a zero vector becomes non-finite.
    xVec3& normalize();
    /// Scales to unit length and returns the former length; a vector whose squared length is below
    /// 1e-10 is left as it is and 0 is returned.
    float NormalizeSafe();
};
static_assert(sizeof(xVec3) == 12);

/// v * s.
inline xVec3 xVec3Scaled(const xVec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
/// a + b.
inline xVec3 xVec3Sum(const xVec3& a, const xVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
/// a - b.
inline xVec3 xVec3Difference(const xVec3& a, const xVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
/// out = -in.
inline void xVec3Inv(xVec3* out, const xVec3* in) { *out = {-in->x, -in->y, -in->z}; }
/// v / |v|, or v itself when its squared length is below 1e-10 (too short to have a direction).
xVec3 xVec3UnitOrSelf(const xVec3& v);
/// a . b.
inline float xVec3Dot(const xVec3& a, const xVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

extern const xVec3 g_O3;   ///< (0, 0, 0)
extern const xVec3 g_X3;   ///< (1, 0, 0)
extern const xVec3 g_Y3;   ///< (0, 1, 0)
extern const xVec3 g_Z3;   ///< (0, 0, 1)
extern const xVec3 g_NX3;  ///< (-1, 0, 0)
extern const xVec3 g_NY3;  ///< (0, -1, 0)
extern const xVec3 g_NZ3;  ///< (0, 0, -1)
extern const xVec3 g_Onez; ///< (1, 1, 1)

/// o = v normalised by the 1e-5 rule: a squared length within 1e-5 of 1 is kept (len 1), one
/// within 1e-5 of 0 gives (0, 1, 0) (len 0), otherwise v / |v| (len |v|). o may be v.
void v3normalize(float& len, xVec3* o, const xVec3* v);
/// Componentwise |a - b| <= eps.
bool xVec3Eq(const xVec3* a, const xVec3* b, float eps);
/// o = v turned by theta about the unit axis, right-handed (Rodrigues). o may be v or axis.
void xVec3RotateOnAxis(xVec3* o, const xVec3* v, const xVec3* axis, float theta);
