// gen_sounds: synthesises every sound effect and the music loop.
//
//   gen_sounds <content-dir>
//
// Writes <content-dir>/Audio/SFX/<name>.wav (16-bit PCM, mono, 44.1 kHz).
// Everything is made from oscillators, seeded noise and filters, then brought
// to one loudness, so the clips sit together in the mix. A rerun gives
// byte-identical files.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "gen_math.h"
#include "loudness.h"
#include "platform/wav.h"

namespace trawl::gen {
namespace {

using Buffer = std::vector<double>;

// Adding 0.5 before the cast rounds to the nearest sample, so 0.16 s at 44.1 kHz gives 7056
// samples. The length must not be negative, because the cast goes to an unsigned type.
Buffer Silence(double seconds) { return Buffer(static_cast<size_t>(seconds * kSampleRate + 0.5), 0.0); }
double Time(size_t i) { return static_cast<double>(i) / kSampleRate; }
size_t Index(double t) { return static_cast<size_t>(t * kSampleRate + 0.5); }

// Adds `src` into `dst` from time `at`, scaled; with `wrap` the tail folds
// back onto the start (used by the loop so that notes ring across the seam).
// The last few milliseconds of `src` are faded so that a part cut short
// never ends on a step.
void Mix(Buffer& dst, const Buffer& src, double at, double gain = 1.0, bool wrap = false) {
  const size_t start = Index(at);
  // The fade takes at most a quarter of the source, so a very short part keeps its attack. A 0.01
  // s click of 441 samples fades over 110, not the full 1323.
  const size_t tail = std::min(src.size() / 4, Index(0.03));
  for (size_t i = 0; i < src.size(); ++i) {
    size_t j = start + i;
    // Without wrap the rest of the source is dropped at the end of dst. With wrap the modulo needs
    // a dst that isn't empty.
    if (j >= dst.size()) {
      if (!wrap) break;
      j %= dst.size();
    }
    // left counts down to 1, so the last sample is scaled by 0. A source under four samples has a
    // tail of 0, the test then fails for each sample and nothing is divided by zero.
    const size_t left = src.size() - i;
    const double fade = left <= tail ? static_cast<double>(left - 1) / tail : 1.0;
    dst[j] += src[i] * gain * fade;
  }
}

// Attack-decay envelope: a quick linear rise then an exponential fall.
double Env(double t, double attack, double decay) {
  // Negative times give silence, which lets a caller delay a burst by passing t minus an offset,
  // as the claps in FinishCheer do.
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  // decay is a time constant: the level is down to about 37% after one decay and to -60 dB after
  // about 6.9 of them. Both branches meet at 1 when t equals attack.
  return Exp(-(t - attack) / decay);
}

// Zero-delay-feedback state-variable filter; cutoff may change every sample.
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  Out Tick(double x, double cutoffHz, double q) {
    // The coefficients need a sine, a cosine and divisions, so they are worked out again only when
    // a setting changes. The starting values of -1 force this on the first call.
    if (cutoffHz != lastCutoff || q != lastQ) {
      lastCutoff = cutoffHz, lastQ = q;
      // The clamp holds w below a quarter turn, where the tangent on the next line is still
      // finite. At 44.1 kHz the ceiling is 19845 Hz.
      const double w = kPi * Clamp(cutoffHz, 10.0, kSampleRate * 0.45) / kSampleRate;
      const double g = Sin(w) / Cos(w);
      k = 1.0 / q;
      a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
    }
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    // ic1 and ic2 carry the filter's memory to the next sample, so one Svf must serve one signal
    // only, fed in time order.
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    // The outputs satisfy low + k * band + high = x. The band output peaks at a gain of q, so
    // raising q makes a band layer louder as well as narrower.
    return {v2, v1, x - k * v1 - v2};
  }

 private:
  double ic1 = 0, ic2 = 0;
  double lastCutoff = -1, lastQ = -1, k = 1, a1 = 0, a2 = 0, a3 = 0;
};

// A sine whose frequency follows `hz(t)`; partials adds overtones at integer
// multiples with the given amplitudes.
Buffer Tone(double seconds, const std::function<double(double)>& hz, const std::function<double(double)>& amp,
            std::vector<double> partials = {1.0}) {
  Buffer b = Silence(seconds);
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    double v = 0;
    for (size_t n = 0; n < partials.size(); ++n) v += partials[n] * Sin(phase * static_cast<double>(n + 1));
    b[i] = v * amp(t);
    // Phase is summed step by step instead of computed as hz * t, so a gliding pitch bends
    // smoothly without jumps in the waveform.
    phase += kTwoPi * hz(t) / kSampleRate;
    // Taking off whole turns leaves sin(phase * n) unchanged only because the overtones are
    // integer multiples. A fractional multiple would click here.
    if (phase > kTwoPi * 64) phase -= kTwoPi * 64;
  }
  return b;
}

