/*
 * Emits, ages and moves particles, with the motion put off. Simulate ages the live particles and
 * drops the dead through AgeParticles, then spawns through Emit. The frame's time and gravity go
 * into m_Steps, and ApplySteps replays them when the particles are read or the list is full.
 * m_Particles, m_Ages and m_Lifetimes share one index and must change together. A particle's
 * firstUnappliedStep is an index into m_Steps, so the steps may be cleared only once the particles
 * have taken them or are gone.
 */
#include "engine/anim/ParticleSystem.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleSystem::Describe(Fields<ParticleSystem>& f)
{
    f.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("loop", &ParticleSystem::loop)
        .Field("duration", &ParticleSystem::duration)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("burstTime", &ParticleSystem::burstTime)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("simulationSpace", &ParticleSystem::simulationSpace);
}

void ParticleSystem::Awake() { Validate(); }

// Runs in Awake only: values set from code later are not checked.
void ParticleSystem::Validate()
{
    const std::string& who = GetSceneObject().Name();
    auto fix = [&](const char* field, auto& value, auto safe, bool bad) {
        if (!bad) return;
        EngineErrorF("ParticleSystem on \"{}\": {} {} is out of range; using {}", who, field, value, safe);
        value = safe;
    };
    // NaN compares false with both limits, so it needs the isfinite test.
    auto badFloat = [](float v, float lo, float hi) { return !std::isfinite(v) || v < lo || v > hi; };
    // The lower limit bounds the cycle loop in Simulate, which takes one duration off at each
    // turn.
    fix("duration", duration, 5.0f, badFloat(duration, 0.001f, 1e6f));
    fix("maxParticles", maxParticles, 1000, maxParticles < 0 || maxParticles > MAX_PARTICLES_LIMIT);
    fix("burstCount", burstCount, 0, burstCount < 0 || burstCount > MAX_PARTICLES_LIMIT);
    fix("burstTime", burstTime, 0.0f, badFloat(burstTime, 0.0f, 1e6f));
    fix("rateOverTime", rateOverTime, 0.0f, badFloat(rateOverTime, 0.0f, 1e6f));
    fix("startLifetime", startLifetime, 5.0f, badFloat(startLifetime, 0.0f, 1e6f));
    fix("startSpeed", startSpeed, 5.0f, badFloat(startSpeed, -1e6f, 1e6f));
    fix("startSize", startSize, 1.0f, badFloat(startSize, 0.0f, 1e6f));
    fix("gravityModifier", gravityModifier, 0.0f, badFloat(gravityModifier, -1e4f, 1e4f));
    fix("shapeAngle", shapeAngle, 25.0f, badFloat(shapeAngle, 0.0f, 180.0f));
    fix("shapeRadius", shapeRadius, 1.0f, badFloat(shapeRadius, 0.0f, 1e6f));
}

