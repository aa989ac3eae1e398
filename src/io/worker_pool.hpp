#pragma once
// A fixed set of threads that run one piece of work in slices: slice 0 on the
// calling thread, slices 1 ... size() - 1 on the helpers, all at once.
//
// Rounds come close together (one per peak, a fraction of a millisecond
// each), so a waiting thread first watches the round counter for a short
// while before it sleeps: waking sleeping threads costs more than the round.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace wexa {

// Starts `count` threads, each running body(index) with index = first,
// first + 1, ...: fewer when the system refuses more.
std::vector<std::thread> start_threads(std::size_t first, std::size_t count,
                                       const std::function<void(std::size_t index)>& body);

// Sets `stopping` under `mutex`, wakes everyone waiting on `wake` and joins `threads`.
void stop_threads(std::vector<std::thread>& threads, std::mutex& mutex, bool& stopping,
                  std::condition_variable& wake);

class WorkerPool {
 public:
  using Slice = std::function<void(std::size_t slice)>;

  // Starts `threads` - 1 helpers: fewer when the system refuses more.
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Threads that take part in run(), the calling one included.
  std::size_t size() const { return helpers_.size() + 1; }

  // Runs work(slice) once for every slice 0 ... size() - 1 and returns when
  // all are done.
  void run(const Slice& work);

 private:
  void help(std::size_t slice);
  // Watches for `done` to hold for a short while; true when it did.
  template <typename Done>
  static bool spin_until(const Done& done);

  std::mutex mutex_;
  std::condition_variable started_;
  std::condition_variable finished_;
  const Slice* work_ = nullptr;             // set before round_ moves on
  std::atomic<std::uint64_t> round_{0};     // counts the calls of run()
  std::atomic<std::size_t> unfinished_{0};  // helpers still working on this round
  bool stopping_ = false;
  std::atomic<bool> closing_{false};  // stopping_ for helpers that are still watching
  std::vector<std::thread> helpers_;
};

}  // namespace wexa
