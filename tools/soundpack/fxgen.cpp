// fxgen: synthesises every sound effect of the pack from code.
//
// Usage: fxgen OUTDIR
// Writes one 32-bit float WAV per effect into OUTDIR at an arbitrary working
// level; pack.py then sets the final loudness and writes the 16-bit files.
//
// Reproducibility: all randomness comes from the small xorshift generator
// below with a fixed seed per sound, nothing reads the clock, and the build
// compiles this with -ffp-contract=off so no fused multiply-adds change the
// rounding.  Two runs give byte-identical output.
//
// Loops are built "cyclically": events are placed modulo the loop length and
// every filter is run over the loop several times so that its state at the
// start of the last pass equals its state at the end.  The last sample then
// leads into the first exactly as any sample leads into the next.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const double PI = 3.14159265358979323846;

using Buf = std::vector<double>;

// xorshift64* (Vigna): small, fast, and the same on every platform.
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed ? seed : 0x9E3779B97F4A7C15ull) {
    for (int i = 0; i < 8; ++i) next();
  }
  uint64_t next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 0x2545F4914F6CDD1Dull;
  }
  double uni() { return (double)(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0,1)
  double bip() { return 2.0 * uni() - 1.0; }                                    // [-1,1)
  // Approximately normal (Irwin-Hall of 4 uniforms, unit variance).
  double gauss() {
    double t = uni() + uni() + uni() + uni();
    return (t - 2.0) * 1.7320508075688772;
  }
  double range(double lo, double hi) { return lo + (hi - lo) * uni(); }
};

// RBJ cookbook biquad, transposed direct form II.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  enum Kind { LP, HP, BP, PEAK };
  static Biquad make(Kind k, double fs, double f, double q, double gain_db = 0) {
    Biquad b;
    double w = 2 * PI * f / fs, c = std::cos(w), s = std::sin(w), al = s / (2 * q);
    double a0 = 1;
    switch (k) {
      case LP:
        b.b0 = (1 - c) / 2;
        b.b1 = 1 - c;
        b.b2 = (1 - c) / 2;
        a0 = 1 + al;
        b.a1 = -2 * c;
        b.a2 = 1 - al;
        break;
      case HP:
        b.b0 = (1 + c) / 2;
        b.b1 = -(1 + c);
        b.b2 = (1 + c) / 2;
        a0 = 1 + al;
        b.a1 = -2 * c;
        b.a2 = 1 - al;
        break;
      case BP:
        b.b0 = al;
        b.b1 = 0;
        b.b2 = -al;
        a0 = 1 + al;
        b.a1 = -2 * c;
        b.a2 = 1 - al;
        break;
      case PEAK: {
        double A = std::pow(10.0, gain_db / 40);
        b.b0 = 1 + al * A;
        b.b1 = -2 * c;
        b.b2 = 1 - al * A;
        a0 = 1 + al / A;
        b.a1 = -2 * c;
        b.a2 = 1 - al / A;
        break;
      }
    }
    b.b0 /= a0;
    b.b1 /= a0;
    b.b2 /= a0;
    b.a1 /= a0;
    b.a2 /= a0;
    return b;
  }
  double run(double x) {
    double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// Filter a loop so that it stays seamless: earlier passes only settle the
// state, the last pass writes.
void cyclic(Buf& x, Biquad f, int passes = 3) {
  for (int p = 0; p < passes - 1; ++p)
    for (double v : x) f.run(v);
  for (double& v : x) v = f.run(v);
}

void linear(Buf& x, Biquad f) {
  for (double& v : x) v = f.run(v);
}

Buf filtered(const Buf& x, Biquad f, bool loop) {
  Buf y = x;
  if (loop)
    cyclic(y, f);
  else
    linear(y, f);
  return y;
}

void add(Buf& dst, const Buf& src, double g = 1.0) {
  for (size_t i = 0; i < dst.size() && i < src.size(); ++i) dst[i] += g * src[i];
}

// Add `v` at fractional position t of a loop of length N (linear split).
void put_cyclic(Buf& x, double t, double v) {
  long n = (long)x.size();
  double fl = std::floor(t);
  double fr = t - fl;
  long i = ((long)fl % n + n) % n;
  x[i] += v * (1 - fr);
  x[(i + 1) % n] += v * fr;
}

double peak(const Buf& x) {
  double p = 0;
  for (double v : x) p = std::max(p, std::fabs(v));
  return p;
}

void normalise(Buf& x, double to = 1.0) {
  double p = peak(x);
  if (p > 0)
    for (double& v : x) v *= to / p;
}

// Gentle saturation for the impacts: keeps their crest factor sensible so
// they can reach the common loudness without clipping.
void soft_clip(Buf& x, double drive) {
  normalise(x, 1.0);
  double k = std::tanh(drive);
  for (double& v : x) v = std::tanh(drive * v) / k;
}

void fade_out(Buf& x, double fs, double seconds) {
  long n = (long)x.size(), m = std::min(n, (long)(seconds * fs));
  for (long i = 0; i < m; ++i) {
    double g = 0.5 - 0.5 * std::cos(PI * (double)i / m);  // raised cosine
    x[n - 1 - i] *= g;
  }
}

// A smooth random function that repeats every `period` seconds: a short
// Fourier series with random phases and amplitudes falling as 1/k.
struct PeriodicWander {
  std::vector<double> amp, phase;
  std::vector<int> k;
  double period;
  PeriodicWander(Rng& r, double period_s, int kmin, int kmax, double depth) : period(period_s) {
    double norm = 0;
    for (int i = kmin; i <= kmax; ++i) norm += 1.0 / i;
    for (int i = kmin; i <= kmax; ++i) {
      k.push_back(i);
      amp.push_back(depth * r.range(0.5, 1.0) / (i * norm));
      phase.push_back(r.range(0, 2 * PI));
    }
  }
  double value(double t) const {
    double s = 0;
    for (size_t i = 0; i < k.size(); ++i)
      s += amp[i] * std::sin(2 * PI * k[i] * t / period + phase[i]);
    return s;
  }
  // Integral of value() over time; periodic because every term has whole cycles.
  double integral(double t) const {
    double s = 0;
    for (size_t i = 0; i < k.size(); ++i)
      s -= amp[i] * period / (2 * PI * k[i]) * std::cos(2 * PI * k[i] * t / period + phase[i]);
    return s;
  }
};

struct Sound {
  std::string name;
  int rate;
  Buf data;
};

void write_float_wav(const std::string& path, int rate, const Buf& x) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    std::exit(1);
  }
  uint32_t n = (uint32_t)x.size(), bytes = n * 4;
  // little-endian fields whatever the host byte order
  auto u32 = [&](uint32_t v) {
    unsigned char b[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                          (unsigned char)(v >> 24)};
    std::fwrite(b, 1, 4, f);
  };
  auto u16 = [&](uint16_t v) {
    unsigned char b[2] = {(unsigned char)v, (unsigned char)(v >> 8)};
    std::fwrite(b, 1, 2, f);
  };
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + bytes);
  std::fwrite("WAVE", 1, 4, f);
  std::fwrite("fmt ", 1, 4, f);
  u32(16);
  u16(3);
  u16(1);
  u32(rate);
  u32(rate * 4);
  u16(4);
  u16(32);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (double v : x) {
    float s = (float)v;
    uint32_t b;
    std::memcpy(&b, &s, 4);
    u32(b);
  }
  std::fclose(f);
}

