#pragma once
// Worker threads that read chunks of a spectrum text (text_chunks.hpp) into
// their fields, handing the fields back in the order the chunks came. Each
// worker holds one chunk at a time, so memory stays bounded by the number of
// workers whatever the size of the text.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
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

  // Starts reading `chunk`; when its worker still holds an older chunk, first
  // hands that one's fields to `done`. `chunk` is left holding a spent
  // buffer, to be filled again.
  void read(std::vector<char>& chunk);
  // Hands the fields of every chunk still held to `done`, oldest first.
  void finish();

 private:
  class Worker;

  std::vector<std::unique_ptr<Worker>> workers_;
  FieldsDone done_;
  std::size_t next_ = 0;  // the worker of the next chunk: chunks go round in turn
};

}  // namespace wexa::spectrum
