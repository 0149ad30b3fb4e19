#include "tools/sfxgen/Recipes.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {
namespace {

double SmoothStep(double e0, double e1, double x)
{
    double u = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

// The trampoline's boing: a tone that springs up in pitch and settles, wobbling as the
// bed does, brighter at the moment of contact.
Signal Bound()
{
    Signal s(Frames(0.5));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = TimeOf(i);
        double glide = 160.0 + 170.0 * (1.0 - std::exp(-t / 0.04)) - 50.0 * SmoothStep(0.12, 0.5, t);
        double wobble = std::exp(-t / 0.35) * std::sin(TWO_PI * 14.0 * t);
        phase += TWO_PI * glide * (1.0 + 0.10 * wobble) / SAMPLE_RATE;
        double bright = std::exp(-t / 0.08);
        double tone = std::sin(phase) + 0.35 * bright * std::sin(2.0 * phase) + 0.12 * bright * std::sin(3.0 * phase);
        s[i] = tone * (1.0 + 0.25 * wobble) * AttackDecay(t, 0.004, 0.16);
    }
    return s;
}

// Leaving the start platform: air rushing past, a band of noise sweeping up and back down.
Signal FirstJump()
{
    Signal s(Frames(0.6));
    Noise noise(0x5EF1A57u);
    BandPass band;
    BandPass band2;
    OnePole body;
    body.SetLowPass(400.0);
    OnePole dull;
    dull.SetLowPass(3500.0);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = TimeOf(i);
        double centre = 350.0 + 1500.0 * Hump(t, 0.24, 0.36);
        band.Set(centre, 1.2);
        band2.Set(centre, 1.2);
        double n = noise.White();
        double air = band2.Process(band.Process(n)) + 0.2 * body.LowPass(n);
        s[i] = dull.LowPass(air) * Hump(t, 0.18, 0.42);
    }
    return s;
}

// One turn in the air: a short, high swish.
Signal Flip()
{
    Signal s(Frames(0.26));
    Noise noise(0xF11Bu);
    BandPass band;
    BandPass band2;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = TimeOf(i);
        double centre = ExpSweep(t, 1400.0, 4600.0, 0.26);
        band.Set(centre, 2.0);
        band2.Set(centre, 2.0);
        s[i] = band2.Process(band.Process(noise.White())) * Hump(t, 0.07, 0.19);
    }
    return s;
}

// A bad fall: a low body thump under a sharp crack and a brief crackle of small snaps.
Signal BreakNeck()
{
    Signal s(Frames(0.55));
    Noise noise(0xB0E5u);
    double phase = 0;
    OnePole thud;
    thud.SetLowPass(180.0);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = TimeOf(i);
        phase += TWO_PI * ExpSweep(t, 115.0, 42.0, 0.14) / SAMPLE_RATE;
        double body = std::sin(phase) * AttackDecay(t, 0.002, 0.10);
        double impact = thud.LowPass(noise.White()) * 3.0 * AttackDecay(t, 0.001, 0.02);
        s[i] = body + impact;
    }
    // The crack, then the snaps; high-passed so they sit above the thump.
    struct Snap {
        double at, length, gain, tau;
    };
    std::vector<Snap> snaps{{0.004, 0.012, 0.9, 0.0025}};
    for (int k = 0; k < 11; ++k)
        snaps.push_back({noise.Range(0.012, 0.13), noise.Range(0.001, 0.004), noise.Range(0.25, 0.65), 0.0008});
    for (const Snap& snap : snaps) {
        // Band-limited so the snaps crack like bone rather than tick like a digital click.
        BandPass band;
        band.Set(noise.Range(2200.0, 3800.0), 0.9);
        OnePole top;
        top.SetLowPass(7000.0);
        size_t from = Frames(snap.at);
        size_t n = Frames(snap.length + 4 * snap.tau);
        for (size_t j = 0; j < n && from + j < s.size(); ++j) {
            double t = TimeOf(j);
            double env = t < snap.length ? AttackDecay(t, 0.0003, snap.tau * 4) : AttackDecay(t, 0.0003, snap.tau);
            s[from + j] += 2.0 * snap.gain * top.LowPass(band.Process(noise.White())) * env;
        }
    }
    return s;
}

