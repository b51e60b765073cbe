// Spectrum analysis for sources: window functions and a radix-2 FFT over caller-owned buffers.
#pragma once

#include <complex>
#include <span>
#include <vector>

#include "platform/engine/AudioSource.h"

namespace Engine::detail {

// The window's weight of sample n of N.
double WindowWeight(FFTWindow window, int n, int count);

// Magnitudes of the first out.size() bins of the FFT of `samples` (2 x out.size() of them) under
// `window`, scaled by 2 / (sum of the window's weights), so a sine of amplitude A centred on a bin
// reads A there. `scratch` grows to the transform's size once and is reused: no allocation after.
void Spectrum(std::span<const float> samples, FFTWindow window, std::span<float> out,
              std::vector<std::complex<double>>& scratch);

}  // namespace Engine::detail
