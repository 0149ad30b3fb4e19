#pragma once
// The small kit the game's sound effects are built from: a seeded noise source, a
// band-pass filter whose centre may move every sample, envelopes, and the finishing steps
// every clip goes through (peak level, click-free ends, 16-bit WAVE). Everything is a
// plain function of its inputs and seed, so the build writes the same bytes each time.

#include <cstdint>
#include <string>
#include <vector>

namespace sfxgen {

constexpr int SAMPLE_RATE = 44100;
constexpr double TWO_PI = 6.283185307179586;

using Signal = std::vector<double>;

inline size_t Frames(double seconds) { return static_cast<size_t>(seconds * SAMPLE_RATE + 0.5); }
inline double TimeOf(size_t i) { return static_cast<double>(i) / SAMPLE_RATE; }

// xorshift64*: its output is fixed by its definition, unlike the standard distributions.
class Noise {
public:
    explicit Noise(uint64_t seed) : m_State(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t Next();
    double Uniform();                  // [0, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    double White() { return 2.0 * Uniform() - 1.0; }  // [-1, 1)

private:
    uint64_t m_State;
};

// Constant-peak band-pass biquad; Set may be called every sample for sweeps.
class BandPass {
public:
    void Set(double centreHz, double q);
    double Process(double x);

private:
    double m_B0 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    double m_X1 = 0, m_X2 = 0, m_Y1 = 0, m_Y2 = 0;
};

// One-pole filters, for taking the edge off noise or the rumble out of it.
class OnePole {
public:
    void SetLowPass(double cutoffHz);
    double LowPass(double x);
    double HighPass(double x) { return x - LowPass(x); }

private:
    double m_A = 1, m_Y = 0;
};

// Linear rise over attack seconds, then exponential decay with time constant tau.
double AttackDecay(double t, double attack, double tau);
// Smooth hump: rises over rise seconds with a raised cosine, falls over fall seconds.
double Hump(double t, double rise, double fall);
// Exponential sweep from f0 to f1 over duration seconds (held after).
double ExpSweep(double t, double f0, double f1, double duration);

// Scales the signal so that its peak sits at peakDb below full scale.
void Normalise(Signal& s, double peakDb);
// Raised-cosine fades so the clip starts and ends at silence.
void FadeEnds(Signal& s, double fadeInSeconds, double fadeOutSeconds);
// 16-bit mono WAVE, written to a temporary file and renamed into place, so that a reader
// (or a second build writing the same file) never sees half a file.
bool WriteWav(const std::string& path, const Signal& s, std::string& error);

}  // namespace sfxgen