// One decaying sine partial of a struck sound. The oscillator runs as a
// rotation recurrence and the decay as a per-sample factor: the same numbers
// as sin() and exp() to well within 16-bit precision, at a fraction of the cost.
struct Partial {
  // ratio multiplies the note's frequency and need not be whole. attack and decay are in seconds,
  // and decay must be above zero because Struck divides by it.
  double ratio, amp, attack, decay;
};

// The note lasts `seconds` or until its longest partial has died away (-60 dB).
Buffer Struck(double hz, double seconds, const std::vector<Partial>& partials) {
  double ring = seconds;
  // 6.9 is about ln(1000), the number of time constants in a 60 dB fall. The result may be much
  // longer than seconds: a decay of 1.4 rings for about 9.7 s.
  for (const Partial& p : partials) ring = std::max(ring, p.attack + 6.9 * p.decay);
  Buffer b = Silence(ring);
  for (const Partial& p : partials) {
    const double w = kTwoPi * hz * p.ratio / kSampleRate;
    // Such a partial would alias to a wrong lower pitch. At 44.1 kHz the limit is 22050 Hz, so a
    // 3000 Hz note loses a partial at ratio 8.93, which would lie at 26790 Hz.
    if (w >= kPi) continue;  // above Nyquist
    const double c2 = 2 * Cos(w);
    double s1 = 0, s0 = -Sin(w);  // sin(0), sin(-w)
    const double fall = Exp(-1.0 / (p.decay * kSampleRate));
    // At least one sample of rise keeps the ramp below from dividing by zero when the attack
    // rounds to nothing.
    const size_t rise = std::max<size_t>(1, Index(p.attack));
    double level = 1;
    for (size_t i = 0; i < b.size(); ++i) {
      const double ramp = i < rise ? static_cast<double>(i) / rise : 1.0;
      b[i] += p.amp * s1 * ramp * level;
      // The decay waits until the rise is over, so the partial reaches its full amp before it
      // starts to fall.
      if (i >= rise) level *= fall;
      // This is sin((n+1)w) = 2 cos(w) sin(nw) - sin((n-1)w), which is why the state starts from
      // sin(0) and sin(-w).
      const double next = c2 * s1 - s0;
      s0 = s1, s1 = next;
    }
  }
  return b;
}

// A struck bell: inharmonic partials, the higher ones dying sooner.
Buffer Bell(double hz, double seconds, double decay, const std::vector<double>& ratios = {1.0, 2.76, 5.40, 8.93},
            const std::vector<double>& amps = {1.0, 0.45, 0.22, 0.1}) {
  std::vector<Partial> ps;
  // A decay of 0.3 gives the four default partials 0.3, 0.136, 0.088 and 0.065 s. amps is indexed
  // alongside ratios and must be at least as long.
  for (size_t n = 0; n < ratios.size(); ++n) ps.push_back({ratios[n], amps[n], 0.002, decay / (1.0 + n * 1.2)});
  return Struck(hz, seconds, ps);
}

// Soft plucked note, the melody voice of the loop.
Buffer Pluck(double hz, double seconds, double decay) {
  // The first three decays scale with the note, while the 5.43 partial has a fixed 0.05 s and adds
  // the same short knock to long and short notes alike.
  return Struck(hz, seconds, {{1.0, 1.0, 0.004, decay}, {2.0, 0.35, 0.003, decay * 0.45},
                              {3.0, 0.12, 0.002, decay * 0.25}, {5.43, 0.08, 0.001, 0.05}});
}