// ---------------------------------------------------------------- engines

struct Mode {
  double f, q, g;
};

struct EngineDesign {
  double design_rate;         // samples per second the game consumes
  std::vector<double> slots;  // firing positions within one engine cycle, in firing periods
  std::vector<double> cyl;    // relative strength of each firing in the cycle
  double period;              // firing period in samples
  int cycles;                 // engine cycles per loop
  double jitter;              // timing jitter of a firing, samples
  double strength_var;        // random variation of a firing's strength
  double pulse_width;         // samples
  std::vector<Mode> modes;    // exhaust / body resonances (Hz at the design rate)
  double burst_level, burst_decay_s, burst_f, burst_q;  // combustion noise per firing
  double lowpass, highpass;                             // Hz at the design rate
  uint64_t seed;
};

// An engine loop: a train of firing pulses (one engine cycle = all cylinders
// once) exciting a bank of resonators, plus a noise burst per firing.
Buf engine(const EngineDesign& d) {
  Rng r(d.seed);
  const double cycle_len = d.period * (double)d.slots.size();
  const long N = (long)std::llround(cycle_len * d.cycles);
  Buf pulses(N, 0.0), bursts(N, 0.0);
  const double fs = d.design_rate;
  const long burst_len = (long)(d.burst_decay_s * fs * 6);
  for (int c = 0; c < d.cycles; ++c) {
    for (size_t s = 0; s < d.slots.size(); ++s) {
      double t0 = c * cycle_len + d.slots[s] * d.period + d.jitter * r.bip();
      double a = d.cyl[s % d.cyl.size()] * (1.0 + d.strength_var * r.gauss());
      int w = (int)std::ceil(d.pulse_width);
      for (int j = 0; j < w; ++j) put_cyclic(pulses, t0 + j, a * std::sin(PI * (j + 0.5) / w));
      for (long j = 0; j < burst_len; ++j)
        put_cyclic(bursts, t0 + j, a * r.gauss() * std::exp(-(double)j / (d.burst_decay_s * fs)));
    }
  }
  Buf out(N, 0.0);
  for (const Mode& m : d.modes)
    add(out, filtered(pulses, Biquad::make(Biquad::BP, fs, m.f, m.q), true), m.g);
  add(out, filtered(bursts, Biquad::make(Biquad::BP, fs, d.burst_f, d.burst_q), true),
      d.burst_level);
  // 4th-order Butterworth low-pass and a high-pass against rumble / DC
  cyclic(out, Biquad::make(Biquad::LP, fs, d.lowpass, 0.5412));
  cyclic(out, Biquad::make(Biquad::LP, fs, d.lowpass, 1.3066));
  cyclic(out, Biquad::make(Biquad::HP, fs, d.highpass, 0.7071));
  normalise(out, 0.5);
  return out;
}

