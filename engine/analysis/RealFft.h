#pragma once
// The power spectrum of a real frame whose length is a power of two: an iterative radix-2 transform in plain
// float arithmetic, the same bits on every machine (no processor-specific paths).

#include <complex>
#include <vector>

namespace engine {
namespace analysis {

class RealFft {
public:
    explicit RealFft(int size);
    /// `frame` holds size() samples; `power` receives size() / 2 + 1 bins of |X|².
    void power(const float* frame, float* power);
    int size() const { return size_; }

private:
    void transform(std::vector<std::complex<float>>& data) const;

    int size_;
    std::vector<std::complex<float>> twiddles_;  // for the half-size transform
    std::vector<std::complex<float>> split_;     // for unpacking the real spectrum
    std::vector<int> reversed_;
    std::vector<std::complex<float>> work_;
};

}  // namespace analysis
}  // namespace engine
