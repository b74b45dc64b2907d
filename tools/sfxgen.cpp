// Sound generator: synthesises every sound effect and the wind music loop of the game as
// 16-bit mono WAV files, deterministically (same bytes on every run), and loudness-matches
// them so no clip clips or drowns the others.
//
//   sfxgen OUTDIR          writes OUTDIR/<name>.wav for every clip and prints its figures
//   sfxgen --list          prints the clip names
//
// Only plain C++: our own oscillators, filters and noise generator, no audio library.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586476925286766559;

using Buffer = std::vector<double>;

int Samples(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }

// Small deterministic noise source (xorshift32), independent of the standard library's
// generators so the output never changes with the toolchain.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double Next() {  // uniform in [-1, 1)
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    uint32_t state_;
};

// RBJ biquad; coefficients may be changed per sample for sweeping filters.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Process(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    void SetBandPass(double freq, double q) {
        double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0 = alpha / a0;
        b1 = 0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    void SetLowPass(double freq, double q) {
        double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        double c = std::cos(w);
        b0 = (1 - c) / 2 / a0;
        b1 = (1 - c) / a0;
        b2 = b0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
};

// Attack then exponential decay; `tau` is the decay time constant.
double Pluck(double t, double attack, double tau) {
    if (t < 0) return 0;
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return a * std::exp(-std::max(0.0, t - attack) / tau);
}

// Smooth 0..1..0 window over [0, length].
double Hann(double t, double length) {
    if (t < 0 || t > length) return 0;
    return 0.5 - 0.5 * std::cos(kTwoPi * t / length);
}

// A sine whose frequency follows `freq(t)`; phase is integrated so sweeps stay smooth.
void AddSweep(Buffer& out, double start, double length, const std::function<double(double)>& freq,
              const std::function<double(double)>& env,
              std::initializer_list<double> harmonics = {1.0}) {
    int first = Samples(start), n = Samples(length);
    double phase = 0;
    for (int i = 0; i < n && first + i < static_cast<int>(out.size()); ++i) {
        double t = static_cast<double>(i) / kRate;
        double s = 0;
        int h = 1;
        for (double amp : harmonics) s += amp * std::sin(phase * h++);
        out[first + i] += env(t) * s;
        phase += kTwoPi * freq(t) / kRate;
    }
}

// A struck bell or chime: partials (ratio, amplitude) decaying faster the higher they are.
void AddBell(Buffer& out, double start, double freq, double amp, double tau,
             const std::vector<std::pair<double, double>>& partials) {
    int first = Samples(start);
    for (size_t i = first; i < out.size(); ++i) {
        double t = static_cast<double>(i - first) / kRate;
        double s = 0;
        for (auto [ratio, a] : partials) {
            // Partials past the top of the band would fold back as harsh off-key tones.
            if (freq * ratio > 0.45 * kRate) continue;
            s += a * std::sin(kTwoPi * freq * ratio * t) * Pluck(t, 0.002, tau / std::sqrt(ratio));
        }
        out[i] += amp * s;
    }
}

// Filtered noise burst with envelope `env`.
void AddNoise(Buffer& out, double start, double length, uint32_t seed, double freq, double q,
              bool lowPass, const std::function<double(double)>& env) {
    Noise noise(seed);
    Biquad f;
    if (lowPass)
        f.SetLowPass(freq, q);
    else
        f.SetBandPass(freq, q);
    int first = Samples(start), n = Samples(length);
    for (int i = 0; i < n && first + i < static_cast<int>(out.size()); ++i)
        out[first + i] += env(static_cast<double>(i) / kRate) * f.Process(noise.Next());
}