// Player's engine.  File rate 11025; the game plays it at 11000 Hz when
// idling and up to ~70000-90000 Hz at full speed.  At 11000 Hz the firing
// rate is ~40 Hz (a four-cylinder idling at ~1200 rpm, slightly lumpy); at
// 70000 Hz it becomes ~254 Hz (~7600 rpm).  Everything above ~2.3 kHz is
// filtered away so that at x8 playback little lands above 20 kHz.
Sound careng() {
  EngineDesign d;
  d.design_rate = 11025;
  d.slots = {0, 1, 2, 3};
  d.cyl = {1.0, 0.90, 0.96, 0.87};
  d.period = 276;  // 39.9 Hz firing at 11025
  d.cycles = 10;   // 40 firings, 11040 samples, ~1.0 s
  d.jitter = 1.5;
  d.strength_var = 0.05;
  d.pulse_width = 9;
  d.modes = {{70, 1.4, 1.0}, {150, 3, 0.8},   {330, 4, 0.55},
             {620, 5, 0.38}, {1100, 6, 0.24}, {1750, 6, 0.14}};
  d.burst_level = 0.6;
  d.burst_decay_s = 0.006;
  d.burst_f = 700;
  d.burst_q = 0.8;
  d.lowpass = 2300;
  d.highpass = 22;
  d.seed = 0xCA5E1;
  return {"careng", 11025, engine(d)};
}

// Opponent car 2: consumed at ~79749 samples/s.  A high-revving screamer:
// ~350 Hz firing (four cylinders at ~10500 rpm), bright resonances, intake
// rasp and a straight-cut gear whine.  Header rate 44100.
Sound car2eng() {
  EngineDesign d;
  d.design_rate = 79749;
  d.slots = {0, 1, 2, 3};
  d.cyl = {1.0, 0.94, 0.97, 0.91};
  d.period = 228;  // 349.8 Hz at 79749
  d.cycles = 52;   // 47424 samples, ~0.59 s of game time
  d.jitter = 1.0;
  d.strength_var = 0.04;
  d.pulse_width = 6;
  d.modes = {{520, 2, 1.0}, {1150, 4, 0.8}, {2300, 5, 0.6}, {3900, 6, 0.42}, {6200, 6, 0.22}};
  d.burst_level = 1.2;
  d.burst_decay_s = 0.0012;
  d.burst_f = 2600;
  d.burst_q = 0.9;
  d.lowpass = 10000;
  d.highpass = 90;
  d.seed = 0xCA52;
  Buf x = engine(d);
  const double fs = d.design_rate;
  const long N = (long)x.size();
  // gear whine: a whole number of cycles over the loop keeps it seamless
  const double cycles = std::round(3100.0 * N / fs);
  for (long i = 0; i < N; ++i) x[i] += 0.035 * std::sin(2 * PI * cycles * (double)i / N);
  normalise(x, 0.5);
  return {"car2eng", 44100, x};
}

