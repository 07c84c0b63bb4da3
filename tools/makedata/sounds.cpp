// SPDX-License-Identifier: MIT
// sounds.cpp -- the three sound effects, synthesised: beach arrival, ship's horn, use blip
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "makedata.h"
#include "maths.h"
#include "writers.h"

namespace {

constexpr int sampleRate = 44100;
constexpr double peak = 0.7;  // headroom below full scale, as each sound plays twice in a row

using Samples = std::vector<double>;

Samples silence(double seconds) {
    return Samples(static_cast<size_t>(std::lround(seconds * sampleRate)), 0.0);
}

// The noise of the surf: a fixed-seed generator, so the same source makes the same bytes.
struct Noise {
    uint32_t state = 0x2545f491u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 2147483647.5 - 1.0;
    }
};

// Attack and release in seconds around a body that lasts the rest of the span.
double envelope(double t, double length, double attack, double release) {
    if (t < 0 || t > length) return 0;
    if (t < attack) return std::sin(0.5 * pi * t / attack);
    if (t > length - release) return std::sin(0.5 * pi * (length - t) / release);
    return 1;
}

// A struck bell: inharmonic partials that die away, the higher ones sooner.
void addChime(Samples &out, double start, double frequency, double gain) {
    constexpr double partials[][3] = {
        {1.0, 1.0, 3.2}, {2.76, 0.45, 5.5}, {5.40, 0.25, 7.0}, {8.93, 0.12, 10.0}};
    const size_t first = static_cast<size_t>(start * sampleRate);
    for (size_t i = first; i < out.size(); ++i) {
        const double t = static_cast<double>(i - first) / sampleRate;
        double v = 0;
        for (const auto &p : partials)
            v += p[1] * std::exp(-p[2] * t) * std::sin(2 * pi * frequency * p[0] * t);
        out[i] += gain * v * std::min(1.0, t / 0.002);
    }
}

// Scales to the common peak and fades both ends to zero, so the repeat joins without a click.
void finish(Samples &s) {
    double high = 0;
    for (const double v : s) high = std::max(high, std::fabs(v));
    const size_t fade = sampleRate / 200;
    for (size_t i = 0; i < s.size(); ++i) {
        double gain = high > 0 ? peak / high : 0;
        if (i < fade) gain *= static_cast<double>(i) / fade;
        if (s.size() - 1 - i < fade) gain *= static_cast<double>(s.size() - 1 - i) / fade;
        s[i] *= gain;
    }
}

// A wave rolls in and draws back, and a bright three-note chime rings over it.
Samples beachArrival() {
    Samples s = silence(1.6);
    Noise noise;
    double low = 0, lower = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Two one-pole low-passes turn the hiss into a soft roar; the swell opens it up.
        const double swell = std::pow(std::sin(pi * std::min(t / 1.5, 1.0)), 2);
        const double k = 0.02 + 0.10 * swell;
        low += k * (noise.next() - low);
        lower += k * (low - lower);
        s[i] = 1.6 * swell * (lower + 0.35 * (low - lower));
    }
    addChime(s, 0.05, 1046.5, 0.22);  // C6
    addChime(s, 0.20, 1318.5, 0.20);  // E6
    addChime(s, 0.35, 1568.0, 0.20);  // G6
    finish(s);
    return s;
}

// A ship's horn: two low reedy tones a fifth apart that swell, hold and fade.
Samples shipHorn() {
    Samples s = silence(1.7);
    const double length = 1.65;
    double phaseA = 0, phaseB = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // The pitch settles from a little flat, as air pressure builds in the horn.
        const double bend = 1.0 - 0.04 * std::exp(-t / 0.08);
        const double wobble = 1.0 + 0.003 * std::sin(2 * pi * 5.5 * t);
        phaseA += 2 * pi * 110.0 * bend * wobble / sampleRate;
        phaseB += 2 * pi * 164.8 * bend * wobble / sampleRate;
        double v = 0;
        for (int h = 1; h <= 12; ++h) {
            const double weight = 1.0 / (h * (1.0 + 0.15 * h));
            v += weight * (std::sin(h * phaseA) + 0.7 * std::sin(h * phaseB));
        }
        s[i] = envelope(t, length, 0.12, 0.45) * v;
    }
    finish(s);
    return s;
}

// The use verb: a short rising blip with a soft click at its start.
Samples useBlip() {
    Samples s = silence(0.11);
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double frequency = 900 + 900 * std::min(t / 0.05, 1.0);
        phase += 2 * pi * frequency / sampleRate;
        const double decay = std::exp(-t / 0.026) * std::min(1.0, t / 0.003);
        const double click = std::exp(-t / 0.002) * std::sin(2 * pi * 3000 * t);
        s[i] = decay * (std::sin(phase) + 0.25 * std::sin(2 * phase)) + 0.4 * click;
    }
    finish(s);
    return s;
}

}  // namespace

void makeSounds(const std::string &dir) {
    writeWav(dir + "/aani4.wav", beachArrival(), sampleRate);
    writeWav(dir + "/aani2.wav", shipHorn(), sampleRate);
    writeWav(dir + "/aani5.wav", useBlip(), sampleRate);
}
