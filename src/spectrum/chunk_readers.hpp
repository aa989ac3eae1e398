#pragma once
// Worker threads that read chunks of a spectrum text (text_chunks.hpp) into
// their fields, handing the fields back in the order the chunks came. Chunks
// wait in a fixed ring of slots, two more than there are workers, and any
// idle worker takes the oldest waiting one: a worker that the machine holds
// back delays one chunk, not every turn of a round. Memory stays bounded by
// the ring whatever the size of the text.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace wexa::spectrum {

class ChunkReaders {
 public:
  using FieldsDone = std::function<void(std::span<const float> fields)>;

  // Starts up to `threads` workers: fewer when the system refuses more.
  ChunkReaders(unsigned threads, FieldsDone done);
  ~ChunkReaders();
  ChunkReaders(const ChunkReaders&) = delete;
  ChunkReaders& operator=(const ChunkReaders&) = delete;

  // Workers running; 0 when none could be started.
  std::size_t size() const { return workers_.size(); }

  // Queues `chunk` for reading; when the ring is full, first hands the fields
  // of the oldest chunk to `done`. `chunk` is left holding a spent buffer, to
  // be filled again.
  void read(std::vector<char>& chunk);
  // Hands the fields of every chunk still queued to `done`, oldest first.
  void finish();

 private:
  struct Slot {
    std::vector<char> text;
    std::vector<float> fields;
    bool read = false;
  };

  void work();
  void collect_oldest();

  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable slot_read_;
  std::vector<Slot> slots_;  // chunk k lives in slot k % slots_.size()
  std::size_t submitted_ = 0;
  std::size_t started_ = 0;
  std::size_t collected_ = 0;
  bool stopping_ = false;
  FieldsDone done_;
  std::vector<std::thread> workers_;
};

}  // namespace wexa::spectrum
