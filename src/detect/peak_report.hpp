#pragma once
// What the examination of one peak shows and dumps: the progress line, the
// detail line and "outx.txt".
#include <filesystem>

#include "detect/float_block.hpp"
#include "io/console.hpp"

namespace wexa::detect {

// "peak ## ########.###Hz ##.#dB ###mHz " at the cursor, then column 1.
void show_progress_line(Console& console, int peak_number, double peakfreq, float peakdb,
                        float peakbw);

// 1024 lines "re im" of the work buffer, CR LF, replacing `file`.
void write_outx(const std::filesystem::path& file, ConstFloatBlock work);

struct DetailValues {
  int peak_index = 0;  // 0-based
  double peakfreq = 0.0;
  float peakdb = 0.0f;
  float peakbw = 0.0f;
  float ptotal = 0.0f;
  float plow = 0.0f;
  float pnoise = 0.0f;
  float snrdb = 0.0f;
};
void show_detail_line(Console& console, const DetailValues& values);

}  // namespace wexa::detect