// Brass-like voice: a harmonic stack whose brightness follows the envelope.
Buffer Horn(double hz, double seconds, double attack, double release, double vibrato) {
  Buffer b = Silence(seconds);
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const double rise = Clamp(t / attack, 0.0, 1.0);
    const double fall = Clamp((seconds - t) / release, 0.0, 1.0);
    // Rise and fall multiply, so if attack and release overlap in a short note, the level peaks
    // below 1.
    const double level = rise * fall;
    const double bright = 0.35 + 0.65 * level;
    // sin(n x) by the Chebyshev recurrence, with a brightness roll-off per harmonic.
    const double s = Sin(phase), c2 = 2 * Cos(phase), roll = Exp(-1.0 / (1.2 + 3.0 * bright));
    double v = 0, prev = 0, cur = s, weight = 1;
    for (int n = 1; n <= 8; ++n) {
      v += cur * weight / n;
      const double next = c2 * cur - prev;
      prev = cur, cur = next;
      weight *= roll;
    }
    b[i] = v * level;
    // vibrato is a fraction of the pitch, so 0.004 swings it by 0.4% each way. It stays off for
    // the first 0.15 s and is full at 0.35 s, which leaves the attack steady.
    const double vib = 1.0 + vibrato * Sin(kTwoPi * 5.5 * t) * Clamp((t - 0.15) / 0.2, 0.0, 1.0);
    phase += kTwoPi * hz * vib / kSampleRate;
    if (phase > kTwoPi * 64) phase -= kTwoPi * 64;
  }
  return b;
}

// Filtered noise: `cutoff(t)` and `q` shape it, `amp(t)` gates it.
enum class Band { Low, Band, High };
// One random number is drawn per sample, so changing the length of a noise layer shifts what every
// later draw from the same rng returns.
Buffer Noise(Rng& rng, double seconds, Band band, const std::function<double(double)>& cutoff, double q,
             const std::function<double(double)>& amp) {
  Buffer b = Silence(seconds);
  Svf f;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = Time(i);
    const Svf::Out o = f.Tick(rng.Bipolar(), cutoff(t), q);
    const double v = band == Band::Low ? o.low : band == Band::Band ? o.band : o.high;
    b[i] = v * amp(t);
  }
  return b;
}

// A bubble: a short sine that glides upwards as it closes.
Buffer Blip(double fromHz, double toHz, double seconds) {
  // The glide is exponential, covering equal musical intervals in equal times. From 280 to 950 Hz
  // the halfway pitch is about 516 Hz, not 615. Both frequencies must be above zero.
  return Tone(
      seconds, [=](double t) { return fromHz * Exp(Clamp(t / seconds, 0.0, 1.0) * Log(toHz / fromHz)); },
      [=](double t) { return Env(t, 0.003, seconds * 0.35); });
}

// `b` through one more filter stage, to take the edge off noise.
Buffer Filtered(Buffer b, Band band, double hz, double q) {
  Svf f;
  for (double& v : b) {
    const Svf::Out o = f.Tick(v, hz, q);
    v = band == Band::Low ? o.low : band == Band::Band ? o.band : o.high;
  }
  return b;
}

// A mallet on a wooden bar: a round fundamental and the bar's fourth-ish
// overtone, gone in a moment.
Buffer Marimba(double hz, double decay) {
  return Struck(hz, 0.05, {{1.0, 1.0, 0.002, decay}, {3.93, 0.25, 0.001, decay * 0.25}, {10.0 / 3.93, 0.06, 0.001, decay * 0.4}});
}

// Cuts the clip where it has faded to -60 dB and fades both ends, so no
// clip starts or stops with a click or carries silence.
void Trim(Buffer& b) {
  // The cut-off is relative to the clip's own peak, so it works before loudness is set. In an
  // all-zero buffer nothing is below the threshold and the length stays as it is.
  double peak = 0;
  for (double v : b) peak = std::max(peak, std::fabs(v));
  size_t end = b.size();
  while (end > 0 && std::fabs(b[end - 1]) < peak * 0.001) --end;
  // About 10 ms are kept past the last sample above the threshold, but not beyond the existing
  // end.
  b.resize(std::min(b.size(), end + Index(0.01)));
  // The fade-out is capped at a quarter of the clip so that it can't eat into the body of a short
  // sound.
  const size_t in = Index(0.001), out = std::min(b.size() / 4, Index(0.04));
  for (size_t i = 0; i < in && i < b.size(); ++i) b[i] *= static_cast<double>(i) / in;
  for (size_t i = 0; i < out && i < b.size(); ++i) b[b.size() - 1 - i] *= static_cast<double>(i) / out;
}

// ------------------------------------------------------------------ clips

