#pragma once
// A particle effect's state: an emitter that spawns particles and the live particles it
// simulates headless in game time; the renderer draws them from Particles().
//
// A cycle lasts `duration` seconds; in it the emitter spawns burstCount particles at once at
// burstTime, and rateOverTime particles a second throughout. A looping system starts a new
// cycle when one ends; a one-shot system stops emitting, and stops playing once its last
// particle has died. Stop() ends the emission but lets the live particles live out their
// lifetime; Clear() removes them. Deactivating the object stops and clears the system;
// activating it plays again when playOnAwake is set.
//
// Particles start on the emitter's shape moving outwards at startSpeed: CONE emits from a
// disc of shapeRadius across the object's forward (+z) axis, tilting up to shapeAngle degrees
// away from it towards the rim; SPHERE emits from inside a ball of shapeRadius, straight
// outwards. They keep startSize, fade from startColor to endColor over their lifetime, and
// fall with gravity (0, −9.81, 0) × gravityModifier. In LOCAL simulation space positions are
// in the object's local frame and move with it; in WORLD space they are world positions
// and stay behind when the object moves. No more than maxParticles are alive at once.
// Spawning draws from engine::Random, so a seeded run is repeatable.
//
// Every frame ages the particles, lets the old ones die and spawns the new, but their motion
// and colour are brought up to date only when something reads them (Particles(), which the
// renderer calls every drawn frame), from the frame steps kept since the last read: the same
// steps in the same order, so the numbers are those of moving them every frame. A headless
// run, which draws nothing, then pays for the ageing alone, and a system with nothing alive
// and nothing to emit costs nothing.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class EParticleShape { CONE = 0, SPHERE = 1 };
enum class ESimulationSpace { LOCAL = 0, WORLD = 1 };

template <>
struct EnumNames<EParticleShape> {
    static std::vector<std::string> Get() { return {"CONE", "SPHERE"}; }
};
template <>
struct EnumNames<ESimulationSpace> {
    static std::vector<std::string> Get() { return {"LOCAL", "WORLD"}; }
};

struct Particle {
    Vec3 position{0.0f};  // in the simulation space
    Vec3 velocity{0.0f};  // units a second, in the simulation space
    float size = 1.0f;
    Color color;
    float age = 0;        // seconds since it was spawned
    float lifetime = 1;
    // The first of the system's kept frame steps this particle has not yet moved by.
    uint32_t firstUnappliedStep = 0;
};

class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5.0f;
    int maxParticles = 1000;
    // Emission.
    int burstCount = 0;
    float burstTime = 0.0f;
    float rateOverTime = 10.0f;
    // Each particle.
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    float gravityModifier = 0.0f;
    // Shape and space.
    EParticleShape shape = EParticleShape::CONE;
    float shapeAngle = 25.0f;
    float shapeRadius = 1.0f;
    ESimulationSpace simulationSpace = ESimulationSpace::LOCAL;

    // Above this a content value is taken for a typo.
    static constexpr int MAX_PARTICLES_LIMIT = 100000;

    static void Describe(Fields<ParticleSystem>& f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Starts a new cycle; does nothing while already playing.
    void Play();
    void Stop();
    void Clear();
    // Spawns count particles now (as far as maxParticles allows), playing or not.
    void Emit(int count);
    // Advances the simulation by dt seconds; Update calls it with the frame's game time.
    void Simulate(float dt);

    bool IsPlaying() const { return m_Playing; }
    bool IsEmitting() const { return m_Emitting; }
    // Playing, or with particles still alive.
    bool IsAlive() const { return m_Playing || ParticleCount() > 0; }
    // Seconds into the current cycle.
    float CycleTime() const { return m_CycleTime; }

    // The live particles, moved and coloured up to the last frame.
    const std::vector<Particle>& Particles() const
    {
        if (!m_Steps.empty() || m_FirstAlive > 0) ApplySteps();
        return m_Particles;
    }
    size_t ParticleCount() const { return m_Particles.size() - m_FirstAlive; }
    // A particle's position in world space, whatever the simulation space.
    Vec3 WorldPosition(const Particle& p) const;

    // Steps kept before they are applied even though nothing read the particles: the memory
    // a system keeps stays bounded, and so does the work a read may find waiting.
    static constexpr size_t MAX_KEPT_STEPS = 256;

private:
    // A frame's step of motion: its time and the gravity of that frame in the simulation space.
    struct Step {
        float dt;
        Vec3 gravity;
    };

    void Validate();
    void SpawnOne();
    void AgeParticles(float dt);
    void DropTheDead();
    // Forgets the dead kept at the front.
    void DropFront() const;
    // Drops the dead at the front, and moves, colours and ages every particle by the steps it
    // has not yet taken.
    void ApplySteps() const;

    // Motion, colour and age lag behind until the next read: they are filled in lazily.
    mutable std::vector<Particle> m_Particles;
    // Each particle's age and lifetime, by index, apart from the rest: the one thing every
    // frame touches, in a loop that runs over plain numbers.
    mutable std::vector<float> m_Ages;
    mutable std::vector<float> m_Lifetimes;
    // The particles before this index have died. The oldest usually die first, and moving
    // the front on keeps a frame from shifting every particle after them.
    mutable size_t m_FirstAlive = 0;
    mutable std::vector<Step> m_Steps;
    // The colours the last ageing step faded between.
    Color m_StepStartColor{1, 1, 1, 1};
    Color m_StepEndColor{1, 1, 1, 1};
    bool m_Playing = false;
    bool m_Emitting = false;
    bool m_BurstDone = false;
    float m_CycleTime = 0;
    float m_RateCarry = 0;  // fraction of a particle owed by the rate
};

}  // namespace engine
