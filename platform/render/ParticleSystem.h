#pragma once
// Particles simulated on the CPU in the animation phase of the frame and drawn as camera-facing
// quads. The renderer only reads them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kx {

struct Particle {
    Vec3 position{0.0f};  // world
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
};

class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;        // seconds of emission per cycle
    float emissionRate = 10.0f;   // particles per second while playing
    bool emissionEnabled = true;  // off: no new particles by rate, the live ones finish
    float startLifetime = 2.0f;   // seconds
    float startSpeed = 3.0f;      // metres per second along the cone
    float startSize = 0.5f;       // metres
    float endSize = 1.0f;         // size at the end of life as a share of the start size
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};    // colour over life runs from startColor to this
    float coneAngle = 25.0f;       // degrees around the object's forward (+z)
    float gravityModifier = 0.0f;  // share of 9.81 m/s² pulling down
    int32_t maxParticles = 1000;
    Vec3 shapeBox{0.0f};  // metres along the object's axes: particles start anywhere in it; 0 a point
    float velocityStretch = 0.0f;  // seconds of travel a quad is drawn long along its motion (rain); 0 square
    std::string material;          // "" the default particle look (unlit, transparent)
    MaterialSlot resolved;         // the renderer's, not data

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void Stop(bool clear = false);  // no more emission; clear also drops the live particles
    void Emit(int count);
    void Clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // One step of dt scaled seconds: ages, moves, drops the dead, emits by rate.
    void Simulate(float dt);
    Color ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;
    // Appends a quad per particle facing the camera (right and up are the camera's world axes).
    void AppendQuads(Mesh& out, const Vec3& right, const Vec3& up) const;

    static const std::vector<ParticleSystem*>& All();  // the enabled ones

private:
    void Spawn();
    float Random01();
    std::vector<Particle> particles_;
    bool playing_ = false;
    float time_ = 0.0f;     // into the current cycle
    float pending_ = 0.0f;  // fractional particles owed by the rate
    uint64_t rng_ = 0;
};
KX_FIELDS(ParticleSystem, playOnAwake, looping, duration, emissionRate, emissionEnabled, startLifetime,
          startSpeed, startSize, endSize, startColor, endColor, coneAngle, gravityModifier, maxParticles,
          shapeBox, velocityStretch, material);

}  // namespace kx