Buffer Accept() {
  // Each clip that needs noise owns an Rng with a fixed seed, so editing one clip leaves the
  // random draws of the others alone.
  Rng rng(11);
  Buffer b = Silence(0.16);
  // The pitch drops from 1300 towards 620 Hz with a 14 ms time constant, so it is heard as a tap
  // more than as a glide.
  Mix(b, Tone(
             0.16, [](double t) { return 620.0 + 680.0 * Exp(-t / 0.014); }, [](double t) { return Env(t, 0.001, 0.04); },
             {1.0, 0.22, 0.06}),
      0);
  Mix(b, Noise(rng, 0.01, Band::High, [](double) { return 3000.0; }, 0.7, [](double t) { return Env(t, 0.0005, 0.002); }),
      0, 0.5);
  return b;
}

Buffer BuyButton() {
  // Sold once per fish, every 0.15 s: a short "ka-ching" that is over
  // before the next has built up, not a ringing register.
  Rng rng(23);
  Buffer b = Silence(0.5);
  // The drawer: a soft wooden knock and a brief rattle, kept in the mids.
  Mix(b, Tone(0.08, [](double t) { return 180.0 + 80.0 * Exp(-t / 0.01); }, [](double t) { return Env(t, 0.002, 0.025); }), 0,
      0.7);
  Mix(b, Filtered(Noise(rng, 0.04, Band::Band, [](double) { return 1800.0; }, 2.0, [](double t) { return Env(t, 0.001, 0.008); }),
                  Band::Low, 3500, 0.7),
      0.005, 0.5);
  // The chime: a major third struck together, quickly damped.
  Mix(b, Bell(NoteHz(84), 0.3, 0.06, {1.0, 2.0, 3.0}, {1.0, 0.25, 0.08}), 0.03, 0.5);
  Mix(b, Bell(NoteHz(88), 0.3, 0.055, {1.0, 2.0, 3.0}, {1.0, 0.2, 0.06}), 0.045, 0.45);
  return b;
}

Buffer Coin() {
  Buffer b = Silence(0.9);
  const std::vector<double> timbre = {1.0, 0.25, 0.12, 0.05};
  // The extra clamp closes the first note between 65 and 75 ms, so it hands over to the second,
  // which enters at 70 ms, without a long overlap.
  Mix(b, Tone(0.08, [](double) { return 987.77; }, [](double t) { return Env(t, 0.002, 0.2) * Clamp((0.075 - t) / 0.01, 0.0, 1.0); }, timbre), 0);
  Mix(b, Tone(0.75, [](double) { return 1318.51; }, [](double t) { return Env(t, 0.002, 0.12); }, timbre), 0.07);
  Mix(b, Bell(2637.02, 0.3, 0.08, {1.0, 2.0}, {1.0, 0.3}), 0.07, 0.25);
  return b;
}

Buffer Decline() {
  Buffer b = Silence(0.7);
  // The zeros in the partial list hold places, since position sets the multiple: only harmonics 1,
  // 3 and 5 sound, which gives a hollow tone.
  auto bonk = [](double from, double to) {
    return Tone(
        0.22, [=](double t) { return to + (from - to) * Exp(-t / 0.03); }, [](double t) { return Env(t, 0.002, 0.06); },
        {1.0, 0.0, 0.3, 0.0, 0.1});
  };
  Mix(b, bonk(340, 250), 0);
  Mix(b, bonk(250, 170), 0.14);
  return b;
}

Buffer Win() {
  Rng rng(41);
  Buffer b = Silence(2.6);
  const double c5 = NoteHz(72), e5 = NoteHz(76), g5 = NoteHz(79), c6 = NoteHz(84);
  const double step = 0.11;
  // The pick-up notes last 0.16 s but start 0.11 s apart, so the 0.05 s release of one overlaps
  // the attack of the next.
  Mix(b, Horn(c5, 0.16, 0.015, 0.05, 0), 0.0, 0.9);
  Mix(b, Horn(e5, 0.16, 0.015, 0.05, 0), step, 0.9);
  Mix(b, Horn(g5, 0.16, 0.015, 0.05, 0), 2 * step, 0.9);
  Mix(b, Horn(c6, 1.3, 0.02, 0.5, 0.004), 3 * step, 0.75);
  // The inner voices enter 20 ms late and with a slower attack, so the top note leads the chord.
  Mix(b, Horn(g5, 1.25, 0.05, 0.5, 0.003), 3 * step + 0.02, 0.4);
  Mix(b, Horn(e5, 1.25, 0.05, 0.5, 0.003), 3 * step + 0.02, 0.35);
  Mix(b, Horn(c5 / 2, 1.25, 0.05, 0.5, 0.0), 3 * step, 0.4);
  for (int i = 0; i < 6; ++i) Mix(b, Bell(NoteHz(96 + (i % 3) * 4), 0.5, 0.18), 3 * step + 0.05 + i * 0.07, 0.12);
  Mix(b, Noise(rng, 0.9, Band::High, [](double) { return 7000.0; }, 0.8, [](double t) { return Env(t, 0.05, 0.25) * 0.6; }),
      3 * step, 0.15);
  return b;
}

