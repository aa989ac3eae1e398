// The recorder against the real examination: a keyed line of a known call at
// a known lag goes through the peak loop with the recorder watching.
#include "page/page_recorder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "calls/opera_encoder.hpp"
#include "io/memory_console.hpp"
#include "io/work_folder.hpp"
#include "page/pictures.hpp"
#include "spectrum/spectrum_store.hpp"
#include "support/temp_folder.hpp"

namespace wexa::page {
namespace {

constexpr std::int32_t kRecords = 8192;
constexpr std::int32_t kLineBin = 4148;
constexpr int kLag = 33;  // [samples] the transmission's start after the span's

class PageRecorderTest : public ::testing::Test {
 protected:
  PageRecorderTest() {
    span.header_date = span.startdate = span.enddate = "2024-05-01";
    span.starttime = 10.0f;
    span.endtime = 10.0f + 1024 * 2.0479343f / 3600;
    for (const char* callsign : {"Q1AAA", "Q2BBB"}) {
      calls.push_back({callsign, 100.0f});
      patterns.append(*calls::encode_opera(callsign));
    }
    peaks.push_back({kLineBin, 20.0f, 0, 0});
  }

  // The store of one file: Q2BBB keyed at kLag in noise of `noise`, as a
  // one-bin line whose bins transform back into its time signal.
  void write_store(float noise) {
    std::vector<float> records(2 * kRecords, 0.0f);
    const detect::SampleTiming timing = detect::sample_timing(settings.opspeed, settings.df);
    std::mt19937 random(7);
    std::normal_distribution<float> gauss(0.0f, noise);
    for (int k = 0; k < detect::FftEngine::kN; ++k) {
      const int chip = detect::chip_index(k - kLag, timing);
      const bool on = k >= kLag && chip != detect::kNoChip && patterns.chip(1, chip) == '1';
      fft->work()[2 * k] = (on ? 1.0f : 0.0f) + gauss(random);
      fft->work()[2 * k + 1] = 0.0f;
    }
    fft->transform();
    for (int j = -512; j < 512; ++j) {
      const auto at = static_cast<std::size_t>(2 * (kLineBin + j));
      const auto position = static_cast<std::size_t>(2 * ((j + 1024) % 1024));
      records[at] = fft->work()[position] / 1024.0f;
      records[at + 1] = fft->work()[position + 1] / 1024.0f;
    }
    spectrum::StoreWriter writer(work.file(kStore));
    for (std::size_t k = 0; k < records.size(); k += 2) writer.append(records[k], records[k + 1]);
  }

  // One file through the peak loop and the table output, as the driver runs it.
  void process(const std::string& file, float noise) {
    write_store(noise);
    recorder.begin_file(file, table, patterns);
    spectrum::SpectrumStore store(work.file(kStore));
    templates = detect::TemplateBank(patterns, calls.size(),
                                     detect::sample_timing(settings.opspeed, settings.df), *fft);
    const detect::PeakContext context{settings, calls, templates, peaks, span, work.file(kOutx)};
    detect::process_peaks(context, store, *fft, *buffers, table, console, &recorder);
    table.show_and_write(settings, work.file(kDetected), console);
  }

  const DetectionPicture& only_picture() const {
    EXPECT_EQ(recorder.pictures().size(), 1u);
    return recorder.pictures().begin()->second;
  }

  testing::TempFolder folder;
  WorkFolder work{folder.path()};
  Settings settings = default_settings();
  calls::CallTable calls;
  calls::PatternTable patterns;
  detect::TemplateBank templates;
  spectrum::PeakList peaks;
  spectrum::TimeSpan span;
  std::unique_ptr<detect::FftEngine> fft = std::make_unique<detect::FftEngine>();
  std::unique_ptr<detect::CorrelationBuffers> buffers =
      std::make_unique<detect::CorrelationBuffers>();
  detect::DetectionTable table;
  MemoryConsole console;
  PageRecorder recorder;
};

TEST_F(PageRecorderTest, PictureShowsTheDetectedCallAtItsLag) {
  process("first.txt", 0.3f);
  ASSERT_EQ(table.rows().size(), 1u);
  EXPECT_EQ(recorder.rows(), table.rows());
  const DetectionPicture& picture = only_picture();
  EXPECT_EQ(picture.row, table.rows()[0]);
  EXPECT_EQ(picture.callsign, "Q2BBB");
  EXPECT_EQ(picture.file, "first.txt");
  EXPECT_EQ(picture.best_lag, kLag);
  // The lag scores are formed as the examination formed its best one.
  EXPECT_EQ(*std::max_element(picture.lag_db.begin(), picture.lag_db.end()), picture.score_db);
  EXPECT_GT(picture.score_db, settings.thresholddbcor);
  EXPECT_EQ(picture.chips.substr(0, 8), std::string(patterns.text().substr(240, 8)));
  // The envelope in units of its rms, keyed where the template is on.
  double sum_squares = 0.0;
  double on_sum = 0.0;
  double off_sum = 0.0;
  const detect::SampleTiming timing = detect::sample_timing(settings.opspeed, settings.df);
  for (int k = 0; k < kEnvelopeSamples; ++k) {
    const float e = picture.envelope[static_cast<std::size_t>(k)];
    sum_squares += static_cast<double>(e) * e;
    const int chip = detect::chip_index(k - kLag, timing);
    const bool on = k >= kLag && chip != detect::kNoChip && patterns.chip(1, chip) == '1';
    (on ? on_sum : off_sum) += e;
  }
  EXPECT_NEAR(sum_squares / kEnvelopeSamples, 1.0, 1e-3);
  EXPECT_GT(on_sum, 10.0 * std::abs(off_sum)) << "the envelope keys with the pattern in time order";

  ASSERT_EQ(recorder.strips().size(), 1u);
  ASSERT_EQ(recorder.strips().front().peaks.size(), 1u);
  const PeakStrip& strip = recorder.strips().front().peaks[0];
  EXPECT_TRUE(strip.detected);
  EXPECT_EQ(*std::max_element(strip.power_db.begin(), strip.power_db.end()),
            strip.power_db[kStripHalfBins]);
}

TEST_F(PageRecorderTest, PicturesFollowTheTableThroughItsMerges) {
  process("first.txt", 0.3f);
  process("again.txt", 0.3f);  // the same event, no stronger: folded
  EXPECT_EQ(only_picture().file, "first.txt");
  process("stronger.txt", 0.1f);  // the same event, stronger: its row replaced
  ASSERT_EQ(table.rows().size(), 1u);
  EXPECT_EQ(only_picture().file, "stronger.txt");
  EXPECT_EQ(only_picture().row, table.rows()[0]);
  EXPECT_EQ(recorder.strips().size(), 3u);
  for (int n = 0; n < 5; ++n) process("more.txt", 0.3f);
  EXPECT_EQ(recorder.strips().size(), kKeptStrips);
  EXPECT_EQ(recorder.strips().front().file, "more.txt");
}

TEST_F(PageRecorderTest, TableEmptiedAfterEachFileKeepsOnlyTheLastFilesRows) {
  settings.outxpeak = 5;  // the table keeps only the last file's detections
  process("first.txt", 0.3f);
  EXPECT_TRUE(table.rows().empty());
  EXPECT_EQ(recorder.rows().size(), 1u) << "the page still shows the file's detection";
  EXPECT_EQ(recorder.pictures().size(), 1u);
  write_store(0.3f);
  recorder.begin_file("empty.txt", table, patterns);
  EXPECT_TRUE(recorder.rows().empty());
  EXPECT_TRUE(recorder.pictures().empty());
}

}  // namespace
}  // namespace wexa::page