// Opponent car 3: consumed at ~24749 samples/s.  A big V8 at lower revs:
// eight firings per cycle at uneven intervals (cross-plane crank), so the
// sound is a deep burble with strong components at 1/8 of the ~240 Hz firing
// rate.  Header rate 22050.
Sound car3eng() {
  EngineDesign d;
  d.design_rate = 24749;
  d.slots = {0, 0.93, 2.04, 3.0, 3.98, 4.93, 6.04, 7.0};
  d.cyl = {1.0, 0.78, 0.9, 1.0, 0.84, 0.95, 0.8, 0.97};
  d.period = 103;  // 240.3 Hz mean firing rate at 24749
  d.cycles = 24;   // 19776 samples, ~0.8 s of game time
  d.jitter = 0.6;
  d.strength_var = 0.05;
  d.pulse_width = 4;
  d.modes = {{180, 1.5, 1.0}, {420, 3, 0.7}, {900, 4, 0.45}, {1700, 5, 0.22}};
  d.burst_level = 0.35;
  d.burst_decay_s = 0.002;
  d.burst_f = 1200;
  d.burst_q = 0.8;
  d.lowpass = 4500;
  d.highpass = 45;
  d.seed = 0xCA53;
  return {"car3eng", 22050, engine(d)};
}

// ---------------------------------------------------------------- skid

// Tyre screech loop, 11025 Hz, 1.2 s.  Two wandering squeal tones (with
// harmonics) that swell and fade against each other, plus scrub hiss.  All
// modulations repeat exactly once per loop, and each squeal makes a whole
// number of cycles, so the loop is seamless.
Sound skid() {
  const int fs = 11025;
  const long N = 13230;  // 1.2 s
  const double T = (double)N / fs;
  Rng r(0x5C1D);
  Buf x(N, 0.0);
  struct Voice {
    double f0;
    double fm_slow, fm_fast;
    double level;
  };
  Voice voices[2] = {{1150, 0.09, 0.012, 1.0}, {1520, 0.07, 0.014, 0.55}};
  for (const Voice& v : voices) {
    double f0 = std::round(v.f0 * T) / T;  // whole cycles per loop
    PeriodicWander slow(r, T, 1, 6, v.fm_slow), fast(r, T, 25, 45, v.fm_fast);
    PeriodicWander am(r, T, 1, 8, 0.9);
    double hamp[3] = {1.0, 0.32, 0.12};
    for (long i = 0; i < N; ++i) {
      double t = (double)i / fs;
      double phase = 2 * PI * f0 * (t + slow.integral(t) + fast.integral(t));
      double s = 0;
      for (int h = 0; h < 3; ++h) s += hamp[h] * std::sin((h + 1) * phase);
      double a = 0.55 + 0.45 * std::tanh(2.0 * am.value(t));
      x[i] += v.level * a * s;
    }
  }
  Buf hiss(N);
  for (double& v : hiss) v = r.gauss();
  Buf rumble = hiss;
  cyclic(hiss, Biquad::make(Biquad::BP, fs, 2800, 0.8));
  cyclic(rumble, Biquad::make(Biquad::LP, fs, 300, 0.7));
  PeriodicWander ham(r, T, 2, 10, 0.6);
  for (long i = 0; i < N; ++i) {
    double t = (double)i / fs;
    x[i] += (0.35 + 0.15 * ham.value(t)) * hiss[i] + 0.2 * rumble[i];
  }
  cyclic(x, Biquad::make(Biquad::HP, fs, 120, 0.7071));
  normalise(x, 0.5);
  return {"skid", fs, x};
}

// ---------------------------------------------------------------- rumble strip

// Edge / rumble-strip loop.  Played at 1000 + 50*speed Hz (1050..11000).
// Designed against a reference playback of 6000 Hz (speed 100): a thump
// every 64 samples (~94 Hz there, 16 Hz at 1050, 172 Hz at 11000) so the
// grooves read as rhythm at low speed and as a buzz at high speed, plus
// gravel crackle.  Header rate 8000.
Sound orn() {
  const double design = 6000;
  const int P = 64;
  const long N = P * 100;  // 6400 samples
  Rng r(0x0A11);
  Buf pulses(N, 0.0), grit(N, 0.0), roar(N, 0.0);
  for (int k = 0; k < 100; ++k) {
    double t0 = k * P + 1.0 * r.bip();
    double a = 1.0 + 0.15 * r.gauss();
    for (int j = 0; j < 3; ++j) put_cyclic(pulses, t0 + j, a * std::sin(PI * (j + 0.5) / 3));
  }
  for (long i = 0; i < N; ++i) {
    if (r.uni() < 0.05) grit[i] += r.gauss();
    roar[i] = r.gauss();
  }
  Buf x(N, 0.0);
  add(x, filtered(pulses, Biquad::make(Biquad::BP, design, 110, 2.0), true), 1.0);
  add(x, filtered(pulses, Biquad::make(Biquad::BP, design, 380, 3.0), true), 0.6);
  add(x, filtered(pulses, Biquad::make(Biquad::BP, design, 1100, 2.0), true), 0.3);
  add(x, filtered(grit, Biquad::make(Biquad::BP, design, 1800, 0.9), true), 0.45);
  add(x, filtered(roar, Biquad::make(Biquad::LP, design, 500, 0.7), true), 0.12);
  cyclic(x, Biquad::make(Biquad::HP, design, 30, 0.7071));
  normalise(x, 0.5);
  return {"orn", 8000, x};
}

