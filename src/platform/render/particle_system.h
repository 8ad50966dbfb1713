#pragma once
// A particle emitter: bursts and a steady rate over a (looping) duration,
// each particle with its own lifetime, speed, size, colour and spin drawn
// from ranges, shaped by the emitter's shape, pulled by gravity and drag, and
// sized and tinted over its life by a few keys. Everything is content (field
// tables), so an effect is a plain template.
//
// The simulation runs in the frame tick on the scaled clock (or the real one)
// and hands its particles to the ParticleRenderer on the same object, which
// carries the look (sprite, blending, layer); one is added when the object
// has none. Random numbers come from a stream of the emitter's own, seeded
// from the engine's random source when the emitter starts (or from `seed`),
// so a seeded run is identical and effects never disturb the game's draws.
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/field_table.h"
#include "platform/render/particle_renderer.h"
#include "platform/render_data.h"
#include "platform/space.h"

namespace trawl {

// A value drawn for each particle between min and max. Content writes a plain
// number for a constant or [min, max].
struct FloatRange {
  float min = 0, max = 0;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}  // NOLINT: a number is a constant range
  FloatRange(float a, float b) : min(a), max(b) {}
  bool operator==(const FloatRange&) const = default;
};

template <>
struct FieldTraits<FloatRange> {
  static std::string Name() { return "range"; }
  static void Load(FloatRange& v, const Json& j, LoadContext& ctx, const std::string& ptr);
  static void Clone(FloatRange& d, const FloatRange& s, CloneContext&) { d = s; }
  static OrderedJson Print(const FloatRange& v);
};

enum class ParticleShape : uint8_t { Point, Sphere, Hemisphere, Cone, Circle };
template <>
struct EnumNames<ParticleShape> {
  static constexpr const char* names[] = {"Point", "Sphere", "Hemisphere", "Cone", "Circle"};
};

enum class SimulationSpace : uint8_t { Local, World };
template <>
struct EnumNames<SimulationSpace> {
  static constexpr const char* names[] = {"Local", "World"};
};

// `count` particles at `time` seconds into each cycle, repeated `cycles`
// times `interval` seconds apart.
struct ParticleBurst {
  float time = 0;
  FloatRange count{10};
  int cycles = 1;
  float interval = 0.1f;
  static void Fields(FieldTable<ParticleBurst>& t);
};

// A colour (alpha included) at a point of a particle's life (0 born, 1 gone).
struct ColorKey {
  float time = 0;
  Color color;
  static void Fields(FieldTable<ColorKey>& t);
};

class ParticleSystem : public Component {
 public:
  // Emission.
  float duration = 1;           // seconds a cycle lasts
  bool looping = false;
  bool playOnEnable = true;
  float startDelay = 0;         // seconds before the first cycle
  float rateOverTime = 0;       // particles a second
  std::vector<ParticleBurst> bursts;
  int maxParticles = 200;
  bool useUnscaledTime = false;
  int seed = 0;                 // 0: drawn from the engine's random source at each Play

  // Shape: cones open along the emitter's up axis (+y), circles lie flat in x-z.
  ParticleShape shape = ParticleShape::Cone;
  float radius = 0;
  float angle = 25;             // cone half-angle, degrees
  bool emitFromShell = false;   // on the surface / edge rather than inside

  // Each particle, at birth.
  FloatRange startLifetime{1};
  FloatRange startSpeed{2};
  Vec3 baseVelocity{0};         // added to every particle's start velocity (emitter space)
  FloatRange startSize{0.3f};
  FloatRange startRotation{0};  // degrees, about the view axis
  FloatRange spin{0};           // degrees a second
  Color startColor;
  std::vector<Color> startColors;  // when given, each particle takes one of these at random

  // Over its life.
  float gravity = 0;            // multiples of 9.81 down (world -y)
  float drag = 0;               // per second: speed falls by e^-drag each second
  std::vector<glm::vec2> sizeOverLife;  // [life 0..1, factor] keys; none: constant
  std::vector<ColorKey> colorOverLife;  // multiplies the start colour; none: constant
  SimulationSpace simulationSpace = SimulationSpace::Local;

  void Play();                       // restart from the beginning of the first cycle
  void Stop(bool clear = false);     // no new particles; live ones finish unless cleared
  void Clear();
  void Emit(int count);              // now, whatever the emission settings
  // Advances by `dt` seconds: what the frame tick does.
  void Simulate(float dt);

  bool isEmitting() const { return emitting_; }
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return static_cast<float>(playTime_); }
  ParticleRenderer* renderer();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void Tick() override;

  static void Fields(FieldTable<ParticleSystem>& t);

 private:
  struct Particle {
    Vec3 position;
    float age;
    Vec3 velocity;
    float lifetime;
    float size;
    float rotation;
    float spin;
    Color color;
  };
  struct Frame {
    Vec3 originFrom, originTo;  // emitter origin at the window's start and end (world space)
    Quat rotation;
    Vec3 scale;
    Vec3 gravity;               // in the simulation space
    float dragFactor;           // per second, for Advance
  };

  Frame MakeFrame(float dt) const;
  void Advance(Particle& p, float dt, const Frame& f) const;
  void EmitCycleWindow(double cycleStart, double from, double to, double frameFrom, double frameTo, const Frame& f);
  void Spawn(float preAge, float along, const Frame& f);
  void WriteRenderer();
  uint64_t NextRaw();
  float Unit();
  float Draw(const FloatRange& r);

  std::vector<Particle> particles_;
  Ref<ParticleRenderer> renderer_;
  bool emitting_ = false;
  double playTime_ = 0;
  double rateCarry_ = 0;       // fractional particles owed by the rate
  Vec3 lastOrigin_{0};
  bool haveLastOrigin_ = false;
  uint64_t rng_ = 0;
};

}  // namespace trawl
