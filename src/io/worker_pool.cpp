#include "io/worker_pool.hpp"

#include <system_error>

namespace wexa {

WorkerPool::WorkerPool(unsigned threads) {
  for (unsigned slice = 1; slice < threads; ++slice) {
    try {
      helpers_.emplace_back([this, slice] { help(slice); });
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: work with those there are
    }
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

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