// A few milliseconds of fade at both ends so no clip starts or stops with a click.
void FadeEnds(Buffer& b, double inSeconds = 0.002, double outSeconds = 0.01) {
    int in = std::min<int>(Samples(inSeconds), b.size()),
        out = std::min<int>(Samples(outSeconds), b.size());
    for (int i = 0; i < in; ++i) b[i] *= static_cast<double>(i) / in;
    for (int i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<double>(i) / out;
}

// --- Loudness (ITU-R BS.1770 K-weighting) ---

Buffer KWeighted(const Buffer& in) {
    // Filter design for any sample rate (pre-filter shelf, then the RLB high-pass).
    Biquad shelf, hp;
    {
        double f0 = 1681.974450955533, g = 3.999843853973347, q = 0.7071752369554196;
        double k = std::tan(kTwoPi / 2 * f0 / kRate), vh = std::pow(10.0, g / 20);
        double vb = std::pow(vh, 0.4996667741545416), a0 = 1 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2 * (k * k - 1) / a0;
        shelf.a2 = (1 - k / q + k * k) / a0;
    }
    {
        double f0 = 38.13547087602444, q = 0.5003270373238773;
        double k = std::tan(kTwoPi / 2 * f0 / kRate), a0 = 1 + k / q + k * k;
        hp.b0 = 1;
        hp.b1 = -2;
        hp.b2 = 1;
        hp.a1 = 2 * (k * k - 1) / a0;
        hp.a2 = (1 - k / q + k * k) / a0;
    }
    Buffer out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = hp.Process(shelf.Process(in[i]));
    return out;
}

double Lufs(double meanSquare) { return -0.691 + 10 * std::log10(std::max(meanSquare, 1e-12)); }

// Loudest 400 ms window (momentary loudness); a clip shorter than the window is measured
// over the window with silence after it, as a player hears it on its own.
double MomentaryMax(const Buffer& b) {
    Buffer k = KWeighted(b);
    int w = Samples(0.4);
    if (static_cast<int>(k.size()) < w) k.resize(w, 0.0);
    double sum = 0, best = 0;
    for (int i = 0; i < static_cast<int>(k.size()); ++i) {
        sum += k[i] * k[i];
        if (i >= w) sum -= k[i - w] * k[i - w];
        if (i >= w - 1) best = std::max(best, sum / w);
    }
    return Lufs(best);
}

// A loop is heard continuously: its loudness is the mean over the whole loop, measured on
// the loop repeated so the filters see it as a player does.
double LoopLoudness(const Buffer& b) {
    Buffer twice(b);
    twice.insert(twice.end(), b.begin(), b.end());
    Buffer k = KWeighted(twice);
    double sum = 0;
    for (size_t i = b.size(); i < k.size(); ++i) sum += k[i] * k[i];
    return Lufs(sum / b.size());
}

double PeakDb(const Buffer& b) {
    double p = 0;
    for (double s : b) p = std::max(p, std::abs(s));
    return 20 * std::log10(std::max(p, 1e-12));
}

// --- The clips ---

struct Clip {
    const char* name;
    bool loop;
    double targetLufs;
    std::function<Buffer()> make;
};

Buffer Bounce(double from, double to, double length, double tau) {
    Buffer b(Samples(length));
    AddSweep(
        b, 0, length, [=](double t) { return to + (from - to) * std::exp(-t / 0.03); },
        [=](double t) { return Pluck(t, 0.003, tau); }, {1.0, 0.22, 0.05});
    // A low, round body under the pitch blip so the bounce feels soft rather than thin.
    AddSweep(
        b, 0, length, [](double t) { return 150 - 40 * std::min(1.0, t / 0.05); },
        [](double t) { return 0.6 * Pluck(t, 0.002, 0.025); });
    FadeEnds(b);
    return b;
}

Buffer MakeBounce1() { return Bounce(250, 560, 0.34, 0.1); }
Buffer MakeBounceHalf() { return Bounce(360, 640, 0.26, 0.07); }

Buffer MakeNoBounce() {
    Buffer b(Samples(0.22));
    AddSweep(
        b, 0, 0.22, [](double t) { return 95 + 70 * std::exp(-t / 0.02); },
        [](double t) { return Pluck(t, 0.002, 0.065); }, {1.0, 0.15});
    AddNoise(b, 0, 0.08, 11, 500, 0.7, true, [](double t) { return 0.5 * Pluck(t, 0.001, 0.008); });
    FadeEnds(b);
    return b;
}

Buffer MakeCollide() {
    Buffer b(Samples(0.3));
    // Two damped modes like a knock on stone, plus a short tick of contact noise.
    AddSweep(
        b, 0, 0.3, [](double) { return 210; }, [](double t) { return Pluck(t, 0.001, 0.07); });
    AddSweep(
        b, 0, 0.3, [](double) { return 486; },
        [](double t) { return 0.45 * Pluck(t, 0.001, 0.035); });
    AddNoise(b, 0, 0.05, 23, 1800, 1.5, false,
             [](double t) { return 1.2 * Pluck(t, 0.0005, 0.004); });
    FadeEnds(b, 0.0005);
    return b;
}

Buffer MakeButton() {
    Buffer b(Samples(0.11));
    AddSweep(
        b, 0, 0.11, [](double t) { return 700 + 600 * std::exp(-t / 0.012); },
        [](double t) { return Pluck(t, 0.001, 0.022); }, {1.0, 0.2});
    FadeEnds(b, 0.001);
    return b;
}

Buffer MakeFall() {
    const double len = 1.0;
    Buffer b(Samples(len));
    // A falling whistle: an exponential glide from 1500 Hz down to 300 Hz with a light vibrato.
    AddSweep(
        b, 0, len,
        [](double t) {
            return 1500 * std::pow(0.2, t / 0.95) * (1 + 0.015 * std::sin(kTwoPi * 6 * t));
        },
        [len](double t) { return std::min(1.0, t / 0.03) * std::min(1.0, (len - t) / 0.3); },
        {1.0, 0.08});
    AddNoise(b, 0, len, 37, 1200, 2.0, false, [len](double t) {
        return 0.04 * std::min(1.0, t / 0.05) * std::min(1.0, (len - t) / 0.3);
    });
    FadeEnds(b);
    return b;
}

const std::vector<std::pair<double, double>> kBright = {
    {1, 1.0}, {2, 0.35}, {3, 0.12}, {4.2, 0.05}};
const std::vector<std::pair<double, double>> kChime = {
    {1, 1.0}, {2.0, 0.4}, {3.01, 0.2}, {4.17, 0.1}, {5.43, 0.05}};

Buffer MakeClear() {
    Buffer b(Samples(1.5));
    // A rising major arpeggio ending on a held octave.
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int i = 0; i < 4; ++i)
        AddBell(b, 0.09 * i, notes[i], i == 3 ? 0.8 : 0.6, i == 3 ? 0.5 : 0.25, kBright);
    AddBell(b, 0.36, 1568.0, 0.35, 0.45, kBright);
    AddBell(b, 0.36, 1318.5, 0.3, 0.45, kBright);
    FadeEnds(b);
    return b;
}

