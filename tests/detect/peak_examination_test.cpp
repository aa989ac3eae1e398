/*
 * Runs synthetic spectra through the peak stage and checks the table rows, verdicts, console text
 * and outx file that come out. The fixture collects calls, keyed lines and peaks in memory; each
 * run then writes the records to a store file, rebuilds the templates from the current calls and
 * hands everything to process_peaks or, for the first peak alone, to examine_peak. Settings may
 * therefore change between runs, but the table and the console keep their contents until a test
 * replaces them. The last tests check key_test by itself.
 */
#include "detect/peak_examination.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "calls/opera_encoder.hpp"
#include "io/memory_console.hpp"
#include "io/work_folder.hpp"
#include "spectrum/spectrum_store.hpp"
#include "support/temp_folder.hpp"

namespace wexa::detect {
namespace {

constexpr std::int32_t kRecords = 8192;

// One spectrum file through the correlation stage, in a temporary folder.
class PeakExaminationTest : public ::testing::Test {
 protected:
  PeakExaminationTest() {
    settings.thresholddbcor = 15.0f;
    span.header_date = "2024-05-01";
    span.startdate = "2024-05-01";
    span.enddate = "2024-05-01";
    span.starttime = 10.0f;
    // The span holds 1024 samples of 2.0479343 s, about 2097 s or 0.5825 h, so it ends near
    // 10.5825 h.
    span.endtime = 10.0f + 1024 * 2.0479343f / 3600;
    records.assign(2 * kRecords, 0.0f);
  }

  // Appends to both tables in step, so that entry i of the patterns belongs to entry i of the
  // calls. A failed ASSERT leaves only this helper, not the test that called it.
  void add_call(const std::string& callsign, float distance_km) {
    calls.push_back({callsign, distance_km});
    const auto pattern = calls::encode_opera(callsign);
    ASSERT_TRUE(pattern.has_value()) << callsign;
    patterns.append(*pattern);
  }

  // A one-bin line at record `bin` whose envelope is the keyed pattern of
  // call `entry`, started `lag` samples after the span's start, in noise.
  void add_keyed_line(std::int32_t bin, std::size_t entry, int lag, float noise) {
    const SampleTiming timing = sample_timing(settings.opspeed, settings.df);
    // Seeding with the bin gives each line its own noise and the same noise on every run.
    std::mt19937 random(static_cast<unsigned>(bin));
    std::normal_distribution<float> gauss(0.0f, noise);
    // The fixture's own engine serves as scratch space here, so whatever its work buffer held is
    // lost.
    FftEngine& engine = *fft;
    for (int k = 0; k < FftEngine::kN; ++k) {
      const int chip = chip_index(k - lag, timing);
      // The order of the tests matters: samples before the start and those outside any chip are
      // ruled out before the pattern is read.
      const bool on = k >= lag && chip != kNoChip && patterns.chip(entry, chip) == '1';
      engine.work()[2 * k] = (on ? 1.0f : 0.0f) + gauss(random);
      engine.work()[2 * k + 1] = 0.0f;
    }
    // The bins of a line are the transform of its time signal; transformed
    // once more they give that signal back, time reversed, as the stage expects.
    engine.transform();
    // Negative offsets sit in the upper half of the transform, so j = -1 reads position 1023. The
    // division by 1024 undoes the unscaled sum. Lines add up where they overlap, and bin must lie
    // from 512 to 7680 to keep all 1024 records inside the store.
    for (int j = -512; j < 512; ++j) {
      const int position = (j + 1024) % 1024;
      records[static_cast<std::size_t>(2 * (bin + j))] += engine.work()[2 * position] / 1024.0f;
      records[static_cast<std::size_t>(2 * (bin + j) + 1)] +=
          engine.work()[2 * position + 1] / 1024.0f;
    }
  }

  void add_peak(std::int32_t bin, float margin, std::int16_t lo = 0, std::int16_t hi = 0) {
    peaks.push_back({bin, margin, lo, hi});
  }

  spectrum::SpectrumStore open_store() {
    {
      // The inner block ends the writer's life before the store opens the same file for reading.
      spectrum::StoreWriter writer(work.file(kStore));
      for (std::size_t k = 0; k < records.size(); k += 2) writer.append(records[k], records[k + 1]);
    }
    return spectrum::SpectrumStore(work.file(kStore));
  }

  // The templates of the calls as they stand, as start-up builds them.
  PeakContext context() {
    // The bank is rebuilt on every call, so calls added after an earlier run take part in the next
    // one.
    templates =
        TemplateBank(patterns, calls.size(), sample_timing(settings.opspeed, settings.df), *fft);
    return {settings, calls, templates, peaks, span, work.file(kOutx)};
  }

  // Only result is replaced by a new run; rows and console text from an earlier run stay and can
  // affect what a test then sees.
  void run_stage() {
    spectrum::SpectrumStore store = open_store();
    result = process_peaks(context(), store, *fft, *buffers, table, console);
  }

