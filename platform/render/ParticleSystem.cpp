/*
 * Keeps a list of live particles in world space and turns them into quads on request. Awake seeds
 * the random stream before Play can lead to any spawning. Simulate then moves and ages the
 * particles, removes the dead and spawns new ones through Spawn, which Emit also uses. ColorAt and
 * SizeAt derive the look from age when AppendQuads builds the geometry.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"

namespace kx {

KX_REGISTER_CLASS(ParticleSystem);

namespace {
// Holds raw pointers without owning them, so each OnEnable needs its OnDisable before the system
// is destroyed.
std::vector<ParticleSystem*>& Enabled() {
    static std::vector<ParticleSystem*> systems;
    return systems;
}
}  // namespace

void ParticleSystem::Awake() {
    // Each system its own stream, so effects never shift the game's random numbers.
    rng_ = serial() * 0x9E3779B97F4A7C15ull + 1;
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    Enabled().push_back(this);
}
void ParticleSystem::OnDisable() {
    std::erase(Enabled(), this);
}
const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return Enabled();
}

// Calling this while already playing does not restart the cycle.
void ParticleSystem::Play() {
    if (!playing_) time_ = 0.0f;
    playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    pending_ = 0.0f;
    if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn();
}

// A xorshift step; a state of zero would stay zero for good. The top 24 bits fit a float exactly,
// giving 0 up to but not including 1.
float ParticleSystem::Random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    return float(rng_ >> 40) / float(1 << 24);
}

void ParticleSystem::Spawn() {
    // At the limit the particle is dropped, not queued; a negative maxParticles counts as 0.
    if (int(particles_.size()) >= std::max(0, maxParticles)) return;
    const Transform* t = transform();
    // A direction inside the cone around forward, uniform over the cap.
    const float cosMax = std::cos(Math::Deg2Rad * Math::Clamp(coneAngle, 0.0f, 180.0f));
    // Equal steps in z cut equal areas from a sphere, hence the even spread. At coneAngle 90,
    // cosMax is 0 and a draw of 0.5 gives z = 0.5, 60 degrees off forward.
    const float z = 1.0f - Random01() * (1.0f - cosMax);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float a = 2.0f * Math::Pi * Random01();
    const Vec3 local{r * std::cos(a), r * std::sin(a), z};
    Particle p;
    p.position = t->position();
    if (shapeBox != Vec3(0.0f)) {
        const float bx = Random01() - 0.5f, by = Random01() - 0.5f, bz = Random01() - 0.5f;
        p.position += t->rotation() * (Vec3(bx, by, bz) * shapeBox);
    }
    p.velocity = t->rotation() * local * startSpeed;
    // Stays above zero because ColorAt and SizeAt divide by it.
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f) return;
    const Vec3 gravity = Vec3(0, -9.81f, 0) * gravityModifier;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removal comes before emission, so the freed places count towards maxParticles in this same
    // step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    float emitTime = dt;
    // The last step emits only for the time left: at 4.9 of 5 seconds, a dt of 0.25 emits for 0.1.
    if (!looping && time_ + dt >= duration) {
        emitTime = std::max(0.0f, duration - time_);
        playing_ = false;
    }
    time_ += dt;
    if (looping && duration > 0.0f) time_ = std::fmod(time_, duration);
    if (!emissionEnabled) return;
    // At 10 per second, a dt of 0.25 adds 2.5: two spawn and 0.5 waits for the next step.
    pending_ += emissionRate * emitTime;
    while (pending_ >= 1.0f) {
        pending_ -= 1.0f;
        Spawn();
    }
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    const float t = Math::Clamp01(p.age / p.lifetime);
    return startColor + (endColor - startColor) * t;
}

// A start size of 0.5 with endSize 2 gives 0.75 at half life.
float ParticleSystem::SizeAt(const Particle& p) const {
    const float t = Math::Clamp01(p.age / p.lifetime);
    return p.size * Math::LerpUnclamped(1.0f, endSize, t);
}

void ParticleSystem::AppendQuads(Mesh& out, const Vec3& right, const Vec3& up) const {
    for (const Particle& p : particles_) {
        const float h = SizeAt(p) * 0.5f;
        const Color c = ColorAt(p);
        const uint32_t base = uint32_t(out.vertices.size());
        const Vec3 r = right * h;
        // For a streak, size 0.5 at 10 m/s with velocityStretch 0.1 gives a half length of 0.25 +
        // 0.5, so 1.5 m in all.
        Vec3 u = up * h;
        if (velocityStretch > 0.0f && glm::length(p.velocity) > 1e-4f)  // a streak along the motion
            u = glm::normalize(p.velocity) * (h + glm::length(p.velocity) * velocityStretch * 0.5f);
        const Vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u,
                                 p.position - r + u};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            out.vertices.push_back(corners[i]);
            out.normals.push_back(-glm::cross(right, up));
            out.uv.push_back(uvs[i]);
            out.colors.push_back(c);
        }
        for (uint32_t i : {0u, 3u, 2u, 0u, 2u, 1u}) out.triangles.push_back(base + i);
    }
}

}  // namespace kx