Buffer MakeFail() {
    Buffer b(Samples(1.3));
    // Three sliding-down notes, the last one held with a slow vibrato; soft triangle tone.
    struct Note {
        double start, length, freq;
    };
    const Note notes[] = {{0.0, 0.26, 329.6}, {0.26, 0.26, 311.1}, {0.52, 0.75, 293.7}};
    for (const Note& n : notes) {
        bool last = &n == &notes[2];
        AddSweep(
            b, n.start, n.length,
            [&](double t) {
                return n.freq * (last ? (1 - 0.04 * std::min(1.0, t / 0.6)) *
                                            (1 + 0.012 * std::sin(kTwoPi * 5 * t))
                                      : 1.0);
            },
            [&](double t) {
                return std::min(1.0, t / 0.03) *
                       std::min(1.0, (n.length - t) / (last ? 0.35 : 0.06));
            },
            {1.0, 0.0, -1.0 / 9, 0.0, 1.0 / 25});
    }
    FadeEnds(b);
    return b;
}

Buffer MakeCandle() {
    Buffer b(Samples(1.1));
    // The soft "fwup" of the flame catching, then a small chime.
    AddNoise(b, 0, 0.08, 41, 2600, 1.0, false, [](double t) { return 0.25 * Hann(t, 0.08); });
    AddBell(b, 0.03, 1760.0, 0.7, 0.35, kChime);
    AddBell(b, 0.11, 2637.0, 0.35, 0.3, kChime);
    FadeEnds(b);
    return b;
}

Buffer MakeSpring() {
    Buffer b(Samples(0.7));
    // A boing: the pitch wobbles fast around a slowly rising centre and settles.
    AddSweep(
        b, 0, 0.7,
        [](double t) {
            return 230 * (1 + 0.7 * t) + 110 * std::sin(kTwoPi * 13 * t) * std::exp(-t / 0.2);
        },
        [](double t) { return Pluck(t, 0.004, 0.2); }, {1.0, 0.3, 0.12});
    FadeEnds(b);
    return b;
}

