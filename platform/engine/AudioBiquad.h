// Second-order low-pass and high-pass sections in the standard biquad forms, as the render's filters.
#pragma once

namespace Engine {

// Direct form I section with coefficients normalised by a0. With w0 = 2 pi f0 / fs and
// alpha = sin(w0) / (2 Q):
//   low-pass:  b = ((1 - cos w0) / 2, 1 - cos w0, (1 - cos w0) / 2)
//   high-pass: b = ((1 + cos w0) / 2, -(1 + cos w0), (1 + cos w0) / 2)
//   both:      a = (1 + alpha, -2 cos w0, 1 - alpha)
// The cutoff is clamped to 10 Hz .. 0.49 fs and Q (the resonance) to 0.1 .. 10.
class AudioBiquad {
 public:
  enum class Kind { LowPass, HighPass };

  // Sets the coefficients; keeps the state, so a moving cutoff does not click.
  void Design(Kind kind, double cutoffHz, double q, double sampleRate);
  // Whether the last design used exactly these settings.
  bool DesignedFor(Kind kind, double cutoffHz, double q, double sampleRate) const;
  // Filters `frames` samples of channel `channel` in an interleaved buffer of `channels` channels.
  void Process(float* data, int frames, int channels, int channel);
  // Forgets the past samples (a source that starts again).
  void ClearState();
  // The magnitude of the response at `hz`, for a sample rate `sampleRate`.
  double Magnitude(double hz, double sampleRate) const;

  static constexpr int kMaxChannels = 2;

 private:
  Kind kind_ = Kind::LowPass;        // LowPass; the designed shape
  double cutoff_ = -1;               // -1 (not designed); the designed cutoff, before clamping
  double q_ = -1;                    // -1; the designed Q, before clamping
  double rate_ = -1;                 // -1; the designed sample rate
  double b0_ = 1, b1_ = 0, b2_ = 0;  // pass-through; feed-forward coefficients
  double a1_ = 0, a2_ = 0;           // 0; feedback coefficients
  double x1_[kMaxChannels] = {}, x2_[kMaxChannels] = {};  // 0; past inputs per channel
  double y1_[kMaxChannels] = {}, y2_[kMaxChannels] = {};  // 0; past outputs per channel
};

}  // namespace Engine