// A clean landing on the goal: two struck bell notes a fifth apart, the second a moment later.
Signal Landing()
{
    Signal s(Frames(0.9));
    struct Partial {
        double ratio, gain, tau;
    };
    const Partial partials[] = {{1.0, 1.0, 0.28}, {2.0, 0.30, 0.18}, {2.76, 0.22, 0.12}, {5.40, 0.08, 0.05}};
    struct Note {
        double at, freq, gain;
    };
    const Note notes[] = {{0.0, 1318.5, 1.0}, {0.07, 1975.5, 0.75}};
    for (size_t i = 0; i < s.size(); ++i) {
        double t = TimeOf(i);
        double v = 0;
        for (const Note& note : notes) {
            double tn = t - note.at;
            if (tn < 0) continue;
            for (const Partial& p : partials) {
                double f = note.freq * p.ratio;
                // A slightly detuned twin gives the shimmer of a real bell.
                double osc = std::sin(TWO_PI * f * tn) + 0.3 * std::sin(TWO_PI * f * 1.0025 * tn);
                v += note.gain * p.gain * osc * AttackDecay(tn, 0.003, p.tau);
            }
        }
        s[i] = v;
    }
    return s;
}

// The audience applauding a perfect landing: forty people clapping at their own pace,
// each clap a short burst of band-passed noise, the crowd swelling in and dying away.
Signal Clap()
{
    const double length = 1.8;
    Signal s(Frames(length));
    Noise noise(0xC1A9u);
    const int people = 40;
    for (int p = 0; p < people; ++p) {
        double period = noise.Range(0.20, 0.32);
        double tone = noise.Range(900.0, 2600.0);
        double loudness = noise.Range(0.5, 1.0);
        for (double at = noise.Range(0.0, period); at < length - 0.05; at += period + noise.Range(-0.02, 0.02)) {
            double crowd = SmoothStep(0.0, 0.15, at) * (1.0 - SmoothStep(0.9, length - 0.05, at));
            double gain = loudness * crowd * noise.Range(0.7, 1.0);
            if (gain <= 0.01) continue;
            BandPass band;
            band.Set(tone * noise.Range(0.9, 1.1), noise.Range(1.0, 2.0));
            OnePole top;
            top.SetLowPass(8000.0);
            double tau = noise.Range(0.003, 0.006);
            size_t from = Frames(at);
            size_t n = Frames(0.03);
            for (size_t j = 0; j < n && from + j < s.size(); ++j)
                s[from + j] += gain * top.LowPass(band.Process(noise.White())) * AttackDecay(TimeOf(j), 0.0005, tau);
        }
    }
    return s;
}

// The fever jump: a bright tone climbing more than two octaves.
Signal FeverJump()
{
    const double length = 0.7;
    Signal s(Frames(length));
    double a = 0, b = 0;
    OnePole soften;
    soften.SetLowPass(5000.0);
    for (size_t i = 0; i < s.size(); ++i) {
        double t = TimeOf(i);
        double f = ExpSweep(t, 260.0, 1560.0, 0.62);
        a += TWO_PI * f * 0.997 / SAMPLE_RATE;
        b += TWO_PI * f * 1.003 / SAMPLE_RATE;
        auto voice = [](double ph) { return std::sin(ph) + 0.5 * std::sin(2 * ph) + 0.25 * std::sin(3 * ph); };
        double env = std::min(1.0, t / 0.015) * (1.0 - SmoothStep(length - 0.14, length, t));
        s[i] = soften.LowPass(0.5 * (voice(a) + voice(b))) * env;
    }
    return s;
}

}  // namespace

const std::vector<Recipe>& Recipes()
{
    static const std::vector<Recipe> recipes{
        {"SEBound", Bound, -3.0, 0.003, 0.03},
        {"SEFirstJump", FirstJump, -3.0, 0.005, 0.03},
        {"SEFlip", Flip, -4.0, 0.005, 0.02},
        {"SEBreakNeck", BreakNeck, -1.5, 0.001, 0.04},
        {"SELanding", Landing, -4.0, 0.002, 0.06},
        {"SEClap", Clap, -1.5, 0.005, 0.08},
        {"SEFeverJump", FeverJump, -7.0, 0.005, 0.03},
    };
    return recipes;
}

Signal Render(const Recipe& recipe)
{
    Signal s = recipe.render();
    FadeEnds(s, recipe.fadeIn, recipe.fadeOut);
    Normalise(s, recipe.peakDb);
    return s;
}

}  // namespace sfxgen