// ---------------------------------------------------------------- impacts

// Add a decaying sinusoid starting at time t0 (seconds).
void ring(Buf& x, double fs, double t0, double f, double tau, double amp, double phase = 0) {
  long start = (long)(t0 * fs);
  long len = (long)(tau * fs * 7);
  for (long j = 0; j < len && start + j < (long)x.size(); ++j) {
    double t = (double)j / fs;
    double att = std::min(1.0, t / 0.0008);
    x[start + j] += amp * att * std::exp(-t / tau) * std::sin(2 * PI * f * t + phase);
  }
}

// Add a noise burst: attack/decay envelope, through a band-pass.
void burst(Buf& x, double fs, Rng& r, double t0, double dur, double tau, double f, double q,
           double amp) {
  long start = (long)(t0 * fs), len = (long)(dur * fs);
  Biquad bp = Biquad::make(Biquad::BP, fs, f, q);
  for (long j = 0; j < len + (long)(0.02 * fs) && start + j < (long)x.size(); ++j) {
    double t = (double)j / fs;
    double e = j < len ? std::min(1.0, t / 0.0015) * std::exp(-t / tau) : 0.0;
    x[start + j] += amp * bp.run(e * r.gauss());
  }
}

// Add a downward-sweeping sine "thud".
void thud(Buf& x, double fs, double t0, double f_hi, double f_lo, double sweep_tau, double tau,
          double amp) {
  long start = (long)(t0 * fs), len = (long)(tau * fs * 7);
  double ph = 0;
  for (long j = 0; j < len && start + j < (long)x.size(); ++j) {
    double t = (double)j / fs;
    double f = f_lo + (f_hi - f_lo) * std::exp(-t / sweep_tau);
    ph += 2 * PI * f / fs;
    x[start + j] += amp * std::min(1.0, t / 0.002) * std::exp(-t / tau) * std::sin(ph);
  }
}

// Metal crash: several impacts exciting a set of inharmonic metal modes,
// crunching grains, then glass/debris pings.  22050 Hz, 1.6 s.
Sound crash() {
  const int fs = 22050;
  Buf x((size_t)(1.6 * fs), 0.0);
  Rng r(0xC4A5);
  struct M {
    double f, tau, a;
  };
  std::vector<M> modes;
  for (int i = 0; i < 36; ++i) {
    double f = 250 * std::pow(7000.0 / 250, r.uni());
    double tau = (0.06 + 0.5 * r.uni()) * std::sqrt(1000.0 / f);
    modes.push_back({f, std::min(tau, 0.4), r.range(0.3, 1.0) / std::sqrt(f / 250)});
  }
  double hits[4][2] = {{0.0, 1.0}, {0.07, 0.65}, {0.16, 0.4}, {0.31, 0.22}};
  for (auto& h : hits) {
    burst(x, fs, r, h[0], 0.05, 0.012, 3000, 0.5, 3.0 * h[1]);
    thud(x, fs, h[0], 90, 40, 0.04, 0.09, 0.9 * h[1]);
    for (const M& m : modes)
      ring(x, fs, h[0], m.f, m.tau, 0.35 * h[1] * m.a * r.range(0.4, 1.0), r.range(0, 2 * PI));
  }
  for (int g = 0; g < 120; ++g) {  // crunching metal
    double t0 = 0.45 * std::pow(r.uni(), 1.6);
    double a = 0.8 * std::exp(-t0 / 0.18);
    burst(x, fs, r, t0, r.range(0.003, 0.012), 0.004, r.range(800, 4000), 1.2, a);
  }
  for (int g = 0; g < 40; ++g) {  // debris and glass
    double t0 = 0.2 + 1.2 * std::pow(r.uni(), 1.8);
    ring(x, fs, t0, r.range(2500, 6500), r.range(0.01, 0.035), 0.25 * std::exp(-(t0 - 0.2) / 0.5),
         r.range(0, 2 * PI));
  }
  linear(x, Biquad::make(Biquad::HP, fs, 30, 0.7071));
  soft_clip(x, 1.6);
  fade_out(x, fs, 0.08);
  return {"crash", fs, x};
}