Buffer Lose() {
  // "Wah, wah, wah, waaah": four falling semitones on a muted horn at
  // singing pitch, a mallet an octave up to keep it light rather than glum.
  Buffer b = Silence(2.2);
  const std::vector<double> notes = {67, 66, 65, 64};
  for (size_t i = 0; i < notes.size(); ++i) {
    const bool last = i + 1 == notes.size();
    const double len = last ? 0.9 : 0.28;
    Buffer n = Horn(NoteHz(notes[i]), len, 0.03, last ? 0.45 : 0.07, last ? 0.01 : 0.0);
    // The mute opening and closing on each note makes the "wah".
    Svf f;
    for (size_t s = 0; s < n.size(); ++s) {
      const double t = Time(s);
      const double open = 700 + 2300 * Smoothstep(0.0, 0.07, t) * (1.0 - 0.55 * Smoothstep(0.1, len, t));
      n[s] = f.Tick(n[s], open, 2.0).low;
    }
    Mix(b, n, i * 0.3, 0.9);
    Mix(b, Marimba(NoteHz(notes[i] + 12), last ? 0.25 : 0.12), i * 0.3, 0.25);
  }
  return b;
}

Buffer Random() {
  // A roll of wooden notes that slows down and settles on a bright pair,
  // like a wheel coming to rest.
  Rng rng(57);
  Buffer b = Silence(1.5);
  const int scale[] = {72, 74, 76, 79, 81, 84};
  double at = 0;
  int last = -1;
  for (int i = 0; i < 7; ++i) {
    int k = static_cast<int>(rng.Range(0.0, 5.999));
    if (k == last) k = (k + 1) % 6;
    last = k;
    Mix(b, Marimba(NoteHz(scale[k]), 0.09), at, 0.5);
    at += 0.055 + 0.01 * i;
  }
  Mix(b, Marimba(NoteHz(84), 0.1), at + 0.03, 0.6);
  Mix(b, Marimba(NoteHz(88), 0.1), at + 0.03, 0.45);
  return b;
}

Buffer GetSkin() {
  Rng rng(63);
  Buffer b = Silence(2.8);
  const int steps[] = {72, 76, 79, 84, 88, 91, 96};
  // The last bell starts at 0.33 s and rings for about 2.42 s, so it just fits the 2.8 s buffer. A
  // longer decay needs a longer buffer.
  for (int i = 0; i < 7; ++i) Mix(b, Bell(NoteHz(steps[i]), 0.9, 0.35), i * 0.055, 0.35);
  for (int n : {72, 76, 79})
    Mix(b, Tone(2.6, [n](double) { return NoteHz(n); }, [](double t) { return Env(t, 0.25, 0.4); }, {1.0, 0.15}), 0.05, 0.18);
  Mix(b, Noise(
             rng, 1.4, Band::High, [](double) { return 8000.0; }, 0.7,
             [](double t) { return Env(t, 0.1, 0.4) * (0.6 + 0.4 * Sin(kTwoPi * 14 * t)); }),
      0.05, 0.25);
  return b;
}

