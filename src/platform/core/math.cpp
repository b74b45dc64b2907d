// Rotation maths for the scene model.
#include "platform/core/math.h"

#include <cctype>
#include <cstdlib>

namespace {
struct Mat3 {
    float m[3][3];
};

Mat3 ToMatrix(const Quaternion& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
             {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
             {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
}

Quaternion FromMatrix(const Mat3& a) {
    const auto& m = a.m;
    float trace = m[0][0] + m[1][1] + m[2][2];
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q.w = 0.25f * s;
        q.x = (m[2][1] - m[1][2]) / s;
        q.y = (m[0][2] - m[2][0]) / s;
        q.z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q.w = (m[2][1] - m[1][2]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q.w = (m[0][2] - m[2][0]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q.w = (m[1][0] - m[0][1]) / s;
        q.x = (m[0][2] + m[2][0]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
    return q.Normalized();
}
}  // namespace

float Mathf::Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    // Snap values a rounding error away from a whole turn back to 0.
    if (r > 360.0f - 1e-4f) r = 0;
    return r;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float s, c;
    Mathf::SinCosDeg(degrees * 0.5f, s, c);
    return {n.x * s, n.y * s, n.z * s, c};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied z first, then x, then y.
    return (AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1}))
        .Normalized();
}

Vector3 Quaternion::EulerAngles() const {
    Mat3 r = ToMatrix(*this);
    const auto& m = r.m;
    float sx = -m[1][2];
    sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
    float x = Mathf::Asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = Mathf::Atan2(m[0][2], m[2][2]);
        z = Mathf::Atan2(m[1][0], m[1][1]);
    } else {
        z = 0;
        y = Mathf::Atan2(-m[2][0], m[0][0]);
    }
    return {Mathf::Repeat360(x * kRad2Deg), Mathf::Repeat360(y * kRad2Deg),
            Mathf::Repeat360(z * kRad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.Magnitude() < 1e-6f) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.Magnitude() < 1e-6f) return Identity();
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);
    Mat3 m{{{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}}};
    return FromMatrix(m);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a.Magnitude() < 0.5f || b.Magnitude() < 0.5f) return Identity();
    float d = Vector3::Dot(a, b);
    Vector3 c = Vector3::Cross(a, b);
    if (d < 0 && c.Magnitude() < 1e-6f) {
        Vector3 axis = Vector3::Cross(a, {0, 1, 0});
        if (axis.Magnitude() < 1e-6f) axis = Vector3::Cross(a, {1, 0, 0});
        return AngleAxis(180, axis);
    }
    return Quaternion{c.x, c.y, c.z, 1 + d}.Normalized();
}

Quaternion Rotate(const Quaternion& q, Vector3 eulerDeg) {
    return (q * Quaternion::Euler(eulerDeg)).Normalized();
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = q v q^-1, expanded.
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Color Color::FromHex(const std::string& hex) {
    std::string h = hex;
    if (!h.empty() && h[0] == '#') h = h.substr(1);
    if (h.size() != 6 && h.size() != 8) return White();
    for (char c : h)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return White();
    auto byte = [&](size_t i) { return std::strtol(h.substr(i, 2).c_str(), nullptr, 16) / 255.0f; };
    return {byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0f};
}
