// Particle effects: emitters that spawn short-lived sprites (smoke, sparks, explosions,
// hit flashes). Simulated in scaled time after the frame's routines; deterministic for a
// given seed.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/graphics.h"

class ParticleSystem : public Renderer {
    SUNRISE_TYPE(ParticleSystem)
  public:
    // Emission.
    float duration = 1;  // length of one cycle, seconds
    bool loop = true;
    bool playOnAwake = true;
    float rateOverTime = 10;  // particles per second while playing
    int32_t burstCount = 0;   // particles emitted at once at the start of each cycle
    int32_t maxParticles = 200;
    float shapeRadius = 0;  // particles start in a disc of this radius
    // Each particle.
    float startLifetime = 1;
    float lifetimeVariation = 0;  // 0..1: lifetime drawn from [l * (1 - v), l]
    float startSpeed = 2;
    float speedVariation = 0;  // 0..1: speed drawn from [s * (1 - v), s]
    float spreadAngle = 360;   // degrees, centred on the object's up direction
    float startSize = 0.3f;
    float endSize = 0.3f;
    float startRotationRange = 0;  // degrees: initial rotation drawn from [-r/2, r/2]
    float angularVelocity = 0;     // degrees per second
    float gravityModifier = 0;     // times the project gravity
    float drag = 0;                // fraction of speed lost per second
    // Colour over life: 2 or 3 keys spread evenly from birth to death (one key: constant).
    std::vector<Color> colorOverLifetime{Color::White(), Color{1, 1, 1, 0}};
    SpriteRef sprite;        // empty: a soft round dot
    bool additive = false;   // sparks and flashes glow when added
    bool worldSpace = true;  // particles stay where they were emitted
    int32_t randomSeed = 1;

    void Play();
    // Stops emitting; living particles play out.
    void Stop();
    // Removes every living particle.
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Engine: advances the simulation (called after routines each frame).
    void Tick(float deltaTime);
    void Render(Painter& painter) override;

    struct Particle {
        Vector2 position, velocity;
        float age, lifetime, rotation, sizeScale;
    };
    const std::vector<Particle>& particles() const { return particles_; }

  private:
    float Random01();
    Color ColorAt(float t) const;

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitAccumulator_ = 0;
    bool burstDone_ = false;
    uint64_t rng_ = 0;
};