Buffer FinishCheer() {
  Rng rng(71);
  const double len = 2.8;
  Buffer b = Silence(len);
  // Voices: buzzing sources through two vowel formants, swelling together.
  for (int v = 0; v < 22; ++v) {
    const double start = rng.Range(0.0, 0.35), pitch = rng.Range(180, 420), f1 = rng.Range(650, 950),
                 f2 = rng.Range(1100, 1600), endAt = rng.Range(1.9, 2.6), wob = rng.Range(3, 7);
    // Each voice is only as long as the time left after its start, so it ends with the buffer.
    Buffer src = Silence(len - start);
    double phase = 0;
    Svf a, c;
    for (size_t i = 0; i < src.size(); ++i) {
      const double t = Time(i);
      const double hz = pitch * (1.0 + 0.25 * Smoothstep(0.0, 0.4, t) - 0.12 * Smoothstep(0.8, 2.0, t)) *
                        (1.0 + 0.015 * Sin(kTwoPi * wob * t));
      phase += hz / kSampleRate;
      phase -= std::floor(phase);
      const double buzz = (phase * 2 - 1) * 0.6 + rng.Bipolar() * 0.5;
      // endAt is clip time but t counts from the voice's start, hence the subtraction. With start
      // 0.3 and endAt 2.0 the voice fades from 1.1 to 1.7 s of its own time.
      const double env = Smoothstep(0.0, 0.25, t) * (1.0 - Smoothstep(endAt - start - 0.6, endAt - start, t));
      // Both formants filter the same buzz in parallel. They need separate filters, as each keeps
      // its own state.
      src[i] = (a.Tick(buzz, f1, 3.0).band + 0.7 * c.Tick(buzz, f2, 4.0).band) * env;
    }
    Mix(b, src, start, 0.12);
  }
  // Claps.
  for (int k = 0; k < 38; ++k) {
    const double at = rng.Range(0.15, 2.3);
    Buffer clap = Silence(0.06);
    Svf f;
    for (size_t i = 0; i < clap.size(); ++i) {
      const double t = Time(i);
      // Three bursts, at 0, 7 and 13 ms, the last with a longer decay, imitate hands that don't
      // meet all at once.
      const double env = Env(t, 0.0005, 0.004) + 0.8 * Env(t - 0.007, 0.0005, 0.004) + 0.7 * Env(t - 0.013, 0.0005, 0.012);
      clap[i] = f.Tick(rng.Bipolar(), 1300, 1.3).band * env;
    }
    Mix(b, clap, at, rng.Range(0.35, 0.7));
  }
  // A whistle over the top.
  Mix(b, Tone(
             0.55, [](double t) { return 2200.0 + 900.0 * Smoothstep(0.0, 0.25, t) - 300.0 * Smoothstep(0.3, 0.55, t); },
             [](double t) { return Clamp(t / 0.04, 0.0, 1.0) * Clamp((0.55 - t) / 0.12, 0.0, 1.0); }),
      0.25, 0.12);
  return b;
}

Buffer FinishHole() {
  Rng rng(83);
  Buffer b = Silence(0.6);
  // The rising blip starts 10 ms after the thump and noise, and a smaller one answers at 0.13 s,
  // once this one is over.
  Mix(b, Blip(280, 950, 0.09), 0.01, 1.0);
  Mix(b, Tone(0.12, [](double t) { return 70.0 + 60.0 * Exp(-t / 0.02); }, [](double t) { return Env(t, 0.002, 0.04); }), 0,
      0.7);
  Mix(b, Noise(rng, 0.2, Band::Low, [](double t) { return 2500.0 - 1500.0 * Clamp(t / 0.15, 0.0, 1.0); }, 0.7, [](double t) { return Env(t, 0.002, 0.05); }),
      0.0, 0.5);
  Mix(b, Blip(700, 1500, 0.05), 0.13, 0.3);
  return b;
}

Buffer WaterSplash() {
  // A plop and a wash of water with a few bubbles; the noise is kept under
  // a couple of kilohertz (a splash, not a hiss).
  Rng rng(97);
  Buffer b = Silence(0.9);
  auto splash = [&](double len, double decay, double top) {
    return Filtered(Noise(
                        rng, len, Band::Low, [=](double t) { return 400.0 + top * Exp(-t / 0.06); }, 0.7,
                        [=](double t) { return Env(t, 0.008, decay); }),
                    Band::Low, 4000, 0.7);
  };
  Mix(b, splash(0.6, 0.12, 2600), 0, 1.0);
  Mix(b, splash(0.4, 0.06, 1600), 0.07, 0.5);
  Mix(b, Tone(0.12, [](double t) { return 260.0 + 300.0 * Exp(-t / 0.02); }, [](double t) { return Env(t, 0.003, 0.04); }),
      0.0, 0.6);
  for (int i = 0; i < 10; ++i) {
    const double at = rng.Range(0.05, 0.5), f0 = rng.Range(500, 1100);
    Mix(b, Blip(f0, f0 * rng.Range(1.6, 2.4), rng.Range(0.02, 0.05)), at, rng.Range(0.15, 0.3));
  }
  return b;
}

