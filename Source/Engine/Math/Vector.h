#pragma once
// The math library's vectors and their named constants. Angles are radians, arithmetic is single
// precision, the frame is right-handed (+X left, +Y up, +Z forward).

namespace Math {

/// A general four-component value in 16 bytes.
struct Vector4 {
    struct Components {
        float x, y, z, w;
    };
    Components data;

    Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : data{x, y, z, w} {}
};

/// A 3-vector carried in a 16-byte slot; w carries no meaning unless an operation says so.
class Vector : private Vector4 {
public:
    Vector() = default;
    /// x, y, z as given; w starts at 0 and means nothing.
    constexpr Vector(float x, float y, float z) : Vector4(x, y, z, 0.0f) {}
    /// All four floats of a 16-byte value (the named constants are Vector4).
    constexpr Vector(const Vector4& v) : Vector4(v) {}

    float& x() { return data.x; }
    float& y() { return data.y; }
    float& z() { return data.z; }
    float GetScalarX() const { return data.x; }
    float GetScalarY() const { return data.y; }
    float GetScalarZ() const { return data.z; }
};

/// A packed 3-vector of stored data (12 bytes).
struct Vector3 {
    float x, y, z;

    Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
};

/// A 2-vector.
struct Vector2 {
    float x, y;

    Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
};

static_assert(sizeof(Vector4) == 16 && sizeof(Vector) == 16 && sizeof(Vector3) == 12 && sizeof(Vector2) == 8);

inline constexpr Vector4 vec4Zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 vec4One{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 vec4OneX{1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 vec4OneY{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr Vector4 vec4OneZ{0.0f, 0.0f, 1.0f, 0.0f};
inline constexpr Vector4 vec4OneW{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Vector4 vec4NegOne{-1.0f, -1.0f, -1.0f, -1.0f};
inline constexpr Vector4 vec4NegOneX{-1.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 vec4NegOneY{0.0f, -1.0f, 0.0f, 0.0f};
inline constexpr Vector4 vec4NegOneZ{0.0f, 0.0f, -1.0f, 0.0f};
inline constexpr Vector4 vec4NegOneW{0.0f, 0.0f, 0.0f, -1.0f};
// Float masks: 1.0 everywhere but the named component.
inline constexpr Vector4 vec4NotX{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 vec4NotY{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Vector4 vec4NotZ{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Vector4 vec4NotW{1.0f, 1.0f, 1.0f, 0.0f};
inline constexpr Vector4 vec4N1N1N1P1{-1.0f, -1.0f, -1.0f, 1.0f};
inline constexpr Vector4 vec4Half{0.5f, 0.5f, 0.5f, 0.5f};
inline constexpr Vector4 vec4HalfX{0.5f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 vec4HalfY{0.0f, 0.5f, 0.0f, 0.0f};
inline constexpr Vector4 vec4HalfZ{0.0f, 0.0f, 0.5f, 0.0f};
inline constexpr Vector4 vec4HalfW{0.0f, 0.0f, 0.0f, 0.5f};
inline constexpr Vector4 vec4NegHalf{-0.5f, -0.5f, -0.5f, -0.5f};
inline constexpr Vector4 vec4NegHalfX{-0.5f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 vec4NegHalfY{0.0f, -0.5f, 0.0f, 0.0f};
inline constexpr Vector4 vec4NegHalfZ{0.0f, 0.0f, -0.5f, 0.0f};
inline constexpr Vector4 vec4NegHalfW{0.0f, 0.0f, 0.0f, -0.5f};

inline constexpr Vector3 vec3Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 vec3One{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 vec3OneX{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 vec3OneY{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 vec3OneZ{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 vec3NegOne{-1.0f, -1.0f, -1.0f};
inline constexpr Vector3 vec3NegOneX{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 vec3NegOneY{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 vec3NegOneZ{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 vec3NotX{0.0f, 1.0f, 1.0f};
inline constexpr Vector3 vec3NotY{1.0f, 0.0f, 1.0f};
inline constexpr Vector3 vec3NotZ{1.0f, 1.0f, 0.0f};
inline constexpr Vector3 vec3Half{0.5f, 0.5f, 0.5f};
inline constexpr Vector3 vec3HalfX{0.5f, 0.0f, 0.0f};
inline constexpr Vector3 vec3HalfY{0.0f, 0.5f, 0.0f};
inline constexpr Vector3 vec3HalfZ{0.0f, 0.0f, 0.5f};
inline constexpr Vector3 vec3NegHalf{-0.5f, -0.5f, -0.5f};
inline constexpr Vector3 vec3NegHalfX{-0.5f, 0.0f, 0.0f};
inline constexpr Vector3 vec3NegHalfY{0.0f, -0.5f, 0.0f};
inline constexpr Vector3 vec3NegHalfZ{0.0f, 0.0f, -0.5f};

inline constexpr Vector2 vec2Zero{0.0f, 0.0f};
inline constexpr Vector2 vec2One{1.0f, 1.0f};
inline constexpr Vector2 vec2OneX{1.0f, 0.0f};
inline constexpr Vector2 vec2OneY{0.0f, 1.0f};
inline constexpr Vector2 vec2NegOne{-1.0f, -1.0f};
inline constexpr Vector2 vec2NegOneX{-1.0f, 0.0f};
inline constexpr Vector2 vec2NegOneY{0.0f, -1.0f};
inline constexpr Vector2 vec2Half{0.5f, 0.5f};
inline constexpr Vector2 vec2HalfX{0.5f, 0.0f};
inline constexpr Vector2 vec2HalfY{0.0f, 0.5f};
inline constexpr Vector2 vec2NegHalf{-0.5f, -0.5f};
inline constexpr Vector2 vec2NegHalfX{-0.5f, 0.0f};
inline constexpr Vector2 vec2NegHalfY{0.0f, -0.5f};

} // namespace Math