// Explosion: a bright crack, a noise boom whose low-pass closes quickly, a
// falling sub-bass sweep and a long rumbling tail with crackles.  22050 Hz.
Sound explode() {
  const int fs = 22050;
  const long N = (long)(2.8 * fs);
  Buf x(N, 0.0);
  Rng r(0xE8B0);
  burst(x, fs, r, 0.0, 0.02, 0.006, 4000, 0.6, 2.5);
  // boom: time-varying low-pass, coefficients updated every 32 samples
  Biquad lp;
  double brown = 0;
  PeriodicWander wob(r, 2.8, 2, 14, 0.35);
  for (long i = 0; i < N; ++i) {
    double t = (double)i / fs;
    if (i % 32 == 0) {
      Biquad n = Biquad::make(Biquad::LP, fs, 140 + 3200 * std::exp(-t / 0.12), 0.9);
      n.z1 = lp.z1;
      n.z2 = lp.z2;
      lp = n;
    }
    double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.65);
    x[i] += 2.2 * env * lp.run(r.gauss());
    brown = 0.995 * brown + 0.1 * r.gauss();
    double tail = (1 - std::exp(-t / 0.05)) * std::exp(-t / 1.0) * (1 + wob.value(t));
    x[i] += 0.5 * tail * brown;
  }
  thud(x, fs, 0.0, 95, 32, 0.15, 0.55, 1.4);
  for (int k = 0; k < 150; ++k) {  // crackles
    double t0 = 0.05 + 1.8 * std::pow(r.uni(), 1.5);
    burst(x, fs, r, t0, r.range(0.001, 0.004), 0.0015, r.range(1500, 5000), 1.0,
          0.7 * std::exp(-t0 / 0.7));
  }
  linear(x, Biquad::make(Biquad::LP, fs, 6000, 0.7071));
  linear(x, Biquad::make(Biquad::HP, fs, 25, 0.7071));
  soft_clip(x, 2.0);
  fade_out(x, fs, 0.3);
  return {"explode", fs, x};
}

// Car landing hard: a heavy thud, suspension clunk (short metal modes), a
// smaller bounce, scrape and rattling debris.  22050 Hz, 1.0 s.
Sound land() {
  const int fs = 22050;
  Buf x((size_t)(1.0 * fs), 0.0);
  Rng r(0x1A4D);
  double clunk[6] = {185, 310, 470, 640, 890, 1210};
  double bounces[2][2] = {{0.0, 1.0}, {0.19, 0.45}};
  for (auto& b : bounces) {
    thud(x, fs, b[0], 115, 42, 0.05, 0.16, 1.3 * b[1]);
    burst(x, fs, r, b[0], 0.04, 0.02, 300, 0.7, 2.0 * b[1]);
    for (double f : clunk)
      ring(x, fs, b[0] + 0.008, f * r.range(0.97, 1.03), r.range(0.05, 0.14), 0.22 * b[1],
           r.range(0, 2 * PI));
  }
  burst(x, fs, r, 0.04, 0.4, 0.15, 1500, 0.8, 0.35);  // scrape
  for (int k = 0; k < 25; ++k) {                      // rattle
    double t0 = 0.03 + 0.65 * std::pow(r.uni(), 1.4);
    burst(x, fs, r, t0, r.range(0.002, 0.005), 0.002, r.range(2000, 4500), 1.5,
          0.6 * std::exp(-t0 / 0.3));
  }
  linear(x, Biquad::make(Biquad::HP, fs, 28, 0.7071));
  soft_clip(x, 1.5);
  fade_out(x, fs, 0.1);
  return {"land", fs, x};
}

// ---------------------------------------------------------------- voice

// Additive formant synthesis: every harmonic of the glottal source gets the
// amplitude of a cascade of formant resonances at its frequency.
struct Formant {
  double f, bw;
};

double formant_gain(double f, const std::vector<Formant>& fs) {
  double g = 1;
  for (const Formant& F : fs) {
    double u = f / F.f;
    double d = (1 - u * u) * (1 - u * u) + (f * F.bw / (F.f * F.f)) * (f * F.bw / (F.f * F.f));
    g *= 1.0 / std::sqrt(d);
  }
  return g;
}