Buffer CollectFish() {
  Buffer b = Silence(0.7);
  const double from[] = {480, 680, 950};
  // The blips are 0.07 s long and 0.07 s apart, so they run end to end, and the bell comes in as
  // the third closes.
  for (int i = 0; i < 3; ++i) Mix(b, Blip(from[i], from[i] * 2.1, 0.07), i * 0.07, 0.8);
  Mix(b, Bell(NoteHz(91), 0.2, 0.06, {1.0, 2.0}, {1.0, 0.25}), 0.2, 0.25);
  return b;
}

Buffer Bite() {
  Rng rng(101);
  Buffer b = Silence(0.8);
  auto chomp = [&](double gain) {
    Buffer c = Silence(0.2);
    Mix(c, Tone(0.2, [](double t) { return 55.0 + 90.0 * Exp(-t / 0.025); }, [](double t) { return Env(t, 0.003, 0.06); }), 0, 1.0);
    Mix(c, Noise(rng, 0.15, Band::Low, [](double) { return 2200.0; }, 0.9, [](double t) { return Env(t, 0.002, 0.04); }), 0,
        0.9);
    Mix(c, Noise(rng, 0.02, Band::High, [](double) { return 4000.0; }, 0.9, [](double t) { return Env(t, 0.0005, 0.003); }),
        0.0, 0.8);
    // The gain is applied to the finished bite, so the second one is quieter with the same balance
    // of layers.
    for (size_t i = 0; i < c.size(); ++i) c[i] *= gain;
    return c;
  };
  Mix(b, chomp(1.0), 0.0);
  Mix(b, chomp(0.8), 0.19);
  return b;
}

Buffer Destroy() {
  // A bump and a wooden crunch. Everything eases in over several
  // milliseconds and stays in the low and middle range, so a hit is felt
  // without a crack in the ear.
  Rng rng(113);
  Buffer b = Silence(1.0);
  Mix(b, Tone(0.5, [](double t) { return 50.0 + 70.0 * Exp(-t / 0.04); }, [](double t) { return Env(t, 0.008, 0.12); }), 0,
      0.6);
  Mix(b, Filtered(Noise(
                      rng, 0.6, Band::Low, [](double t) { return 300.0 + 1500.0 * Exp(-t / 0.08); }, 0.8,
                      [](double t) { return Env(t, 0.01, 0.14); }),
                  Band::Low, 2500, 0.7),
      0, 0.9);
  for (int k = 0; k < 24; ++k) {
    const double u = rng.Uniform();
    const double at = 0.02 + 0.4 * u * u, hz = rng.Range(500, 1800), len = rng.Range(0.006, 0.015);
    Mix(b, Filtered(Noise(rng, len * 4, Band::Band, [=](double) { return hz; }, 3.0, [=](double t) { return Env(t, 0.002, len); }),
                    Band::Low, 2800, 0.7),
        at, rng.Range(0.5, 1.0) * (1.0 - 0.7 * u));
  }
  return b;
}

