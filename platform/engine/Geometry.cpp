/*
 * Computes the inverse of a Transform and the upright box around a transformed rectangle.
 */
#include "platform/engine/Geometry.h"

#include <algorithm>

namespace engine {

Transform Transform::inverted() const {
    float det = determinant();
    if (det == 0) return *this;
    float inv = 1.0f / det;
    Transform r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The inverse translation is the inverted linear part applied to (-tx, -ty).
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect Transform::applyToRect(const Rect& rect) const {
    // Rotation can make any corner the outermost, so all four are needed. The box may be larger
    // than the turned shape.
    Vec2 corners[4] = {apply({rect.getMinX(), rect.getMinY()}), apply({rect.getMaxX(), rect.getMinY()}),
                       apply({rect.getMinX(), rect.getMaxY()}), apply({rect.getMaxX(), rect.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