// A falling scream "aaaaah": the pitch glides from ~560 Hz down to ~250 Hz
// with vibrato, bright source, open-vowel formants, a little breath noise,
// and the level sinks as the voice falls away.  22050 Hz, 1.9 s.
Sound ahhh() {
  const int fs = 22050;
  const double D = 1.9;
  const long N = (long)(D * fs);
  Rng r(0xAAAA);
  Buf x(N, 0.0);
  std::vector<Formant> vowel = {{860, 110}, {1280, 120}, {2800, 170}, {3600, 220}, {4500, 280}};
  PeriodicWander jit(r, D, 8, 30, 0.012);
  std::vector<double> ph(64, 0.0);
  for (int h = 0; h < 64; ++h) ph[h] = r.range(0, 2 * PI);
  double f0_phase = 0;
  for (long i = 0; i < N; ++i) {
    double t = (double)i / fs;
    double f0 = 560 * std::pow(250.0 / 560, std::pow(t / D, 1.3));
    f0 *= 1 + 0.018 * std::sin(2 * PI * 5.6 * t) + jit.value(t);
    f0_phase += 2 * PI * f0 / fs;
    double s = 0;
    for (int h = 1; h <= 60; ++h) {
      double fh = h * f0;
      if (fh > 9000) break;
      s += formant_gain(fh, vowel) / h * std::sin(h * f0_phase + ph[h]);
    }
    double env = std::min(1.0, t / 0.08) * (1.0 - 0.45 * t / D);
    x[i] = env * s;
  }
  normalise(x, 1.0);
  Buf breath(N);
  for (double& v : breath) v = r.gauss();
  linear(breath, Biquad::make(Biquad::BP, fs, 2600, 1.0));
  for (long i = 0; i < N; ++i) {
    double t = (double)i / fs;
    x[i] += 0.05 * std::min(1.0, t / 0.08) * breath[i];
  }
  fade_out(x, fs, 0.3);
  normalise(x, 0.5);
  return {"ahhh", fs, x};
}

// ---------------------------------------------------------------- cues

enum Timbre { SINEPLUS, SQUARE, SAW, TRI, BELL };

// One note from t0 for dur seconds, gliding exponentially from f1 to f2.
void note(Buf& x, double fs, double t0, double dur, double f1, double f2, Timbre tb, double amp) {
  long start = (long)std::llround(t0 * fs), len = (long)std::llround(dur * fs);
  double phase = 0;
  static const double bell_ratio[4] = {1.0, 2.76, 5.40, 8.93};
  static const double bell_amp[4] = {1.0, 0.35, 0.14, 0.06};
  static const double bell_tau[4] = {1.0, 0.5, 0.3, 0.2};
  for (long j = 0; j < len && start + j < (long)x.size(); ++j) {
    double t = (double)j / fs;
    double f = f1 * std::pow(f2 / f1, t / dur);
    phase += 2 * PI * f / fs;
    double s = 0;
    switch (tb) {
      case SINEPLUS:
        s = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase);
        break;
      case SQUARE:
        for (int h = 1; h * f < 8000; h += 2) s += std::sin(h * phase) / h;
        break;
      case SAW:
        for (int h = 1; h * f < 8000; ++h) s += std::sin(h * phase) / h;
        break;
      case TRI:
        for (int h = 1, k = 0; h * f < 8000; h += 2, ++k)
          s += (k % 2 ? -1.0 : 1.0) * std::sin(h * phase) / (h * h);
        s *= 1.3;
        break;
      case BELL:
        for (int p = 0; p < 4; ++p)
          if (bell_ratio[p] * f < 10000)
            s += bell_amp[p] * std::exp(-t / (bell_tau[p] * dur * 0.35)) *
                 std::sin(bell_ratio[p] * phase);
        break;
    }
    double att = std::min(1.0, t / 0.004);
    double rel = std::min(1.0, (dur - t) / 0.02);
    x[start + j] += amp * att * std::max(0.0, rel) * s;
  }
}

Sound endturn() {
  // A quick rising two-note chime (E6 then A6): "done", light and bright.
  const int fs = 22050;
  Buf x((size_t)(0.36 * fs), 0.0);
  note(x, fs, 0.0, 0.20, 1318.5, 1318.5, BELL, 0.8);
  note(x, fs, 0.085, 0.27, 1760.0, 1760.0, BELL, 1.0);
  fade_out(x, fs, 0.04);
  normalise(x, 0.5);
  return {"endturn", fs, x};
}

