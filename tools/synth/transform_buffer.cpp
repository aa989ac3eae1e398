/*
 * Owns FFTW memory together with a plan bound to it, and runs that plan in place. Creation checks
 * the count, allocates, plans and then zeroes; the caller fills the samples before transforming
 * them. Moving the object hands over the pointers, so the plan still fits its data.
 */
#include "synth/transform_buffer.hpp"

#include <fftw3.h>

#include <algorithm>

namespace wexa::synth {

void TransformBuffer::Release::operator()(std::complex<float>* data) const { fftwf_free(data); }

void TransformBuffer::PlanRelease::operator()(void* plan) const {
  fftwf_destroy_plan(static_cast<fftwf_plan>(plan));
}

std::optional<TransformBuffer> TransformBuffer::create(std::int64_t count) {
  // The upper limit of 2^30 keeps the count within the int that FFTW takes.
  if (count < 1 || count > (std::int64_t{1} << 30)) return std::nullopt;
  auto* data = static_cast<std::complex<float>*>(
      fftwf_malloc(sizeof(std::complex<float>) * static_cast<std::size_t>(count)));
  if (data == nullptr) return std::nullopt;
  auto* cells = reinterpret_cast<fftwf_complex*>(data);
  // ESTIMATE leaves the samples alone and plans in a moment even for 2^24 points.
  fftwf_plan plan =
      fftwf_plan_dft_1d(static_cast<int>(count), cells, cells, FFTW_FORWARD, FFTW_ESTIMATE);
  if (plan == nullptr) {
    // No object owns the memory yet, so it is freed by hand.
    fftwf_free(data);
    return std::nullopt;
  }
  std::fill(data, data + count, std::complex<float>(0.0f, 0.0f));
  return TransformBuffer(data, plan, count);
}

void TransformBuffer::forward() { fftwf_execute(static_cast<fftwf_plan>(plan_.get())); }

}  // namespace wexa::synth
