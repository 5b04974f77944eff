/*
 * Plain value types for points, sizes, rectangles, colours and 2D affine transforms. Points, sizes
 * and colours compare field by field without tolerance, so floats that differ by rounding are
 * unequal. A Transform carries a point through apply() and a whole rectangle through
 * applyToRect(), and products chain transforms with the right-hand one applied first.
 */
#pragma once
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;
    Vec2() = default;
    Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}
    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
};

struct Size {
    float width = 0;
    float height = 0;
    Size() = default;
    Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Vec2 origin;
    Size size;
    Rect() = default;
    Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float getMinX() const { return origin.x; }
    float getMinY() const { return origin.y; }
    // With a negative width this lies left of getMinX(), and containsPoint() is then false for
    // every point.
    float getMaxX() const { return origin.x + size.width; }
    float getMaxY() const { return origin.y + size.height; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMidY() const { return origin.y + size.height / 2; }
    // Edges included.
    bool containsPoint(const Vec2& p) const {
        // A point on the edge shared by two neighbouring rectangles is inside both.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& o) const {
        // Apart means a real gap on some axis. Touching counts as meeting: (0, 0, 10, 10) and (10,
        // 0, 5, 5) intersect.
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
};

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    static const Color3B WHITE, BLACK;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    static const Color4B WHITE, BLACK;
};

// Defined outside the struct because the type is incomplete within its own body, and inline so
// that many sources can include the header without duplicate definitions.
inline const Color3B Color3B::WHITE{255, 255, 255};
inline const Color3B Color3B::BLACK{0, 0, 0};
inline const Color4B Color4B::WHITE{255, 255, 255, 255};
inline const Color4B Color4B::BLACK{0, 0, 0, 255};

// 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform {
    // The defaults are the identity transform.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this after other: (this * other)(p) = this(other(p)).
    Transform operator*(const Transform& o) const {
        // The other's translation passes through this linear part before this one's is added.
        // Scale by 2 times move by 5 takes x = 1 to 12; the reverse order takes it to 7.
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // Zero means the plane collapses to a line or point and has no inverse; a negative value means
    // mirroring.
    float determinant() const { return a * d - b * c; }
    // A degenerate transform (a zero scale) inverts to itself; callers check determinant() first.
    Transform inverted() const;
    Rect applyToRect(const Rect& r) const;
};

}  // namespace engine