void ParticleSystem::OnEnable()
{
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable()
{
    Stop();
    Clear();
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

// Particles left from before a Stop stay and go on ageing beside the new cycle's.
void ParticleSystem::Play()
{
    if (m_Playing) return;
    m_Playing = true;
    m_Emitting = true;
    m_BurstDone = false;
    m_CycleTime = 0;
    m_RateCarry = 0;
}

void ParticleSystem::Stop()
{
    m_Playing = false;
    m_Emitting = false;
}

void ParticleSystem::Clear()
{
    m_Particles.clear();
    m_Ages.clear();
    m_Lifetimes.clear();
    m_FirstAlive = 0;
    m_Steps.clear();
}

// What does not fit is lost, not owed: with maxParticles 1000 and 990 alive, a count of 30 spawns
// 10. A negative count spawns nothing.
void ParticleSystem::Emit(int count)
{
    int room = std::max(0, maxParticles - static_cast<int>(ParticleCount()));
    int n = std::min(count, room);
    for (int i = 0; i < n; ++i) SpawnOne();
}

namespace {
// Uniform over the sphere, since equal slices of z have equal area. s is the circle's radius at
// that height: z = 0.6 gives 0.8.
Vec3 RandomDirection()
{
    float z = Random::Range(-1.0f, 1.0f);
    float phi = Random::Range(0.0f, 2.0f * PI);
    float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {s * std::cos(phi), s * std::sin(phi), z};
}

Color Lerp(const Color& a, const Color& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// The order and number of random draws here decide what a seed yields, so changing either changes
// seeded runs.
void ParticleSystem::SpawnOne()
{
    Vec3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    if (shape == EParticleShape::SPHERE) {
        dir = RandomDirection();
        // The cube root spreads the points evenly through the volume: a draw of 0.125 lands at
        // half the radius.
        pos = dir * (shapeRadius * std::cbrt(Random::Value()));
    } else {
        // Uniform over the disc; the further out, the more the direction tilts.
        float r = std::sqrt(Random::Value());
        float theta = Random::Range(0.0f, 2.0f * PI);
        Vec2 onDisc(std::cos(theta), std::sin(theta));
        pos = Vec3(onDisc * (r * shapeRadius), 0.0f);
        // At half the radius a shapeAngle of 25 tilts by 12.5 degrees; at the centre the particle
        // goes straight ahead.
        float tilt = shapeAngle * r * DEG2RAD;
        dir = Vec3(onDisc * std::sin(tilt), std::cos(tilt));
    }
    Particle p;
    p.velocity = dir * startSpeed;
    p.position = pos;
    if (simulationSpace == ESimulationSpace::WORLD) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(pos);
        p.velocity = t.TransformDirection(p.velocity);
    }
    p.size = startSize;
    p.color = startColor;
    p.age = 0;
    p.lifetime = startLifetime;
    // Born after the steps kept so far: it moves from the next frame's on.
    p.firstUnappliedStep = static_cast<uint32_t>(m_Steps.size());
    m_Particles.push_back(p);
    m_Ages.push_back(p.age);
    m_Lifetimes.push_back(p.lifetime);
}

void ParticleSystem::AgeParticles(float dt)
{
    if (m_Steps.size() >= MAX_KEPT_STEPS) ApplySteps();
    // The list never holds more than its bound: taken whole at once, not grown a frame at a time.
    if (m_Steps.capacity() == 0) m_Steps.reserve(MAX_KEPT_STEPS);
    Vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    // Turned into the object's frame so that it still points down in the world; kept with the step
    // because the object may turn before the next read.
    if (simulationSpace == ESimulationSpace::LOCAL && gravityModifier != 0)
        gravity = glm::inverse(GetTransform().Rotation()) * gravity;
    m_Steps.push_back({dt, gravity});
    m_StepStartColor = startColor;
    m_StepEndColor = endColor;
    const size_t n = m_Ages.size();
    float* ages = m_Ages.data();
    const float* lifetimes = m_Lifetimes.data();
    unsigned died = 0;
    for (size_t i = m_FirstAlive; i < n; ++i) {
        ages[i] += dt;
        died |= static_cast<unsigned>(ages[i] >= lifetimes[i]);
    }
    if (died) DropTheDead();
    if (ParticleCount() == 0) Clear();
}

void ParticleSystem::DropTheDead()
{
    const size_t n = m_Ages.size();
    while (m_FirstAlive < n && m_Ages[m_FirstAlive] >= m_Lifetimes[m_FirstAlive]) ++m_FirstAlive;
    unsigned more = 0;
    for (size_t i = m_FirstAlive; i < n; ++i) more |= static_cast<unsigned>(m_Ages[i] >= m_Lifetimes[i]);
    // The front is let go of once it holds as many as are alive: a particle is moved once
    // for each that died before it, as erasing each would.
    if (!more) {
        // With 10 slots, 5 dead at the front are erased, while 4 are left for later.
        if (m_FirstAlive * 2 >= n) DropFront();
        return;
    }
    // Died out of order (lifetimes changed on the way): the living keep their order.
    DropFront();
    // Compacts all three lists alike; each particle carries its firstUnappliedStep along, so the
    // kept steps still fit it.
    size_t kept = 0;
    for (size_t i = 0, live = m_Ages.size(); i < live; ++i) {
        if (m_Ages[i] >= m_Lifetimes[i]) continue;
        if (kept != i) {
            m_Particles[kept] = m_Particles[i];
            m_Ages[kept] = m_Ages[i];
            m_Lifetimes[kept] = m_Lifetimes[i];
        }
        ++kept;
    }
    m_Particles.resize(kept);
    m_Ages.resize(kept);
    m_Lifetimes.resize(kept);
}

void ParticleSystem::DropFront() const
{
    if (m_FirstAlive == 0) return;
    const auto front = static_cast<std::ptrdiff_t>(m_FirstAlive);
    m_Particles.erase(m_Particles.begin(), m_Particles.begin() + front);
    m_Ages.erase(m_Ages.begin(), m_Ages.begin() + front);
    m_Lifetimes.erase(m_Lifetimes.begin(), m_Lifetimes.begin() + front);
    m_FirstAlive = 0;
}

void ParticleSystem::ApplySteps() const
{
    DropFront();
    const auto steps = static_cast<uint32_t>(m_Steps.size());
    for (size_t k = 0; k < m_Particles.size(); ++k) {
        Particle& p = m_Particles[k];
        p.age = m_Ages[k];
        // A particle spawned since the last step has none to take and keeps its start colour.
        if (p.firstUnappliedStep < steps) {
            for (uint32_t i = p.firstUnappliedStep; i < steps; ++i) {
                const Step& s = m_Steps[i];
                // Velocity first, then position: from rest, a 0.1 s step at gravity -9.81 gives a
                // velocity of -0.981 and a move of -0.0981. Swapping the lines changes the paths
                // wherever gravity acts.
                p.velocity += s.gravity * s.dt;
                p.position += p.velocity * s.dt;
            }
            // Every particle that took a step was aged by the last one, with its colours.
            p.color = Lerp(m_StepStartColor, m_StepEndColor,
                           p.lifetime > 0 ? std::min(1.0f, p.age / p.lifetime) : 1.0f);
        }
        // The list is emptied below, so the next step kept will have index 0.
        p.firstUnappliedStep = 0;
    }
    m_Steps.clear();
}

void ParticleSystem::Simulate(float dt)
{
    if (!std::isfinite(dt) || dt <= 0) return;
    if (ParticleCount() == 0 && !m_Emitting) {
        m_Playing = false;
        return;
    }
    // Ageing comes before spawning, so new particles start at age 0 and are not charged for this
    // frame.
    if (ParticleCount() > 0) AgeParticles(dt);

    if (m_Emitting) {
        m_CycleTime += dt;
        // Example: 10 a second at a dt of 0.25 owes 2.5, spawns 2 and carries 0.5; the next such
        // frame owes 3 and spawns 3.
        m_RateCarry += rateOverTime * dt;
        int fromRate = static_cast<int>(m_RateCarry);
        m_RateCarry -= static_cast<float>(fromRate);
        Emit(fromRate);
        // A long frame may cross the burst and the end of more than one short cycle.
        while (m_Emitting) {
            if (!m_BurstDone && m_CycleTime >= burstTime && burstTime < duration) {
                m_BurstDone = true;
                Emit(burstCount);
            }
            if (m_CycleTime < duration) break;
            if (loop) {
                // The overshoot is kept. With a duration of 1, a burstTime of 0.5, the burst still
                // due and 2.6 on the clock, the loop bursts at 2.6, 1.6 and 0.6, then breaks.
                m_CycleTime -= duration;
                m_BurstDone = false;
            } else {
                m_Emitting = false;
                m_CycleTime = duration;
            }
        }
    }
    // Ends a one-shot in the same frame in which its last particle dies.
    if (m_Playing && !m_Emitting && ParticleCount() == 0) m_Playing = false;
}

// The particle must be one of this system's, since its position is read in the simulation space
// set now.
Vec3 ParticleSystem::WorldPosition(const Particle& p) const
{
    if (simulationSpace == ESimulationSpace::WORLD) return p.position;
    return GetTransform().TransformPoint(p.position);
}

}  // namespace engine
