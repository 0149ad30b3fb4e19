/*
 * Generates, shapes and stores clips sample by sample: noise runs through the filters, the
 * envelopes scale it by time, and the finishing steps work on the whole signal before it is
 * written. Noise and filters carry state between calls, so samples must go through once each and
 * in order. The envelopes depend on their arguments alone.
 */
#include "tools/sfxgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace sfxgen {

// A zero state would stay zero forever, which is why the constructor replaces a zero seed. The
// multiplication scrambles the result and isn't stored.
uint64_t Noise::Next()
{
    m_State ^= m_State >> 12;
    m_State ^= m_State << 25;
    m_State ^= m_State >> 27;
    return m_State * 0x2545F4914F6CDD1Dull;
}

// Keeps the top 53 bits, which a double holds exactly, and divides by 2^53, so the result stays
// below 1.
double Noise::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

void BandPass::Set(double centreHz, double q)
{
    // The clamp, 20 to 19845 Hz, keeps w below pi, so alpha stays positive for a positive q. Only
    // coefficients change here; the history survives, which lets a sweep run on.
    double w = TWO_PI * std::clamp(centreHz, 20.0, SAMPLE_RATE * 0.45) / SAMPLE_RATE;
    double alpha = std::sin(w) / (2.0 * q);
    double a0 = 1.0 + alpha;
    m_B0 = alpha / a0;
    m_B2 = -alpha / a0;
    m_A1 = -2.0 * std::cos(w) / a0;
    m_A2 = (1.0 - alpha) / a0;
}

double BandPass::Process(double x)
{
    double y = m_B0 * x + m_B2 * m_X2 - m_A1 * m_Y1 - m_A2 * m_Y2;
    // Older values move first, or the previous sample would be lost.
    m_X2 = m_X1;
    m_X1 = x;
    m_Y2 = m_Y1;
    m_Y1 = y;
    return y;
}

void OnePole::SetLowPass(double cutoffHz) { m_A = 1.0 - std::exp(-TWO_PI * cutoffHz / SAMPLE_RATE); }

double OnePole::LowPass(double x)
{
    // Moves a fraction m_A towards the input. HighPass also calls this, so using both on one
    // sample advances the state twice.
    m_Y += m_A * (x - m_Y);
    return m_Y;
}

double AttackDecay(double t, double attack, double tau)
{
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    // Starts from 1 at t == attack: with attack 0.004 and tau 0.16, t = 0.164 gives about 0.37.
    return std::exp(-(t - attack) / tau);
}

double Hump(double t, double rise, double fall)
{
    // Both halves meet at 1 when t == rise, where the second divides by fall, so fall must be
    // above zero.
    if (t < 0 || t > rise + fall) return 0;
    if (t < rise) return 0.5 - 0.5 * std::cos(TWO_PI * 0.5 * t / rise);
    return 0.5 + 0.5 * std::cos(TWO_PI * 0.5 * (t - rise) / fall);
}

double ExpSweep(double t, double f0, double f1, double duration)
{
    double u = std::clamp(t / duration, 0.0, 1.0);
    // Equal times give equal ratios: halfway from 1400 to 4600 is about 2538, not 3000.
    return f0 * std::pow(f1 / f0, u);
}

void Normalise(Signal& s, double peakDb)
{
    double peak = 0;
    for (double x : s) peak = std::max(peak, std::abs(x));
    // A silent or empty signal has no peak to divide by and stays as it is.
    if (peak <= 0) return;
    double gain = std::pow(10.0, peakDb / 20.0) / peak;
    for (double& x : s) x *= gain;
}

void FadeEnds(Signal& s, double fadeInSeconds, double fadeOutSeconds)
{
    size_t n = s.size();
    // Capped at the clip's length to stay in bounds; on a short clip the two fades overlap and
    // multiply.
    size_t in = std::min(n, Frames(fadeInSeconds));
    size_t out = std::min(n, Frames(fadeOutSeconds));
    for (size_t i = 0; i < in; ++i) s[i] *= 0.5 - 0.5 * std::cos(TWO_PI * 0.5 * static_cast<double>(i) / in);
    for (size_t i = 0; i < out; ++i) s[n - 1 - i] *= 0.5 - 0.5 * std::cos(TWO_PI * 0.5 * static_cast<double>(i) / out);
}

namespace {
void Put16(std::ofstream& o, uint16_t v)
{
    char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    o.write(b, 2);
}
void Put32(std::ofstream& o, uint32_t v)
{
    char b[4];
    for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    o.write(b, 4);
}
}  // namespace

bool WriteWav(const std::string& path, const Signal& s, std::string& error)
{
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        if (!o) {
            error = "cannot write " + tmp;
            return false;
        }
        const uint32_t dataBytes = static_cast<uint32_t>(s.size() * 2);
        o.write("RIFF", 4);
        // Counts what follows this field: 36 header bytes plus the samples, so 22050 samples give
        // 44136.
        Put32(o, 36 + dataBytes);
        o.write("WAVEfmt ", 8);
        Put32(o, 16);
        Put16(o, 1);  // PCM
        Put16(o, 1);  // mono
        Put32(o, SAMPLE_RATE);
        Put32(o, SAMPLE_RATE * 2);
        Put16(o, 2);
        Put16(o, 16);
        o.write("data", 4);
        Put32(o, dataBytes);
        for (double x : s) {
            // Clamping first keeps loud samples from wrapping round in 16 bits.
            double v = std::round(std::clamp(x, -1.0, 1.0) * 32767.0);
            Put16(o, static_cast<uint16_t>(static_cast<int16_t>(v)));
        }
        if (!o) {
            error = "write error on " + tmp;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // Built before the removal, which overwrites ec.
        error = "cannot move " + tmp + " to " + path + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace sfxgen
