#pragma once
// The complex samples of one spectrum and their forward transform in place,
// X(k) = sum_n x(n) exp(-2 pi i k n / N), unscaled, for any N.
#include <complex>
#include <cstdint>
#include <memory>
#include <optional>

namespace wexa::synth {

class TransformBuffer {
 public:
  // `count` zeroed samples; nothing when the memory is not there.
  static std::optional<TransformBuffer> create(std::int64_t count);

  std::complex<float>* data() { return data_.get(); }
  const std::complex<float>* data() const { return data_.get(); }
  std::int64_t size() const { return count_; }

  void forward();

 private:
  struct Release {
    void operator()(std::complex<float>* data) const;
  };
  struct PlanRelease {
    void operator()(void* plan) const;
  };

  TransformBuffer(std::complex<float>* data, void* plan, std::int64_t count)
      : data_(data), plan_(plan), count_(count) {}

  std::unique_ptr<std::complex<float>, Release> data_;
  std::unique_ptr<void, PlanRelease> plan_;
  std::int64_t count_ = 0;
};

}  // namespace wexa::synth
