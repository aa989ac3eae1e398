/*
 * Runs one function on several threads at once, round after round, keeping the helper threads
 * alive in between. A call of run() publishes the work by moving the round counter on, does slice
 * 0 itself and waits for the count of unfinished helpers to reach zero. Both sides watch atomics
 * briefly before they sleep on a condition variable. Calls of run() must not overlap, since they
 * share the work pointer and the counters.
 */
#include "io/worker_pool.hpp"

#include <chrono>
#include <system_error>

namespace wexa {

std::vector<std::thread> start_threads(std::size_t first, std::size_t count,
                                       const std::function<void(std::size_t index)>& body) {
  std::vector<std::thread> threads;
  threads.reserve(count);
  for (std::size_t index = first; index < first + count; ++index) {
    try {
      threads.emplace_back(body, index);
    } catch (const std::system_error&) {
      // The indices stay without gaps: if the third of three helpers is refused, slices 1 and 2
      // run and size() is 3.
      break;  // the system gives no more threads: work with those there are
    }
  }
  return threads;
}

void stop_threads(std::vector<std::thread>& threads, std::mutex& mutex, bool& stopping,
                  std::condition_variable& wake) {
  {
    // Under the mutex, so a waiter cannot test the flag, miss the notify and then sleep for good.
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  for (std::thread& thread : threads) thread.join();
  threads.clear();
}

// For 0 or 1 threads there are no helpers and run() does everything itself. helpers_ is the last
// member, so all that a helper reads exists before it starts.
WorkerPool::WorkerPool(unsigned threads)
    : helpers_(start_threads(1, threads > 0 ? threads - 1 : 0,
                             [this](std::size_t slice) { help(slice); })) {}

WorkerPool::~WorkerPool() {
  closing_.store(true, std::memory_order_relaxed);
  stop_threads(helpers_, mutex_, stopping_, started_);
}

template <typename Done>
bool WorkerPool::spin_until(const Done& done) {
  // Long enough to bridge the work between two peaks, short enough that idle
  // helpers soon leave the processors to others.
  constexpr auto kSpin = std::chrono::microseconds(200);
  const auto until = std::chrono::steady_clock::now() + kSpin;
  for (;;) {
    for (int check = 0; check < 64; ++check) {
      if (done()) return true;
      std::this_thread::yield();
    }
    if (std::chrono::steady_clock::now() >= until) return done();
  }
}

void WorkerPool::run(const Slice& work) {
  {
    std::lock_guard lock(mutex_);
    work_ = &work;
    // Set before the round moves on: the release increment makes both the work and this count
    // visible to helpers that see the new round.
    unfinished_.store(helpers_.size(), std::memory_order_relaxed);
    round_.fetch_add(1, std::memory_order_release);
  }
  started_.notify_all();
  work(0);
  const auto all_done = [this] { return unfinished_.load(std::memory_order_acquire) == 0; };
  if (!spin_until(all_done)) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, all_done);
  }
  work_ = nullptr;
}

void WorkerPool::help(std::size_t slice) {
  // Equal to the initial round, so a helper that gets going only after the first run() began still
  // takes part in it.
  std::uint64_t done_round = 0;
  const auto new_round = [&] { return round_.load(std::memory_order_acquire) != done_round; };
  const auto woken = [&] { return new_round() || closing_.load(std::memory_order_relaxed); };
  for (;;) {
    if (!spin_until(woken) || !new_round()) {
      std::unique_lock lock(mutex_);
      started_.wait(lock, [&] { return stopping_ || new_round(); });
      if (stopping_) return;
    }
    done_round = round_.load(std::memory_order_acquire);
    (*work_)(slice);
    // fetch_sub returns the value before the subtraction, so the last helper is the one that sees
    // 1.
    if (unfinished_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      // Under the mutex: the caller cannot be between its test and its wait.
      std::lock_guard lock(mutex_);
      finished_.notify_one();
    }
  }
}

}  // namespace wexa