// Eight turn-warning cues.  Each differs from the others in pitch pattern
// (single, rising pair, falling pair, triple, glide up, glide down,
// staccato trill, pulsed chord) and in timbre, and all sit between ~500 Hz
// and 8 kHz where hard left/right panning is easy to hear.
std::vector<Sound> warnings() {
  const int fs = 22050;
  std::vector<Sound> out;
  auto make = [&](int i, double len) {
    return Sound{"warn" + std::to_string(i), fs, Buf((size_t)(len * fs), 0.0)};
  };
  Sound w1 = make(1, 0.30);
  note(w1.data, fs, 0.0, 0.26, 880, 880, SQUARE, 1.0);
  Sound w2 = make(2, 0.36);
  note(w2.data, fs, 0.0, 0.14, 784, 784, SINEPLUS, 1.0);
  note(w2.data, fs, 0.18, 0.16, 1174.7, 1174.7, SINEPLUS, 1.0);
  Sound w3 = make(3, 0.36);
  note(w3.data, fs, 0.0, 0.14, 1174.7, 1174.7, SAW, 1.0);
  note(w3.data, fs, 0.18, 0.16, 784, 784, SAW, 1.0);
  Sound w4 = make(4, 0.50);
  for (int k = 0; k < 3; ++k) note(w4.data, fs, 0.11 * k, 0.18, 2093, 2093, BELL, 1.0);
  Sound w5 = make(5, 0.50);
  note(w5.data, fs, 0.0, 0.48, 500, 1600, TRI, 1.0);
  note(w5.data, fs, 0.0, 0.48, 1000, 3200, SAW, 0.25);
  Sound w6 = make(6, 0.50);
  note(w6.data, fs, 0.0, 0.48, 1600, 500, SQUARE, 1.0);
  Sound w7 = make(7, 0.58);
  for (int k = 0; k < 8; ++k)
    note(w7.data, fs, 0.072 * k, 0.05, k % 2 ? 1568 : 1244.5, k % 2 ? 1568 : 1244.5, SINEPLUS, 1.0);
  Sound w8 = make(8, 0.48);
  for (int k = 0; k < 4; ++k) {
    note(w8.data, fs, 0.12 * k, 0.08, 660, 660, SAW, 0.8);
    note(w8.data, fs, 0.12 * k, 0.08, 990, 990, SAW, 0.8);
  }
  for (Sound* s : {&w1, &w2, &w3, &w4, &w5, &w6, &w7, &w8}) {
    linear(s->data, Biquad::make(Biquad::HP, fs, 300, 0.7071));
    normalise(s->data, 0.5);
    out.push_back(*s);
  }
  return out;
}

// The tone in front of the left-speaker question (11025 Hz like all speech):
// two bell notes, G5 then D6.
Sound lorchime() {
  const int fs = 11025;
  Buf x((size_t)(0.45 * fs), 0.0);
  note(x, fs, 0.0, 0.22, 784, 784, BELL, 1.0);
  note(x, fs, 0.15, 0.30, 1174.7, 1174.7, BELL, 1.0);
  fade_out(x, fs, 0.03);
  normalise(x, 0.5);
  return {"lorchime", fs, x};
}

// The volume keys' click: a soft, short tick of filtered noise with a low
// body, about 30 ms, that says "one step" without drawing attention.
Sound click() {
  const int fs = 22050;
  Rng r(0xC11C);
  Buf x((size_t)(0.030 * fs), 0.0);
  for (size_t i = 0; i < x.size(); ++i) {
    double t = (double)i / fs;
    double env = std::exp(-t / 0.004);
    x[i] = env * (0.6 * r.bip() + 0.8 * std::sin(2 * PI * 700.0 * t));
  }
  linear(x, Biquad::make(Biquad::LP, fs, 3000, 0.7071));
  linear(x, Biquad::make(Biquad::HP, fs, 200, 0.7071));
  fade_out(x, fs, 0.010);
  normalise(x, 0.5);
  return {"click", fs, x};
}

// The edge warning's tick: a short bright ping (3.5 kHz with an overtone,
// 25 ms), far from the edge's low rumble and short enough to repeat every
// 80 ms.
Sound edgetick() {
  const int fs = 22050;
  Buf x((size_t)(0.025 * fs), 0.0);
  for (size_t i = 0; i < x.size(); ++i) {
    double t = (double)i / fs;
    double att = std::min(1.0, t / 0.001);
    double env = att * std::exp(-t / 0.007);
    x[i] = env * (std::sin(2 * PI * 3520.0 * t) + 0.35 * std::sin(2 * PI * 5280.0 * t));
  }
  fade_out(x, fs, 0.005);
  normalise(x, 0.5);
  return {"edgetick", fs, x};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fxgen OUTDIR\n");
    return 2;
  }
  std::string dir = argv[1];
  std::vector<Sound> all = {careng(),  car2eng(), car3eng(), skid(),    orn(),     crash(),
                            explode(), land(),    ahhh(),    endturn(), lorchime(),
                            click(),   edgetick()};
  for (Sound& s : warnings()) all.push_back(s);
  for (const Sound& s : all) write_float_wav(dir + "/" + s.name + ".wav", s.rate, s.data);
  return 0;
}