  PeakOutcome examine_first_peak() {
    spectrum::SpectrumStore store = open_store();
    // The context must be made before the search, because context() fills the template bank that
    // CallSearch is built on; the other way round the search would start from the bank of the
    // previous run.
    const PeakContext peak_context = context();
    CallSearch search(templates, thread_count(settings));
    return examine_peak(peak_context, 0, store, *fft, *buffers, search, table, console);
  }

  testing::TempFolder folder;
  WorkFolder work{folder.path()};
  Settings settings = default_settings();
  calls::CallTable calls;
  calls::PatternTable patterns;
  TemplateBank templates;
  spectrum::PeakList peaks;
  spectrum::TimeSpan span;
  std::vector<float> records;  // re, im of every record of the store
  std::unique_ptr<FftEngine> fft = std::make_unique<FftEngine>();
  std::unique_ptr<CorrelationBuffers> buffers = std::make_unique<CorrelationBuffers>();
  DetectionTable table;
  MemoryConsole console;
  PeakLoopResult result;
};

TEST_F(PeakExaminationTest, KeyedLineIsDetectedAsItsCallAtItsTime) {
  add_call("Q1AAA", 100.0f);
  add_call("Q2BBB", 1234.4f);
  add_call("Q3CCC", 50.0f);
  add_keyed_line(4148, 1, 33, 0.3f);  // 52 bins above the centre
  add_peak(4148, 20.0f);
  add_peak(2000, 15.0f);  // an empty stretch of the store: nothing to report
  run_stage();

  ASSERT_EQ(table.rows().size(), 1u);
  // The start at 10:01:07.58 plus 240 chips of about 8.192 s, or 1966 s, gives 10:33:53.6, and 29
  // s more gives 10:34:22 with the fraction dropped. The distance 1234.4 is shown in whole
  // kilometres.
  const std::string& row = table.rows()[0];
  ASSERT_EQ(result.detections.size(), 1u);
  EXPECT_EQ(result.detections[0].outcome, MergeOutcome::Added);
  EXPECT_EQ(result.detections[0].row, row);
  // Start 33 samples in: 10:01:07.58; end 240 chips later plus 29 s.
  EXPECT_EQ(row.substr(0, 34), "2024-05-01 10:34:22 Q2BBB   1234km") << row;
  EXPECT_EQ(row.substr(35, 12), "137550.011Hz") << row;
  EXPECT_EQ(row.substr(65, 4), "100%") << row;
  EXPECT_GT(std::stof(row.substr(70, 4)), 15.0f) << row;
}

TEST_F(PeakExaminationTest, EqualPatternsNameTheEarlierCall) {
  add_call("Q2BBB", 10.0f);
  add_call("q2bbb", 20.0f);  // encodes to the same pattern
  // The line is keyed with entry 1, yet the equal scores must resolve to entry 0, the first in the
  // list.
  add_keyed_line(4148, 1, 100, 0.3f);
  add_peak(4148, 20.0f);
  ASSERT_EQ(examine_first_peak().verdict, PeakVerdict::Detected);
  EXPECT_EQ(table.rows().at(0).substr(20, 6), "Q2BBB ");
}

TEST_F(PeakExaminationTest, ThreadsFindTheSameCallsAsOneThread) {
  // 43 calls in 11 batches of four, split into slices of one to eleven
  // batches; the keyed call's pattern comes again in the last batch.
  add_call("Q7XYZ", 1000.0f);
  // The last letter and the digit come from c, and the middle letter counts the tens: c = 11 gives
  // Q1ABL. These calls take entries 1 to 40, so Q8XYZ is entry 41 and q7xyz entry 42.
  for (int c = 0; c < 40; ++c) {
    add_call("Q" + std::to_string(c % 10) + "A" + static_cast<char>('A' + c / 10) +
                 static_cast<char>('A' + c % 26),
             static_cast<float>(c));
  }
  add_call("Q8XYZ", 2000.0f);
  add_call("q7xyz", 3000.0f);  // the pattern of Q7XYZ again: Q7XYZ must be named
  add_keyed_line(3000, 0, 60, 0.5f);
  add_keyed_line(5000, 41, 200, 0.5f);
  // Entry 8 is the call made with c = 7, here in three times the noise of the other two lines.
  add_keyed_line(6500, 8, 10, 1.5f);
  for (const std::int32_t bin : {3000, 5000, 6500, 2000}) add_peak(bin, 12.0f);
  settings.verbose = 3;  // every peak is listed, whatever its best score

  std::string one_thread;
  // The single thread must stay first in the list, because its output is the reference for the
  // other counts.
  for (const std::int16_t threads : {1, 2, 3, 4, 11, 16}) {
    settings.threads = threads;
    // A fresh table and console keep the rows and text of the previous thread count out of the
    // comparison.
    table = DetectionTable();
    console = MemoryConsole();
    run_stage();
    std::string rows;
    for (const std::string& row : table.rows()) rows += row + "\n";
    if (threads == 1) {
      one_thread = rows + console.transcript();
      EXPECT_NE(rows.find("Q7XYZ"), std::string::npos) << rows;
      EXPECT_EQ(rows.find("q7xyz"), std::string::npos) << rows;
    } else {
      EXPECT_EQ(rows + console.transcript(), one_thread) << threads << " threads";
    }
  }
}

TEST_F(PeakExaminationTest, ThresholdIsExclusiveUnlessEveryPeakIsShown) {
  add_call("Q2BBB", 10.0f);
  add_keyed_line(4148, 0, 100, 0.3f);
  add_peak(4148, 20.0f);
  // The first run only measures the score. Records, noise and templates are the same in later
  // runs, so the thresholds below can be set right at that value.
  const float score = examine_first_peak().best.score_db;
  struct Case {
    float threshold_db;
    std::int16_t verbose;
    PeakVerdict want;
  };
  // One float step below the score the peak passes, and at exactly the score it fails. With
  // verbose at 3 even a threshold of 100 dB does not hold it back.
  const Case cases[] = {
      {std::nextafter(score, 0.0f), 1, PeakVerdict::Detected},
      {score, 1, PeakVerdict::BelowThreshold},
      {score, 3, PeakVerdict::Detected},
      {100.0f, 3, PeakVerdict::Detected},
  };
  for (const Case& c : cases) {
    settings.thresholddbcor = c.threshold_db;
    settings.verbose = c.verbose;
    EXPECT_EQ(examine_first_peak().verdict, c.want) << c.threshold_db << " " << c.verbose;
  }
}

TEST_F(PeakExaminationTest, NothingToShowWithoutCallsOrWithoutSignal) {
  settings.verbose = 3;  // every examined peak would be reported
  add_keyed_line(4148, 0, 100, 0.3f);
  add_peak(4148, 20.0f);
  EXPECT_EQ(examine_first_peak().verdict, PeakVerdict::NothingToShow) << "empty call list";

  add_call("Q2BBB", 10.0f);
  // The line at 4148 fills records 3636 to 4659 only, so everything within 512 records of bin 1000
  // is zero.
  peaks[0].bin = 1000;  // all-zero records
  EXPECT_EQ(examine_first_peak().verdict, PeakVerdict::NothingToShow) << "all-zero band";
  EXPECT_TRUE(table.rows().empty());
}

TEST_F(PeakExaminationTest, QuitKeyStopsAfterThePeak) {
  add_call("Q2BBB", 10.0f);
  add_keyed_line(4148, 0, 100, 0.3f);
  add_peak(4148, 20.0f);
  add_peak(6000, 20.0f);
  // The key is already waiting when the stage starts, yet the first peak is still finished and its
  // detection kept; only the second peak is left out.
  console.press("q");
  run_stage();
  EXPECT_TRUE(result.stop_requested);
  EXPECT_NE(console.transcript().find("peak  1 "), std::string::npos);
  EXPECT_EQ(console.transcript().find("peak  2 "), std::string::npos);
  EXPECT_EQ(result.detections.size(), 1u);
  EXPECT_EQ(table.rows().size(), 1u);
}

TEST_F(PeakExaminationTest, OutxIsWrittenOnlyForItsPeakNumber) {
  add_call("Q2BBB", 10.0f);
  add_keyed_line(4148, 0, 100, 0.3f);
  add_peak(4148, 20.0f);
  add_peak(6000, 20.0f);
  // The old text acts as a marker: if it is still there after the run, the stage has not written
  // the file.
  folder.write(kOutx, "old\r\n");
  settings.outxpeak = 3;  // above the number of peaks
  run_stage();
  EXPECT_EQ(folder.read(kOutx), "old\r\n");

  // Peak numbers count from 1, so this picks the peak at 6000. Its surroundings are all zero,
  // which shows that the file does not depend on a detection.
  settings.outxpeak = 2;
  run_stage();
  const std::string outx = folder.read(kOutx);
  std::size_t lines = 0;
  // The search resumes two characters on, past the CR LF just counted, or it would find the same
  // one for ever.
  for (std::size_t at = outx.find("\r\n"); at != std::string::npos;
       at = outx.find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 1024u);
  // Detail lines from row 10, one per peak.
  EXPECT_EQ(console.row(10).substr(0, 3), " 1 ");
  EXPECT_EQ(console.row(11).substr(0, 3), " 2 ");
}

TEST(KeyTestTest, OnlyLowerCaseQStops) {
  struct Case {
    const char* key;
    bool stops;
  };
  const Case cases[] = {{"q", true}, {"Q", false}, {"", false}, {"x", false}, {" ", false}};
  // Each case gets its own console, so a key left over from one cannot decide the next.
  for (const Case& c : cases) {
    MemoryConsole console;
    console.press(c.key);
    EXPECT_EQ(key_test(console), c.stops) << '"' << c.key << '"';
    EXPECT_EQ(console.pending_keys(), 0u) << "the key is taken either way";
  }
}

TEST(KeyTestTest, TakesOneKeyAtATime) {
  MemoryConsole console;
  console.press("x");
  console.press("q");
  EXPECT_FALSE(key_test(console));
  EXPECT_TRUE(key_test(console));
  // With the queue empty the answer is false at once, so the stage can ask after a peak without
  // waiting for a key.
  EXPECT_FALSE(key_test(console)) << "no key pending";
}

}  // namespace
}  // namespace wexa::detect
