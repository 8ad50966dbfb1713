#pragma once
// How the boat answers its steering, as plain numbers: the drag-to-input
// rule, the turn of one physics tick, the banks, and what each tag the boat
// can touch does to it. The boat's controller drives by these and the bot
// forecasts with them, so the bot's forecast is the boat's course.
#include <string_view>

#include <glm/glm.hpp>

namespace trawl::boat_model {

inline constexpr float kPitch = -7.423f;
inline constexpr float kMaxYaw = 25;  // degrees either side at full input
inline constexpr float kRightLimit = 15;
inline constexpr float kLeftLimit = -14.5f;
inline constexpr float kYawEasing = 0.25f;  // share of the way to the goal yaw per physics tick
inline constexpr float kMaxInput = 0.5f;

// The steering input for a drag: the offset from where the drag began as a
// share of the screen width, so half a screen is a full turn.
float DragInput(float deltaX, float screenWidth);

// The input a physics tick may use at `x`: past a bank only steering back
// toward the middle is allowed. `turn` is the signed turn the input asks
// for this tick (input x speed x step x turn speed).
float BankedInput(float x, float input, float turn);

// The yaw after one physics tick steered by `input`: eased toward the goal
// along the short arc.
float NextYaw(float yaw, float input);

// Unit heading on the ground (x, z) for a yaw; yaw 0 is +z, +90 is +x.
glm::vec2 Heading(float yaw);

struct Pose {
  glm::vec2 position{0};  // world x, z
  float yaw = 0;          // degrees
};

// One physics tick: the boat moves along the heading it had when the tick
// began (the body's velocity is set before the turn), then turns.
// `groundSpeed` is in world units a second along the water.
Pose Step(Pose pose, float input, float turn, float groundSpeed, float dt);

// What touching a collider with this tag does to the boat.
enum class Contact {
  None,
  Finish,    // glides into the dock: the stage is won
  Shark,     // bites fish out of the net
  Kraken,    // sinks the boat two seconds later
  Obstacle,  // costs one health
  Rock,      // costs one health
  BigRock,   // sinks the boat at once
};
Contact ContactOf(std::string_view tag);

// How bad a contact is for the boat.
enum class Harm { None, Fish, Health, Sinking };
Harm HarmOf(Contact contact);

}  // namespace trawl::boat_model
