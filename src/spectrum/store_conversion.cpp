#include "spectrum/store_conversion.hpp"

#include <array>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "spectrum/chunk_readers.hpp"
#include "spectrum/spectrum_store.hpp"
#include "spectrum/text_chunks.hpp"

namespace wexa::spectrum {
namespace {

constexpr std::size_t kFieldsPerBatch = 1 << 16;

// The store is the fields of the text, one float each, in text order, and
// a 0 behind an odd last one.
class FieldsToStore {
 public:
  FieldsToStore(StoreWriter& writer, const FieldsTap& tap) : writer_(writer), tap_(tap) {}

  void take(std::span<const float> fields) {
    writer_.append_values(fields);
    if (tap_) tap_(fields);
    fields_ += static_cast<std::int64_t>(fields.size());
  }
  // The record count; a pair begun at the end of the text gets 0 for its missing part.
  std::int64_t finish() {
    if (fields_ % 2 != 0) take(std::array{0.0f});
    return fields_ / 2;
  }

 private:
  StoreWriter& writer_;
  const FieldsTap& tap_;
  std::int64_t fields_ = 0;
};

// Fields read on the calling thread, a buffer at a time.
void read_here(SpectrumText& text, StoreWriter& writer, FieldsToStore& store) {
  std::vector<float> fields(kFieldsPerBatch);
  while (!writer.failed() && !text.at_end()) {
    const std::size_t count = text.next_floats(fields);
    store.take(std::span(fields).first(count));
  }
}

// Chunks go to worker threads; their fields are taken in text order.
// Whatever cannot be cut into chunks is read here.
void read_in_chunks(SpectrumText& text, ConversionPlan plan, StoreWriter& writer,
                    FieldsToStore& store) {
  ChunkReaders readers(plan.threads,
                       [&store](std::span<const float> fields) { store.take(fields); });
  if (readers.size() > 0) {
    TextChunks chunks(text, plan.chunk_bytes);
    std::vector<char> chunk;
    while (!writer.failed() && chunks.next(chunk)) readers.read(chunk);
    readers.finish();
  }
  read_here(text, writer, store);
}

}  // namespace

ConversionPlan conversion_plan(const Settings& settings) {
  ConversionPlan plan;
  plan.threads = thread_count(settings);
  return plan;
}

Conversion convert_to_store(SpectrumText& text, const std::filesystem::path& store_file,
                            const Settings& settings, Console& console) {
  return convert_to_store(text, store_file, settings, console, conversion_plan(settings));
}

Conversion convert_to_store(SpectrumText& text, const std::filesystem::path& store_file,
                            const Settings& settings, Console& console, ConversionPlan plan,
                            const FieldsTap& tap) {
  Conversion conversion;
  StoreWriter writer(store_file);
  FieldsToStore store(writer, tap);
  if (plan.threads > 1) {
    read_in_chunks(text, plan, writer, store);
  } else {
    read_here(text, writer, store);
  }
  conversion.records = store.finish();
  writer.close();
  text.close();

  if (writer.failed()) {
    // A truncated store would shift every bin's frequency; an empty one finds nothing.
    std::error_code ignored;
    std::filesystem::remove(store_file, ignored);
    console.write("fft.dat could not be written ");
    conversion.error = writer.error();
    return conversion;
  }
  conversion.outcome = StoreOutcome::Written;
  if (settings.verbose > 1) console.write("file converted");
  return conversion;
}

}  // namespace wexa::spectrum
