#include "platform/space.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace trawl {

namespace {

constexpr double kRadToDeg = 57.295779513082320876798154814105;

// Below this |cos(pitch)| yaw and roll cannot be told apart: a float
// quaternion carries about 1e-7 of noise, so the split would be garbage.
constexpr double kGimbalCos = 1e-5;

float WrapDegrees(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0.0) r += 360.0;
  auto f = static_cast<float>(r);
  // A tiny negative angle wraps to just under 360, which rounds to 360f.
  if (f >= 360.0f) f = 0.0f;
  return f;
}

}  // namespace

Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

Quat Euler(Vec3 degrees) {
  // A turn of +0 is exactly the identity angleAxis would build (-0 is not:
  // its zeros carry the sign); most angles set per frame (a tail's swing, a
  // boat's yaw) have two of them.
  auto turn = [](float deg, Vec3 axis) {
    return deg == 0.0f && !std::signbit(deg) ? Identity() : glm::angleAxis(glm::radians(deg), axis);
  };
  const Quat qx = turn(degrees.x, kVecRight);
  const Quat qy = turn(degrees.y, kVecUp);
  const Quat qz = turn(degrees.z, kVecForward);
  return glm::normalize(qy * qx * qz);
}

Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }

Vec3 EulerAngles(Quat q) {
  // Work in double from the rotation matrix of R = Ry * Rx * Rz:
  //   m[1][2] = -sin(pitch)
  //   m[0][2] = sin(yaw) cos(pitch),  m[2][2] = cos(yaw) cos(pitch)
  //   m[1][0] = cos(pitch) sin(roll), m[1][1] = cos(pitch) cos(roll)
  // (m[row][col]).
  double w = q.w, x = q.x, y = q.y, z = q.z;
  const double n = std::sqrt(w * w + x * x + y * y + z * z);
  if (!(n > 0.0) || !std::isfinite(n)) return Vec3(0.0f);
  w /= n;
  x /= n;
  y /= n;
  z /= n;

  const double m00 = 1.0 - 2.0 * (y * y + z * z);
  const double m02 = 2.0 * (x * z + w * y);
  const double m10 = 2.0 * (x * y + w * z);
  const double m11 = 1.0 - 2.0 * (x * x + z * z);
  const double m12 = 2.0 * (y * z - w * x);
  const double m20 = 2.0 * (x * z - w * y);
  const double m22 = 1.0 - 2.0 * (x * x + y * y);

  const double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
  // atan2 instead of asin: asin loses most of its precision near ±90.
  const double pitch = std::atan2(-m12, cosPitch);
  double yaw = 0.0;
  double roll = 0.0;
  if (cosPitch > kGimbalCos) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // With roll fixed at 0 the first column is (cos yaw, 0, -sin yaw) for
    // either sign of pitch.
    yaw = std::atan2(-m20, m00);
  }
  return Vec3(WrapDegrees(pitch * kRadToDeg), WrapDegrees(yaw * kRadToDeg), WrapDegrees(roll * kRadToDeg));
}

Quat AngleAxis(float degrees, Vec3 axis) {
  const float len = glm::length(axis);
  if (!(len > 0.0f)) return Identity();
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

Vec3 Rotate(Quat q, Vec3 v) { return q * v; }

Quat Inverse(Quat q) { return glm::inverse(q); }

Quat LookRotation(Vec3 forward, Vec3 up) {
  const float flen = glm::length(forward);
  if (!(flen > 1e-12f)) return Identity();
  const Vec3 f = forward / flen;
  if (up == kVecUp) {
    // The usual case (every fish, every frame): the cross with +y written
    // out, the same numbers without the general products and up's length.
    const float rlen = std::sqrt(f.z * f.z + f.x * f.x);
    if (!(rlen > 1e-6f)) return Quat(kVecForward, f);
    const Vec3 r = Vec3(f.z, 0, -f.x) / rlen;
    return glm::normalize(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
  }

  Vec3 r = glm::cross(up, f);
  const float rlen = glm::length(r);
  const float ulen = glm::length(up);
  if (!(rlen > 1e-6f * ulen) || !(ulen > 0.0f)) {
    // No usable up: any roll about f is as good as another, so take the one
    // that turns +z onto f by the shortest arc.
    return Quat(kVecForward, f);
  }
  r /= rlen;
  const Vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat Slerp(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle <= 0.0f) return to;
  return Slerp(from, to, maxDegrees / angle);
}

float Angle(Quat a, Quat b) {
  // The vector part of the relative turn keeps its precision for small
  // angles, where acos(dot) would round to 0.
  const Quat d = glm::normalize(glm::conjugate(a) * b);
  const float s = glm::length(Vec3(d.x, d.y, d.z));
  return static_cast<float>(2.0 * std::atan2(s, std::fabs(d.w)) * kRadToDeg);
}

Vec3 Forward(Quat q) { return q * kVecForward; }
Vec3 Right(Quat q) { return q * kVecRight; }
Vec3 Up(Quat q) { return q * kVecUp; }

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
  // translate * rotate * scale, written out: the rotation's columns scaled,
  // the position as the last column.
  Mat4 m = glm::mat4_cast(rotation);
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = glm::vec4(position, 1.0f);
  return m;
}

float Clamp01(float t) {
  if (!(t > 0.0f)) return 0.0f;
  if (t > 1.0f) return 1.0f;
  return t;
}

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}

float Repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  float r = t - std::floor(t / length) * length;
  if (r < 0.0f) r = 0.0f;
  if (r >= length) r = 0.0f;
  return r;
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  const float diff = target - current;
  if (std::fabs(diff) <= maxDelta) return target;
  return current + (diff > 0.0f ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 diff = target - current;
  const float dist = glm::length(diff);
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + diff / dist * maxDelta;
}

}  // namespace trawl
