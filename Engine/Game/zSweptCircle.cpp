/*
 * Finds how far a circle can travel along a line before it touches given points. PrepareXZ has to
 * run first; each SweptCircleToPoint call then works against the `curDist` left by earlier
 * contacts, so the shortest distance is kept whatever the order of the points.
 */
#include "Engine/Game/zSweptCircle.h"

#include <algorithm>
#include <cmath>

namespace {

float Dot(const xVec2& a, const xVec2& b) { return a.x * b.x + a.y * b.y; }
xVec2 Minus(const xVec2& a, const xVec2& b) { return {a.x - b.x, a.y - b.y}; }

} // namespace

void zSweptCircle::PrepareXZ(const xVec3& from, float r, const xVec3& direction, float distance) {
    start = {from.x, from.z};
    radius = r;
    end = {from.x + direction.x * distance, from.z + direction.z * distance};
    const float length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (length < 0.00001f) {
        dir = {0.0f, 1.0f};
        dist = 0.0f;
    } else {
        dir = {direction.x / length, direction.z / length};
        // The distance counts in lengths of `direction`: with XZ parts (3, 4) and distance 2 the
        // sweep is 10 long.
        dist = distance * length;
    }
    left = {-dir.y, dir.x};
    curDist = dist;
    curEnd = end;
    hitSomething = false;
}

void zSweptCircle::ContactAt(float distance, const xVec2& point) {
    curDist = distance;
    curEnd = {start.x + dir.x * distance, start.y + dir.y * distance};
    hitSomething = true;
    contactPoint = point;
}

bool zSweptCircle::SweptCircleToPoint(const xVec2& point) {
    const float a = Dot(dir, Minus(point, start));
    // A point level with the start or behind it is passed over even if the circle overlaps it, so
    // a circle can move away from what it touches.
    if (a <= 0.0f) return false;
    const float l = Dot(left, Minus(start, point));
    if (std::fabs(l) >= radius) return false;
    const xVec2 d = Minus(start, point);
    if (Dot(d, d) <= radius * radius) {
        hitSomething = true;
        curDist = 0.0f;
        curEnd = start;
        contactPoint = point;
        return true;
    }
    // The centre stops `h` before it draws level with the point. With radius 5 and the point 3 to
    // the side, h is about 4, so a point 10 ahead stops the circle at about 6.
    const float h = std::sqrt(radius * radius - l * l + 0.00001f);
    if (a >= curDist + h) return false;
    ContactAt(std::max(0.0f, a - h), point);
    return true;
}
