// Particle emitters: spawn, move, age and draw short-lived sprites.
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"

SUNRISE_DEFINE_TYPE(ParticleSystem, Renderer,
                    .Field("duration", &ParticleSystem::duration)
                        .Field("loop", &ParticleSystem::loop)
                        .Field("playOnAwake", &ParticleSystem::playOnAwake)
                        .Field("rateOverTime", &ParticleSystem::rateOverTime)
                        .Field("burstCount", &ParticleSystem::burstCount)
                        .Field("maxParticles", &ParticleSystem::maxParticles)
                        .Field("shapeRadius", &ParticleSystem::shapeRadius)
                        .Field("startLifetime", &ParticleSystem::startLifetime)
                        .Field("lifetimeVariation", &ParticleSystem::lifetimeVariation)
                        .Field("startSpeed", &ParticleSystem::startSpeed)
                        .Field("speedVariation", &ParticleSystem::speedVariation)
                        .Field("spreadAngle", &ParticleSystem::spreadAngle)
                        .Field("startSize", &ParticleSystem::startSize)
                        .Field("endSize", &ParticleSystem::endSize)
                        .Field("startRotationRange", &ParticleSystem::startRotationRange)
                        .Field("angularVelocity", &ParticleSystem::angularVelocity)
                        .Field("gravityModifier", &ParticleSystem::gravityModifier)
                        .Field("drag", &ParticleSystem::drag)
                        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
                        .Field("sprite", &ParticleSystem::sprite)
                        .Field("additive", &ParticleSystem::additive)
                        .Field("worldSpace", &ParticleSystem::worldSpace)
                        .Field("randomSeed", &ParticleSystem::randomSeed)
                        .Method("Play", &ParticleSystem::Play)
                        .Method("Stop", &ParticleSystem::Stop)
                        .Method("Clear", &ParticleSystem::Clear))

float ParticleSystem::Random01() {
    // splitmix64: small, fast and the same on every platform.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return float(z >> 40) / float(1ull << 24);
}

void ParticleSystem::Awake() { rng_ = uint64_t(uint32_t(randomSeed)) * 0x2545F4914F6CDD1Dull + 1; }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // A hidden effect shows nothing when it comes back.
    playing_ = false;
    Clear();
}

void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0;
    emitAccumulator_ = 0;
    burstDone_ = false;
}

void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    Vector2 origin = worldSpace ? transform().position().xy() : Vector2{};
    Vector3 up3 = worldSpace ? transform().up() : Vector3{0, 1, 0};
    float baseAngle = Mathf::Atan2(up3.y, up3.x) * kRad2Deg;
    // World-space particles follow the emitter's scale at birth (a big explosion is a
    // scaled copy of the small one); local-space ones get it from the placement when drawn.
    Vector3 ls = transform().lossyScale();
    float scale = worldSpace ? (std::fabs(ls.x) + std::fabs(ls.y)) * 0.5f : 1.0f;
    for (int i = 0; i < count && int(particles_.size()) < std::max(0, maxParticles); ++i) {
        Particle p;
        float angle = (baseAngle + (Random01() - 0.5f) * spreadAngle) * kDeg2Rad;
        Vector2 dir{Mathf::Cos(angle), Mathf::Sin(angle)};
        float speed = startSpeed * (1 - speedVariation * Random01()) * scale;
        float offset = shapeRadius > 0 ? shapeRadius * std::sqrt(Random01()) * scale : 0;
        float offAngle = Random01() * 2 * kPi;
        p.position = origin + Vector2{Mathf::Cos(offAngle), Mathf::Sin(offAngle)} * offset;
        p.velocity = dir * speed;
        p.age = 0;
        p.lifetime = std::max(0.01f, startLifetime * (1 - lifetimeVariation * Random01()));
        p.rotation = (Random01() - 0.5f) * startRotationRange;
        p.sizeScale = scale;
        particles_.push_back(p);
    }
}

void ParticleSystem::Tick(float dt) {
    if (dt <= 0) return;
    Vector2 gravity = World::HasCurrent() ? World::Current().project().gravity : Vector2{0, -9.81f};
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * (gravityModifier * dt);
        if (drag > 0) p.velocity = p.velocity * std::max(0.f, 1 - drag * dt);
        p.position += p.velocity * dt;
        p.rotation += angularVelocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_) return;
    if (!burstDone_) {
        burstDone_ = true;
        if (burstCount > 0) Emit(burstCount);
    }
    float cycle = std::max(0.01f, duration);
    float remaining = dt;
    while (remaining > 0 && playing_) {
        float step = std::min(remaining, cycle - cycleTime_);
        emitAccumulator_ += rateOverTime * step;
        int n = int(emitAccumulator_);
        if (n > 0) {
            Emit(n);
            emitAccumulator_ -= float(n);
        }
        cycleTime_ += step;
        remaining -= step;
        if (cycleTime_ >= cycle - 1e-6f) {
            if (!loop) {
                playing_ = false;
                break;
            }
            cycleTime_ = 0;
            if (burstCount > 0) Emit(burstCount);
        }
    }
}

Color ParticleSystem::ColorAt(float t) const {
    const auto& k = colorOverLifetime;
    if (k.empty()) return Color::White();
    if (k.size() == 1) return k[0];
    float x = Mathf::Clamp01(t) * float(k.size() - 1);
    size_t i = std::min(size_t(x), k.size() - 2);
    return Lerp(k[i], k[i + 1], x - float(i));
}

void ParticleSystem::Render(Painter& painter) {
    if (particles_.empty()) return;
    const Sprite& s = sprite ? *sprite : *Sprites::SoftDot();
    Affine2D parent = worldSpace ? Affine2D{} : Affine2D::FromTransform(transform());
    painter.SetBlendMode(additive ? BlendMode::Additive : BlendMode::Alpha);
    Vector2 natural = s.size();
    float aspect = natural.y > 0 ? natural.x / natural.y : 1;
    // One raster for the whole of their lives: the one of the largest particle there can be.
    float largest = 0;
    for (const auto& p : particles_)
        largest = std::max(largest, std::max(startSize, endSize) * p.sizeScale);
    painter.SetRasterPlacement(parent * Affine2D::TRS({}, 0, {largest * aspect, largest}) *
                               Affine2D::FromRect({-0.5f, -0.5f, 1, 1}));
    for (const auto& p : particles_) {
        float t = p.age / p.lifetime;
        float size = Mathf::LerpUnclamped(startSize, endSize, t) * p.sizeScale;
        if (size <= 0) continue;
        Color c = ColorAt(t) * materialColor;
        if (c.a <= 0) continue;
        Affine2D m = parent * Affine2D::TRS(p.position, p.rotation, {size * aspect, size}) *
                     Affine2D::FromRect({-0.5f, -0.5f, 1, 1});
        painter.Quad(&s, m, c);
    }
    painter.SetRasterPlacement(std::nullopt);
    painter.SetBlendMode(BlendMode::Alpha);
}
