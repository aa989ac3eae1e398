#include "spectrum/chunk_readers.hpp"

#include <system_error>
#include <utility>

#include "spectrum/spectrum_text.hpp"

namespace wexa::spectrum {

class ChunkReaders::Worker {
 public:
  Worker() : thread_([this] { run(); }) {}
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  bool holds_chunk() const { return holds_chunk_; }

  // Takes `chunk` and leaves the buffer of the chunk before in it.
  void start(std::vector<char>& chunk) {
    {
      std::lock_guard lock(mutex_);
      std::swap(chunk_, chunk);
      state_ = State::Reading;
    }
    holds_chunk_ = true;
    changed_.notify_all();
  }

  // Waits until the chunk is read; its fields stay valid until the next start.
  std::span<const float> fields() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return state_ == State::Done; });
    holds_chunk_ = false;
    return fields_;
  }

 private:
  enum class State { Idle, Reading, Done };

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || state_ == State::Reading; });
      if (state_ != State::Reading) return;
      SpectrumText text = SpectrumText::over(std::move(chunk_));
      lock.unlock();
      // fields_ is ours alone while Reading: the owner waits for Done.
      fields_.clear();
      while (!text.at_end()) fields_.push_back(text.next_float());
      lock.lock();
      chunk_ = text.take_buffer();
      state_ = State::Done;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::Idle;
  bool stopping_ = false;
  bool holds_chunk_ = false;  // the owner's view: started and not yet collected
  std::vector<char> chunk_;
  std::vector<float> fields_;
  std::thread thread_;  // last: it starts once everything above is set up
};

ChunkReaders::ChunkReaders(unsigned threads, FieldsDone done) : done_(std::move(done)) {
  workers_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) {
    try {
      workers_.push_back(std::make_unique<Worker>());
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: read with those there are
    }
  }
}

ChunkReaders::~ChunkReaders() = default;

void ChunkReaders::read(std::vector<char>& chunk) {
  Worker& worker = *workers_[next_];
  if (worker.holds_chunk()) done_(worker.fields());
  worker.start(chunk);
  next_ = (next_ + 1) % workers_.size();
}

void ChunkReaders::finish() {
  for (std::size_t i = 0; i < workers_.size(); ++i) {
    Worker& worker = *workers_[(next_ + i) % workers_.size()];
    if (worker.holds_chunk()) done_(worker.fields());
  }
}

}  // namespace wexa::spectrum
