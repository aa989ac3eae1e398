#include "io/worker_pool.hpp"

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
      break;  // the system gives no more threads: work with those there are
    }
  }
  return threads;
}

void stop_threads(std::vector<std::thread>& threads, std::mutex& mutex, bool& stopping,
                  std::condition_variable& wake) {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  for (std::thread& thread : threads) thread.join();
  threads.clear();
}

WorkerPool::WorkerPool(unsigned threads)
    : helpers_(start_threads(1, threads > 0 ? threads - 1 : 0,
                             [this](std::size_t slice) { help(slice); })) {}

WorkerPool::~WorkerPool() { stop_threads(helpers_, mutex_, stopping_, started_); }

void WorkerPool::run(const Slice& work) {
  {
    std::lock_guard lock(mutex_);
    work_ = &work;
    unfinished_ = helpers_.size();
    ++round_;
  }
  started_.notify_all();
  work(0);
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return unfinished_ == 0; });
  work_ = nullptr;
}

void WorkerPool::help(std::size_t slice) {
  std::uint64_t done_round = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    started_.wait(lock, [&] { return stopping_ || round_ != done_round; });
    if (stopping_) return;
    done_round = round_;
    const Slice& work = *work_;
    lock.unlock();
    work(slice);
    lock.lock();
    if (--unfinished_ == 0) finished_.notify_one();
  }
}

}  // namespace wexa