Buffer MakeCannonSet() {
    Buffer b(Samples(0.35));
    // The ball rolling in, a padded thunk, then the latch clicking shut.
    AddNoise(b, 0, 0.06, 53, 900, 1.2, false, [](double t) { return 0.3 * Hann(t, 0.06); });
    AddSweep(
        b, 0.04, 0.3, [](double t) { return 70 + 50 * std::exp(-t / 0.03); },
        [](double t) { return Pluck(t, 0.002, 0.06); }, {1.0, 0.2});
    AddSweep(
        b, 0.11, 0.2, [](double) { return 1900; },
        [](double t) { return 0.35 * Pluck(t, 0.002, 0.012); });
    AddSweep(
        b, 0.11, 0.2, [](double) { return 2870; },
        [](double t) { return 0.2 * Pluck(t, 0.002, 0.008); });
    FadeEnds(b);
    return b;
}

Buffer MakeCannonShoot() {
    Buffer b(Samples(0.8));
    // A deep, round boom with a dark puff of air; nothing sharp on top.
    AddSweep(
        b, 0, 0.8, [](double t) { return 42 + 60 * std::exp(-t / 0.08); },
        [](double t) { return Pluck(t, 0.003, 0.22); }, {1.0, 0.3, 0.1});
    AddNoise(b, 0, 0.8, 67, 380, 0.7, true, [](double t) { return 1.4 * Pluck(t, 0.004, 0.12); });
    FadeEnds(b);
    return b;
}

// Runs `sample(i, phase)` over three periods of a loop and keeps the last: every filter
// has settled into the periodic state, so the file joins its end to its start seamlessly.
Buffer MakeLoop(double seconds, const std::function<double(int, double)>& sample) {
    int n = Samples(seconds);
    Buffer out(n);
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < n; ++i) {
            double v = sample(i, static_cast<double>(i) / n);
            if (pass == 2) out[i] = v;
        }
    return out;
}

// Noise that repeats exactly with the loop.
Buffer PeriodicNoise(int n, uint32_t seed) {
    Noise noise(seed);
    Buffer b(n);
    for (double& s : b) s = noise.Next();
    return b;
}

Buffer MakeWindmill() {
    const double seconds = 1.2;
    Buffer noise = PeriodicNoise(Samples(seconds), 71);
    Biquad f, soft;
    soft.SetLowPass(2200, 0.7);  // keeps the air soft, without hiss on top
    // Four blade passes per loop: each a swell of air with its pitch rising and falling.
    return MakeLoop(seconds, [&](int i, double phase) {
        double pass = 0.5 - 0.5 * std::cos(kTwoPi * 4 * phase);
        f.SetBandPass(480 + 520 * pass, 1.3);
        return (0.2 + 0.8 * pass * pass) * soft.Process(f.Process(noise[i]));
    });
}

// Frequencies rounded to whole cycles per loop so the pad repeats exactly.
double LoopFreq(double freq, double seconds) { return std::round(freq * seconds) / seconds; }

Buffer MakeWindBgm() {
    const double seconds = 8.0;
    int n = Samples(seconds);
    Buffer noiseA = PeriodicNoise(n, 83), noiseB = PeriodicNoise(n, 89);
    Biquad body, whistle, whistle2;
    body.SetLowPass(420, 0.6);
    const double pad[] = {110.0, 164.81, 246.94, 329.63};  // A, E, B, E: open and calm
    return MakeLoop(seconds, [&](int i, double phase) {
        double t = phase * seconds;
        // Gusts: slow swells with periods of 8, 4 and 8/3 s, always dividing the loop.
        double gust =
            0.55 + 0.3 * std::sin(kTwoPi * phase) + 0.15 * std::sin(kTwoPi * 2 * phase + 1.3);
        double air = body.Process(noiseA[i]) * gust;
        whistle.SetBandPass(650 + 300 * std::sin(kTwoPi * 3 * phase + 0.4), 7);
        whistle2.SetBandPass(980 + 200 * std::sin(kTwoPi * 2 * phase + 2.1), 9);
        double sing =
            (whistle.Process(noiseB[i]) + 0.6 * whistle2.Process(noiseB[(i + n / 2) % n])) *
            (0.35 + 0.3 * std::sin(kTwoPi * phase + 2.5));
        double tone = 0;
        for (int k = 0; k < 4; ++k) {
            double f = LoopFreq(pad[k], seconds);
            double swell = 0.6 + 0.4 * std::sin(kTwoPi * phase + k * 1.57);
            tone += swell * std::sin(kTwoPi * f * t) / (k + 1.5);
        }
        return air + 2.0 * sing + 0.05 * tone;
    });
}

