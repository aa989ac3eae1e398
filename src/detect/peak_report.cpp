// "outx.txt": 1024 lines, real and imaginary part of one work-buffer position
// as plain float texts run together, CR LF: " 0.5-1.25e-05\r\n".
#include "detect/peak_report.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "format/field_format.hpp"
#include "format/number_text.hpp"
#include "io/text_file.hpp"

namespace wexa::detect {
namespace {

// Wipes the row below the detail line.
constexpr std::string_view kBlankRow =
    "                                                                                ";

}  // namespace

void show_progress_line(Console& console, int peak_number, double peakfreq, float peakdb,
                        float peakbw) {
  // The width is shown in millihertz: 0.003 Hz appears as 3.
  const float millihertz = static_cast<float>(1000.0f * peakbw);
  console.write(format::format_fields("peak ## ########.###Hz ##.#dB ###mHz ",
                                      {peak_number, peakfreq, peakdb, millihertz}));
  // The row stays as it is, so the next progress line can overwrite this one.
  console.put_cursor(std::nullopt, 1);
}

void write_outx(const std::filesystem::path& file, ConstFloatBlock work) {
  std::string text;
  // An estimate of 32 characters per row that saves reallocations; longer rows still fit, as the
  // string grows.
  text.reserve(kBlockPositions * 32);
  // Row n takes the floats 2n (real) and 2n + 1 (imaginary), so row 3 shows floats 6 and 7.
  for (std::size_t n = 0; n < kBlockPositions; ++n) {
    text += format::float_text(work[2 * n]);
    text += format::float_text(work[2 * n + 1]);
    text += kLineEnd;
  }
  write_file(file, text);
}

void show_detail_line(Console& console, const DetailValues& values) {
  // Peak index 0 goes to row 10, index 1 to row 11; the column is left alone.
  console.put_cursor(values.peak_index + 10, std::nullopt);
  const float millihertz = static_cast<float>(1000.0f * values.peakbw);
  console.write(
      format::format_fields("## ######.###Hz ##.#dB ###mHz",
                            {values.peak_index + 1, values.peakfreq, values.peakdb, millihertz}));
  // The factor is 1024 * 1024 = 1048576. The products are formed in double, so scaling adds no
  // float rounding to the printed powers.
  constexpr double kScale = static_cast<double>(kBlockPositions) * kBlockPositions;  // N^2
  console.write(format::double_text(static_cast<double>(values.ptotal) * kScale));
  console.write(format::double_text(static_cast<double>(values.plow) * kScale));
  console.write(format::double_text(static_cast<double>(values.pnoise) * kScale * 1015.0));
  console.write(format::float_text(values.snrdb));
  console.write("*");
  console.line_end();
  console.write(kBlankRow);
  // Column 1 as well: after a full row the column is the console's own affair.
  console.put_cursor(2, 1);
}

}  // namespace wexa::detect
