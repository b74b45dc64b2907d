// The convex pieces of each collider kind: boxes, circles, capsules, polygons split by ear
// clipping, and edge chains, checked against what Box2D accepts.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/detail/physics_world.h"
#include "platform/physics/physics.h"

namespace {
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

float SignedArea(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += Cross(p[i], p[(i + 1) % p.size()]);
    return a / 2;
}

// Shape corners and radii beyond this (a size from a damaged file) overflow Box2D's hull
// and bounds arithmetic, which asserts; such a piece is left out.
constexpr float kLargestShape = 1e6f;
bool WithinShapeLimit(Vector2 p) {
    return std::abs(p.x) <= kLargestShape && std::abs(p.y) <= kLargestShape;
}

// Box2D rejects (asserts on) pieces with near-coincident corners or no area.
bool UsablePolygon(const std::vector<Vector2>& p) {
    if (p.size() < 3 || p.size() > b2_maxPolygonVertices) return false;
    for (Vector2 corner : p)
        if (!WithinShapeLimit(corner)) return false;
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = i + 1; j < p.size(); ++j)
            if ((p[i] - p[j]).SqrMagnitude() < b2_linearSlop * b2_linearSlop) return false;
    return std::fabs(SignedArea(p)) > 1e-5f;
}

void AddPolygon(std::vector<ColliderShape>& out, std::vector<Vector2> pts) {
    if (!UsablePolygon(pts)) return;
    ColliderShape s;
    s.kind = ColliderShape::Polygon;
    s.points = std::move(pts);
    out.push_back(std::move(s));
}

void AddCircle(std::vector<ColliderShape>& out, Vector2 centre, float radius) {
    if (!(radius >= 1e-4f && radius <= kLargestShape) || !WithinShapeLimit(centre)) return;
    ColliderShape s;
    s.kind = ColliderShape::Circle;
    s.points = {centre};
    s.radius = radius;
    out.push_back(std::move(s));
}

void AddBox(std::vector<ColliderShape>& out, Vector2 centre, Vector2 half) {
    AddPolygon(out, {centre + Vector2{-half.x, -half.y}, centre + Vector2{half.x, -half.y},
                     centre + Vector2{half.x, half.y}, centre + Vector2{-half.x, half.y}});
}

bool IsConvexCcw(const std::vector<Vector2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        if (Cross(b - a, c - b) < 0) return false;
    }
    return true;
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Splits a simple polygon (counter-clockwise) into triangles by ear clipping.
void Triangulate(std::vector<ColliderShape>& out, const std::vector<Vector2>& poly) {
    std::vector<Vector2> p = poly;
    while (p.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < p.size() && !clipped; ++i) {
            size_t ip = (i + p.size() - 1) % p.size(), in = (i + 1) % p.size();
            Vector2 a = p[ip], b = p[i], c = p[in];
            if (Cross(b - a, c - b) <= 0) continue;  // reflex or flat corner
            bool empty = true;
            for (size_t k = 0; k < p.size() && empty; ++k)
                if (k != ip && k != i && k != in && InTriangle(p[k], a, b, c)) empty = false;
            if (!empty) continue;
            AddPolygon(out, {a, b, c});
            p.erase(p.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped) {
            Log::Error("PolygonCollider2D: the outline crosses itself; part of it is left out");
            return;
        }
    }
    AddPolygon(out, p);
}
}  // namespace

bool ColliderShape::NearlyEquals(const ColliderShape& o) const {
    if (kind != o.kind || points.size() != o.points.size() || std::fabs(radius - o.radius) > 1e-5f)
        return false;
    for (size_t i = 0; i < points.size(); ++i)
        if ((points[i] - o.points[i]).SqrMagnitude() > 1e-10f) return false;
    return true;
}

// ---------------------------------------------------------------- collider shapes

void BoxCollider2D::AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const {
    AddBox(out, {offset().x * sx, offset().y * sy},
           {std::fabs(size_.x * sx) / 2, std::fabs(size_.y * sy) / 2});
}

void CircleCollider2D::AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const {
    AddCircle(out, {offset().x * sx, offset().y * sy}, std::fabs(radius_) * std::max(sx, sy));
}

void CapsuleCollider2D::AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const {
    Vector2 c{offset().x * sx, offset().y * sy};
    float w = std::fabs(size_.x * sx), h = std::fabs(size_.y * sy);
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    float across = vertical ? w : h, along = vertical ? h : w;
    float r = across / 2;
    if (along <= across) {  // no straight part left
        AddCircle(out, c, r);
        return;
    }
    float straight = along / 2 - r;
    Vector2 axis = vertical ? Vector2{0, 1} : Vector2{1, 0};
    AddBox(out, c, vertical ? Vector2{r, straight} : Vector2{straight, r});
    AddCircle(out, c + axis * straight, r);
    AddCircle(out, c - axis * straight, r);
}

void PolygonCollider2D::AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const {
    std::vector<Vector2> p;
    for (Vector2 v : points_) {
        Vector2 q{(v.x + offset().x) * sx, (v.y + offset().y) * sy};
        if (p.empty() || (q - p.back()).SqrMagnitude() > b2_linearSlop * b2_linearSlop)
            p.push_back(q);
    }
    while (p.size() > 1 && (p.front() - p.back()).SqrMagnitude() <= b2_linearSlop * b2_linearSlop)
        p.pop_back();
    if (p.size() < 3) return;
    if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    if (p.size() <= b2_maxPolygonVertices && IsConvexCcw(p))
        AddPolygon(out, p);
    else
        Triangulate(out, p);
}

void EdgeCollider2D::AppendShapes(std::vector<ColliderShape>& out, float sx, float sy) const {
    Vector2 prev{};
    bool have = false;
    for (Vector2 v : points_) {
        Vector2 q{(v.x + offset().x) * sx, (v.y + offset().y) * sy};
        if (!WithinShapeLimit(q)) {  // the outline breaks there
            have = false;
            continue;
        }
        if (have && (q - prev).SqrMagnitude() <= b2_linearSlop * b2_linearSlop) continue;
        if (have) {
            ColliderShape s;
            s.kind = ColliderShape::Edge;
            s.points = {prev, q};
            out.push_back(std::move(s));
        }
        prev = q;
        have = true;
    }
}
