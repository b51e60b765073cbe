// Spectrum analysis for sources.
#include "platform/engine/AudioSpectrum.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace Engine::detail {

// Spectrum tapers the samples with WindowWeight, transforms them in place in the scratch buffer
// and writes scaled magnitudes. The weights are summed along the way because the final scale
// depends on them. The sample count must be a power of two, since both the reordering and the
// passes work by halving and doubling.
double WindowWeight(FFTWindow window, int n, int count) {
  if (count <= 1) return 1;
  const double x = 2 * std::numbers::pi * n / (count - 1);
  switch (window) {
    case FFTWindow::Rectangular: return 1;
    case FFTWindow::Triangle: return 1 - std::abs(2.0 * n / (count - 1) - 1);
    case FFTWindow::Hamming: return 0.54 - 0.46 * std::cos(x);
    case FFTWindow::Hanning: return 0.5 - 0.5 * std::cos(x);
    case FFTWindow::Blackman: return 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
    case FFTWindow::BlackmanHarris:
      return 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
  }
  return 1;
}

void Spectrum(std::span<const float> samples, FFTWindow window, std::span<float> out,
              std::vector<std::complex<double>>& scratch) {
  const int n = static_cast<int>(samples.size());
  if (scratch.size() < samples.size()) scratch.resize(samples.size());
  double weights = 0;
  for (int i = 0; i < n; ++i) {
    const double w = WindowWeight(window, i, n);
    weights += w;
    scratch[i] = {samples[i] * w, 0};
  }
  // In-place iterative radix-2 transform; O(n log n).
  for (int i = 1, j = 0; i < n; ++i) {
    // Adds one to j with its bits mirrored, carrying downwards: for n = 8, j runs 4, 2, 6, 1, 5,
    // 3, 7.
    int bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    // Swapping only when i < j keeps a pair from being swapped back.
    if (i < j) std::swap(scratch[i], scratch[j]);
  }
  for (int len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / len);
    for (int i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (int k = 0; k < len / 2; ++k) {
        const std::complex<double> u = scratch[i + k], v = scratch[i + k + len / 2] * w;
        scratch[i + k] = u + v;
        scratch[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
  // A real sine splits evenly between a bin and its mirror: 128 unweighted samples of amplitude 1
  // give 64, and 64 x 2 / 128 restores 1.
  const double scale = weights > 0 ? 2 / weights : 0;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(std::abs(scratch[i]) * scale);
}

}  // namespace Engine::detail
