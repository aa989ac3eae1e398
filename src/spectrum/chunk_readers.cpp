#include "spectrum/chunk_readers.hpp"

#include <algorithm>
#include <span>
#include <utility>

#include "io/worker_pool.hpp"
#include "spectrum/spectrum_text.hpp"

namespace wexa::spectrum {
namespace {

// Chunks queued beyond one a worker, so that a worker that finishes finds
// the next one waiting.
constexpr std::size_t kSpareSlots = 2;
constexpr std::size_t kFirstFields = 1 << 12;

// All fields of `text` into `fields`, in batches.
void read_fields(SpectrumText& text, std::vector<float>& fields) {
  std::size_t count = 0;
  fields.resize(std::max(fields.capacity(), kFirstFields));
  while (!text.at_end()) {
    if (count == fields.size()) fields.resize(2 * count);
    count += text.next_floats(std::span(fields).subspan(count));
  }
  fields.resize(count);
}

}  // namespace

ChunkReaders::ChunkReaders(unsigned threads, FieldsDone done)
    : slots_(static_cast<std::size_t>(threads) + kSpareSlots),
      done_(std::move(done)),
      workers_(start_threads(0, threads, [this](std::size_t) { work(); })) {}

ChunkReaders::~ChunkReaders() { stop_threads(workers_, mutex_, stopping_, queued_); }

void ChunkReaders::read(std::vector<char>& chunk) {
  if (submitted_ - collected_ == slots_.size()) collect_oldest();
  {
    std::lock_guard lock(mutex_);
    Slot& slot = slots_[submitted_ % slots_.size()];
    std::swap(slot.text, chunk);
    slot.read = false;
    ++submitted_;
  }
  queued_.notify_one();
}

void ChunkReaders::finish() {
  while (collected_ < submitted_) collect_oldest();
}

void ChunkReaders::collect_oldest() {
  Slot& slot = slots_[collected_ % slots_.size()];
  {
    std::unique_lock lock(mutex_);
    slot_read_.wait(lock, [&slot] { return slot.read; });
  }
  // The slot is ours until it is queued again.
  done_(slot.fields);
  ++collected_;
}

void ChunkReaders::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stopping_ || started_ < submitted_; });
    if (started_ == submitted_) return;  // stopping, and nothing is left to read
    Slot& slot = slots_[started_ % slots_.size()];
    ++started_;
    lock.unlock();
    // Read into locals: slots share cache lines, and every push_back would
    // write to one of them.
    SpectrumText text = SpectrumText::over(std::move(slot.text));
    std::vector<float> fields = std::move(slot.fields);
    read_fields(text, fields);
    lock.lock();
    slot.text = text.take_buffer();
    slot.fields = std::move(fields);
    slot.read = true;
    slot_read_.notify_one();
  }
}

}  // namespace wexa::spectrum
