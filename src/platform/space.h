#pragma once

// World space: left-handed, +y up, +x right, +z forward (the course runs
// along +z). Every angle the game sees is in degrees.
//
// The quaternion maths is GLM's unchanged: with +z forward and +y up, the
// ordinary rotation formulas already give the turns we want (yaw +90 points
// the nose at +x, pitch +90 points it down, roll +90 tips the top towards -x).
// Only the renderer has to care about GL's right-handed clip space.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace trawl {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kVecRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kVecUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kVecForward{0.0f, 0.0f, 1.0f};

Quat Identity();

// Euler angles (x pitch, y yaw, z roll) in degrees: roll first, then pitch,
// then yaw, each about the world axes (q = yaw * pitch * roll).
Quat Euler(Vec3 degrees);
Quat Euler(float x, float y, float z);

// Reads the angles back, each in [0, 360). Pitch comes out within 90 of 0
// (so 120 reads back as yaw and roll flipped by 180 and pitch 60). At pitch
// ±90 yaw and roll turn about the same axis; the whole turn goes to yaw.
Vec3 EulerAngles(Quat q);

// A zero axis gives the identity rather than NaNs.
Quat AngleAxis(float degrees, Vec3 axis);
Vec3 Rotate(Quat q, Vec3 v);
Quat Inverse(Quat q);

// Turns +z onto `forward` and +y as close to `up` as it can. A zero forward
// gives the identity; a forward along `up` (or a zero `up`) takes the
// smallest turn from +z.
Quat LookRotation(Vec3 forward, Vec3 up = kVecUp);

// Shortest path, t clamped to [0, 1], result normalised.
Quat Slerp(Quat a, Quat b, float t);
// Turns `from` towards `to` by at most maxDegrees, never past it.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Smallest angle between the two orientations, in [0, 180].
float Angle(Quat a, Quat b);

Vec3 Forward(Quat q);
Vec3 Right(Quat q);
Vec3 Up(Quat q);

// Translate * rotate * scale.
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

float Clamp01(float t);
// t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
// Wraps t into [0, length); 0 for a length that is not positive.
float Repeat(float t, float length);
// Signed shortest turn from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);
// Interpolates along the shorter arc, t clamped. The result is not wrapped
// (350 -> 10 passes through 360), so a tween of it stays continuous.
float LerpAngle(float a, float b, float t);
// Steps towards target by at most maxDelta, never past it (a negative
// maxDelta moves away).
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);

}  // namespace trawl
