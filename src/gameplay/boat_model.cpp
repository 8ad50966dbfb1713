/*
 * Stateless steering arithmetic and contact rules. Step ties the steering together: it filters the
 * input at the banks, moves along the present heading and then eases the yaw, so equal arguments
 * give equal poses. Tags become contacts, and contacts become a degree of harm.
 */
#include "gameplay/boat_model.h"

#include <cmath>

#include "platform/space.h"

namespace trawl::boat_model {

float DragInput(float deltaX, float screenWidth) {
  float input = screenWidth > 0 ? deltaX / screenWidth : 0;
  // A drag over 0.6 of the screen gives 30, which is past 25, so the input is held at 0.5.
  if (input * 50 > 25) input = kMaxInput;
  if (input * 50 < -25) input = -kMaxInput;
  return input;
}

float BankedInput(float x, float input, float turn) {
  // Zero input makes the goal yaw 0, so past a bank the boat straightens out instead of keeping
  // its heading.
  if ((x > kRightLimit && turn > 0) || (x < kLeftLimit && turn < 0)) return 0;
  return input;
}

// Full input of 0.5 aims at 25 degrees; from yaw 0 the first tick reaches 6.25.
float NextYaw(float yaw, float input) { return LerpAngle(yaw, input * 2 * kMaxYaw, kYawEasing); }

glm::vec2 Heading(float yaw) {
  const float rad = glm::radians(yaw);
  return {std::sin(rad), std::cos(rad)};
}

Pose Step(Pose pose, float input, float turn, float groundSpeed, float dt) {
  const float u = BankedInput(pose.position.x, input, turn);
  pose.position += Heading(pose.yaw) * groundSpeed * dt;
  pose.yaw = NextYaw(pose.yaw, u);
  return pose;
}

Contact ContactOf(std::string_view tag) {
  if (tag == "Finish") return Contact::Finish;
  if (tag == "Shark") return Contact::Shark;
  if (tag == "Kraken") return Contact::Kraken;
  if (tag == "Obstacle") return Contact::Obstacle;
  if (tag == "Rock") return Contact::Rock;
  if (tag == "BigRock") return Contact::BigRock;
  return Contact::None;
}

Harm HarmOf(Contact contact) {
  switch (contact) {
    case Contact::Shark: return Harm::Fish;
    case Contact::Obstacle:
    case Contact::Rock: return Harm::Health;
    case Contact::Kraken:
    case Contact::BigRock: return Harm::Sinking;
    case Contact::None:
    case Contact::Finish: return Harm::None;
  }
  return Harm::None;
}

}  // namespace trawl::boat_model