// The ambience loop: a gentle stream and a sparse pentatonic tune.
// Notes fold round the end of the loop and the noise tail is crossfaded into
// the head, so playing it on repeat has no seam.
Buffer WaterStreamLoop() {
  constexpr double kBeat = 60.0 / 90.0;
  constexpr int kBeats = 24;
  const double len = kBeat * kBeats;  // 16 s
  const double fade = 2.0;
  Rng rng(131);
  Buffer loop = Silence(len);
  const size_t n = loop.size();

  // Stream: low rush plus a gurgling band whose centre wanders.
  Buffer water = Silence(len + fade);
  {
    Svf rush, gurgle, soften, air;
    double centre = 800, drift = 0;
    for (size_t i = 0; i < water.size(); ++i) {
      const double t = Time(i);
      drift = drift * 0.9995 + rng.Bipolar() * 0.02;
      centre = Clamp(centre * (1.0 + drift * 0.002), 350.0, 1600.0);
      const double swell = 0.8 + 0.2 * Sin(kTwoPi * t / len * 2) + 0.1 * Sin(kTwoPi * t / len * 5 + 1.0);
      const double x = rng.Bipolar();
      double v = rush.Tick(x, 500, 0.6).low * 0.9 * swell;
      v += soften.Tick(gurgle.Tick(x, centre, 5.0).band, 2400, 0.7).low * 0.6 * (0.7 + 0.3 * Sin(kTwoPi * t * 0.75 + 0.5));
      v += air.Tick(x, 5200, 0.6).high * 0.03;
      water[i] = v;
    }
    for (int k = 0; k < 40; ++k) {
      const double at = rng.Range(0.0, len + fade - 0.1), f0 = rng.Range(400, 1100);
      Mix(water, Blip(f0, f0 * rng.Range(1.5, 2.2), rng.Range(0.025, 0.05)), at, rng.Range(0.04, 0.09));
    }
  }
  for (size_t i = 0; i < n; ++i) loop[i] = water[i];
  const size_t f = Index(fade);
  for (size_t i = 0; i < f; ++i) {
    const double x = static_cast<double>(i) / f;
    loop[i] = water[i] * std::sqrt(x) + water[n + i] * std::sqrt(1.0 - x);
  }

  // Tune: C major pentatonic over a slow I - vi - IV - V of soft bass notes.
  // It runs a quarter beat late against the loop, so the loop point falls
  // between notes, in the ring of the last one, never on an attack.
  const double late = kBeat / 4;
  const int scale[] = {60, 62, 64, 67, 69, 72, 74, 76};
  const int roots[] = {48, 45, 41, 43};
  for (int bar = 0; bar < kBeats / 4; ++bar) {
    Mix(loop, Pluck(NoteHz(roots[bar % 4]), 3.5, 1.4), late + bar * 4 * kBeat, 0.38, true);
    Mix(loop, Pluck(NoteHz(roots[bar % 4] + 7), 3.0, 1.0), late + bar * 4 * kBeat + 2 * kBeat, 0.2, true);
  }
  int degree = 3;
  for (int half = 0; half < kBeats * 2; ++half) {
    const bool strong = half % 2 == 0;
    if (rng.Uniform() > (strong ? 0.62 : 0.22)) continue;
    degree = static_cast<int>(Clamp(degree + static_cast<int>(rng.Range(-2.0, 2.99)), 0, 7));
    Mix(loop, Pluck(NoteHz(scale[degree]), 2.4, 0.9), late + half * kBeat / 2, strong ? 0.32 : 0.22, true);
  }
  return loop;
}

// name becomes the file name, and make is a plain function pointer, so a clip can't take arguments
// or captured state.
struct Clip {
  const char* name;
  Buffer (*make)();
  bool loop;
};

}  // namespace
}  // namespace trawl::gen

// Returns 2 for wrong usage and 1 for a file error. It stops at the first clip that can't be
// written, leaving those already written in place.
int main(int argc, char** argv) {
  using namespace trawl::gen;
  if (argc != 2) {
    std::cerr << "usage: gen_sounds <content-dir>\n";
    return 2;
  }
  const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Audio" / "SFX";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::cerr << "gen_sounds: cannot create " << dir << ": " << ec.message() << "\n";
    return 1;
  }
  const Clip clips[] = {
      {"Accept", Accept, false},         {"BuyButton", BuyButton, false},
      {"Coin", Coin, false},             {"Decline", Decline, false},
      {"Win", Win, false},               {"Lose", Lose, false},
      {"Random", Random, false},         {"GetSkin", GetSkin, false},
      {"Finish_Cheer", FinishCheer, false}, {"Finish_Hole_01", FinishHole, false},
      {"WaterSplash", WaterSplash, false}, {"Collect_Fish", CollectFish, false},
      {"Bite", Bite, false},             {"Destroy", Destroy, false},
      {"WaterStream_Loop", WaterStreamLoop, true},
  };
  for (const Clip& c : clips) {
    Buffer b = c.make();
    // Trimming would shorten the loop and fade both ends, which would be heard as a gap on each
    // repeat.
    if (!c.loop) Trim(b);
    // Layers are summed as doubles and may exceed 1.0 on the way. Conversion to 16-bit samples
    // happens only here, after trimming.
    const std::vector<int16_t> pcm = Normalise(b);
    const auto path = dir / (std::string(c.name) + ".wav");
    if (!trawl::WriteWav(path, kSampleRate, pcm)) {
      std::cerr << "gen_sounds: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
