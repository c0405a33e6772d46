/*
 * Computes the power spectrum of a real frame with a complex transform of half its length. The
 * constructor builds the tables once; power then packs the samples in bit-reversed order, runs the
 * butterflies in place and separates the result into bins. The scratch buffer belongs to the
 * object, so two threads must not call power on one instance at the same time.
 */
#include "engine/analysis/RealFft.h"

#include <cmath>

namespace engine {
namespace analysis {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

RealFft::RealFft(int size) : size_(size) {
    // A real frame of n samples is transformed as n / 2 complex ones, then split into its spectrum.
    const int half = size / 2;
    twiddles_.resize(static_cast<size_t>(half / 2));
    for (int k = 0; k < half / 2; ++k) {
        const double a = -2.0 * kPi * k / half;
        twiddles_[static_cast<size_t>(k)] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
    }
    split_.resize(static_cast<size_t>(half));
    for (int k = 0; k < half; ++k) {
        const double a = -2.0 * kPi * k / size;
        split_[static_cast<size_t>(k)] = {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
    }
    // The in-place butterflies need their input in bit-reversed order: for size 8, half is 4 and
    // the order is 0, 2, 1, 3.
    reversed_.resize(static_cast<size_t>(half));
    int bits = 0;
    while ((1 << bits) < half) ++bits;
    for (int i = 0; i < half; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
        reversed_[static_cast<size_t>(i)] = r;
    }
    work_.resize(static_cast<size_t>(half));
}

void RealFft::transform(std::vector<std::complex<float>>& data) const {
    const size_t n = data.size();
    for (size_t len = 2; len <= n; len <<= 1) {
        // The twiddles are spaced for the last stage and shorter stages stride through them: with
        // n = 8, len 4 has step 2 and reads entries 0 and 2.
        const size_t step = n / len;
        for (size_t start = 0; start < n; start += len) {
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<float> w = twiddles_[k * step];
                const std::complex<float> a = data[start + k];
                const std::complex<float> b = data[start + k + len / 2];
                // Written out: std::complex's operator* may take a slow path for infinities.
                const std::complex<float> t(b.real() * w.real() - b.imag() * w.imag(),
                                            b.real() * w.imag() + b.imag() * w.real());
                data[start + k] = a + t;
                data[start + k + len / 2] = a - t;
            }
        }
    }
}

void RealFft::power(const float* frame, float* power) {
    const size_t half = work_.size();
    for (size_t i = 0; i < half; ++i) {
        // Even samples become the real parts, odd ones the imaginary parts.
        work_[static_cast<size_t>(reversed_[i])] = {frame[2 * i], frame[2 * i + 1]};
    }
    transform(work_);
    // X[k] = (Z[k] + conj Z[n/2-k]) / 2 + w^k (Z[k] - conj Z[n/2-k]) / 2i
    for (size_t k = 0; k <= half; ++k) {
        // The modulo makes k = 0 and k = half both read work_[0]: a value a + bi there gives bins
        // (a + b)² and (a - b)².
        const std::complex<float> z = work_[k % half];
        const std::complex<float> zc = std::conj(work_[(half - k) % half]);
        const std::complex<float> even = 0.5f * (z + zc);
        const std::complex<float> oddRaw = 0.5f * (z - zc);
        const std::complex<float> odd(oddRaw.imag(), -oddRaw.real());  // divided by i
        // split_ ends at half - 1; the factor for the last bin is -1, half a turn.
        const std::complex<float> w = k < half ? split_[k] : std::complex<float>(-1.0f, 0.0f);
        const float re = even.real() + (odd.real() * w.real() - odd.imag() * w.imag());
        const float im = even.imag() + (odd.real() * w.imag() + odd.imag() * w.real());
        power[k] = re * re + im * im;
    }
}

}  // namespace analysis
}  // namespace engine
