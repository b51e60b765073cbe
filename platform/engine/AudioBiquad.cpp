// Second-order low-pass and high-pass sections.
#include "platform/engine/AudioBiquad.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace Engine {

// Filters audio with a second-order section: Design sets the coefficients, Process runs one
// channel of an interleaved block through them, and Magnitude evaluates them at a frequency.
// Process carries two past inputs and outputs per channel between blocks, so a stream's blocks
// must come in order, with ClearState before a new stream. The settings are stored unclamped for
// DesignedFor: a 5 Hz request is designed at 10 Hz yet still matches 5.
void AudioBiquad::Design(Kind kind, double cutoffHz, double q, double sampleRate) {
  kind_ = kind;
  cutoff_ = cutoffHz;
  q_ = q;
  rate_ = sampleRate;
  // std::clamp needs its lower bound not above the upper, so sampleRate must be at least about
  // 20.5 Hz.
  const double f0 = std::clamp(cutoffHz, 10.0, 0.49 * sampleRate);
  const double qq = std::clamp(q, 0.1, 10.0);
  const double w0 = 2 * std::numbers::pi * f0 / sampleRate;
  const double cosw = std::cos(w0), alpha = std::sin(w0) / (2 * qq);
  const double a0 = 1 + alpha;
  if (kind == Kind::LowPass) {
    b0_ = (1 - cosw) / 2 / a0;
    b1_ = (1 - cosw) / a0;
  } else {
    b0_ = (1 + cosw) / 2 / a0;
    b1_ = -(1 + cosw) / a0;
  }
  b2_ = b0_;
  a1_ = -2 * cosw / a0;
  a2_ = (1 - alpha) / a0;
}

bool AudioBiquad::DesignedFor(Kind kind, double cutoffHz, double q, double sampleRate) const {
  return kind_ == kind && cutoff_ == cutoffHz && q_ == q && rate_ == sampleRate;
}

void AudioBiquad::Process(float* data, int frames, int channels, int channel) {
  // Channels without stored state are left unfiltered.
  if (channel < 0 || channel >= kMaxChannels) return;
  double x1 = x1_[channel], x2 = x2_[channel], y1 = y1_[channel], y2 = y2_[channel];
  for (int i = 0; i < frames; ++i) {
    // In stereo, frame 3 of channel 1 is data[7].
    float& sample = data[static_cast<std::size_t>(i) * channels + channel];
    const double x0 = sample;
    const double y0 = b0_ * x0 + b1_ * x1 + b2_ * x2 - a1_ * y1 - a2_ * y2;
    x2 = x1;
    x1 = x0;
    y2 = y1;
    y1 = y0;
    sample = static_cast<float>(y0);
  }
  // Denormals would slow every later block of a source that went quiet.
  auto flush = [](double v) { return std::abs(v) < 1e-25 ? 0.0 : v; };
  x1_[channel] = flush(x1);
  x2_[channel] = flush(x2);
  y1_[channel] = flush(y1);
  y2_[channel] = flush(y2);
}

void AudioBiquad::ClearState() {
  for (int c = 0; c < kMaxChannels; ++c) x1_[c] = x2_[c] = y1_[c] = y2_[c] = 0;
}

double AudioBiquad::Magnitude(double hz, double sampleRate) const {
  // z1 is one sample of delay at hz. At 0 Hz it is 1, where the low-pass gives 1 and the high-pass
  // 0.
  const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * hz / sampleRate);
  const std::complex<double> z2 = z1 * z1;
  return std::abs((b0_ + b1_ * z1 + b2_ * z2) / (1.0 + a1_ * z1 + a2_ * z2));
}

}  // namespace Engine