const std::vector<Clip>& Catalogue() {
    // Effects sit at about -14 LUFS (momentary); the loops lie below them so the wind
    // track stays in the background.
    static const std::vector<Clip> clips = {
        {"fall", false, -14, MakeFall},
        {"button", false, -17, MakeButton},
        {"collide", false, -14, MakeCollide},
        {"bounce1", false, -14, MakeBounce1},
        {"clear", false, -14, MakeClear},
        {"fail", false, -14, MakeFail},
        {"candle", false, -14, MakeCandle},
        {"bounceHalf", false, -15, MakeBounceHalf},
        {"noBounce", false, -14, MakeNoBounce},
        {"windmill", true, -18, MakeWindmill},
        {"spring", false, -14, MakeSpring},
        {"cannonSet", false, -14, MakeCannonSet},
        {"cannonShoot", false, -14, MakeCannonShoot},
        {"windBGM", true, -22, MakeWindBgm},
    };
    return clips;
}

constexpr double kPeakCeilingDb = -1.5;
constexpr double kMaxDrive = 2.0;

double Loudness(const Buffer& b, bool loop) { return loop ? LoopLoudness(b) : MomentaryMax(b); }

Buffer Scaled(const Buffer& b, double gain) {
    Buffer out(b);
    for (double& s : out) s *= gain;
    return out;
}

// Soft saturation that keeps the peak where it is: y = tanh(d x) / tanh(d).
Buffer Saturated(const Buffer& b, double drive) {
    Buffer out(b);
    double norm = std::tanh(drive);
    for (double& s : out) s = std::tanh(drive * s) / norm;
    return out;
}

// Brings a clip to its loudness target under the peak ceiling; returns the drive used. Short
// percussive clips reach the ceiling first; a gentle saturation (bounded, found by bisection)
// thickens them so they stand level with the longer effects instead of sounding faint.
double Normalise(Buffer& b, const Clip& c) {
    double ceiling = std::pow(10.0, kPeakCeilingDb / 20);
    Buffer unit = Scaled(b, 1.0 / std::pow(10.0, PeakDb(b) / 20));
    double atCeiling = Loudness(Scaled(unit, ceiling), c.loop);
    if (atCeiling >= c.targetLufs) {
        b = Scaled(unit, ceiling * std::pow(10.0, (c.targetLufs - atCeiling) / 20));
        return 0;
    }
    double lo = 1e-3, hi = kMaxDrive;
    if (Loudness(Scaled(Saturated(unit, hi), ceiling), c.loop) < c.targetLufs) lo = hi;
    for (int i = 0; i < 30 && lo < hi; ++i) {
        double mid = (lo + hi) / 2;
        if (Loudness(Scaled(Saturated(unit, mid), ceiling), c.loop) < c.targetLufs)
            lo = mid;
        else
            hi = mid;
    }
    b = Scaled(Saturated(unit, hi), ceiling);
    double loud = Loudness(b, c.loop);
    if (loud > c.targetLufs) b = Scaled(b, std::pow(10.0, (c.targetLufs - loud) / 20));
    return hi;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

std::vector<uint8_t> EncodeWav(const Buffer& b) {
    std::vector<uint8_t> out;
    uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
    for (char c : std::string("RIFF")) out.push_back(c);
    Put32(out, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) out.push_back(c);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    for (char c : std::string("data")) out.push_back(c);
    Put32(out, dataBytes);
    for (double s : b) {
        long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: sfxgen OUTDIR | --list\n");
        return 2;
    }
    if (std::string(argv[1]) == "--list") {
        for (const Clip& c : Catalogue()) std::printf("%s\n", c.name);
        return 0;
    }
    std::string dir = argv[1];
    std::printf("%-12s %8s %9s %9s %6s\n", "clip", "seconds", "LUFS", "peak dB", "drive");
    for (const Clip& c : Catalogue()) {
        Buffer b = c.make();
        double drive = Normalise(b, c);
        std::string path = dir + "/" + c.name + ".wav";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            std::fprintf(stderr, "sfxgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::vector<uint8_t> bytes = EncodeWav(b);
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = std::fclose(f) == 0 && ok;
        if (!ok) {
            std::fprintf(stderr, "sfxgen: failed writing %s\n", path.c_str());
            return 1;
        }
        std::printf("%-12s %8.3f %9.1f %9.1f %6.2f%s\n", c.name, b.size() / double(kRate),
                    Loudness(b, c.loop), PeakDb(b), drive, c.loop ? "  (loop)" : "");
    }
    return 0;
}
