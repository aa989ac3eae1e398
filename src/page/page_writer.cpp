/*
 * Renders the detections page as one HTML string and stores it in the working folder. update_page
 * collects the settings, the recorder's rows, pictures and strips, and the tail of the history
 * into a PageContent; page_html turns that into text, and write_page puts the text on disk. The
 * section writers append to one shared string, so the order of their calls is the order on the
 * page. Station, file names, callsigns and row text pass through escape_html on the way, whereas
 * the SVG from the picture functions goes in as markup. No state survives a call: an update
 * renders the whole page again.
 */
#include "page/page_writer.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "format/time_text.hpp"
#include "io/text_file.hpp"
#include "page/html_text.hpp"
#include "page/pictures.hpp"

namespace wexa::page {
namespace {

// The selectors pair with class names written by the functions below and by the SVG pictures, such
// as "env", "thr" or "peak detected". A name changed on one side only leaves its marks without
// these strokes and fills.
constexpr std::string_view kStyle = R"(
body{font:14px/1.4 system-ui,sans-serif;margin:1.5em;color:#1e293b;background:#fff}
h1{font-size:1.4em;margin:0 0 .3em}h2{font-size:1.15em;margin:1.4em 0 .4em}
dl.facts{display:grid;grid-template-columns:max-content auto;gap:.1em 1em;margin:0}
dt{color:#64748b}dd{margin:0}
table{border-collapse:collapse;font-variant-numeric:tabular-nums}
th,td{padding:.15em .6em;text-align:right;white-space:nowrap}
th{border-bottom:1px solid #94a3b8;color:#475569;font-weight:600}
td.call,th.call,td.file{text-align:left}td.call{font-weight:600}
tr.detection td{border-top:1px solid #e2e8f0}
tr.pictures td{text-align:left;padding-bottom:.8em}
figure{margin:.2em 0}figcaption{color:#64748b;font-size:.9em}
.pair{display:flex;flex-wrap:wrap;gap:.5em}.scroll{overflow-x:auto}
svg text{font:10px system-ui,sans-serif;fill:#334155}svg text.title{font-size:11px;fill:#475569}
svg text.note{font-size:11px}svg text.detected{fill:#047857;font-weight:600}
.frame{fill:none;stroke:#94a3b8}.grid{stroke:#e2e8f0}.tick{stroke:#94a3b8}
.chip{fill:#fde68a}.env{fill:none;stroke:#93c5fd;stroke-width:1}
.mean{fill:none;stroke:#1e3a8a;stroke-width:1.5}
.lag{fill:none;stroke:#7c3aed;stroke-width:1}.pow{fill:none;stroke:#334155;stroke-width:1}
.thr{stroke:#dc2626;stroke-dasharray:5 3}.best,.start{stroke:#059669;stroke-width:2}
.peak{stroke:#94a3b8;stroke-dasharray:3 3}.peak.detected{stroke:#059669;stroke-dasharray:none}
p.none{color:#64748b}
)";

// The shown columns of a detection row, from 1.
struct Column {
  // Both ends are inclusive character positions in the fixed-width row: 12 to 19 becomes
  // substr(11, 8), eight characters.
  std::size_t first;
  std::size_t last;
  std::string_view name;
  // Empty for a plain cell, which then gets no class attribute.
  std::string_view css_class;
};
// Header cells, row cells and the colspan of the pictures row derive from this one array, so a
// column added here stays aligned in all three. The positions must match the layout of the
// detection row; the characters between two columns are not shown.
constexpr std::array kColumns{
    Column{1, 10, "date", ""},         Column{12, 19, "time", ""},
    Column{21, 26, "call", "call"},    Column{28, 34, "distance", ""},
    Column{36, 47, "frequency", ""},   Column{49, 54, "bandwidth", ""},
    Column{56, 64, "snr", ""},         Column{66, 69, "coverage", ""},
    Column{71, 76, "correlation", ""},
};

// Blanks are trimmed before escaping, as the fixed-width fields are padded. css_class goes in
// unescaped, so pass a literal.
std::string cell(std::string_view text, std::string_view css_class) {
  std::string html = css_class.empty() ? "<td>" : "<td class=\"" + std::string(css_class) + "\">";
  return html + escape_html(trim_blanks(text)) + "</td>";
}

// Yields one cell per column even for a short row, which keeps later cells under their headings. A
// row of 30 characters gives its characters 28 to 30 as the distance and empty cells from the
// frequency on.
std::string row_cells(std::string_view row) {
  std::string html;
  for (const Column& column : kColumns) {
    // The length test comes first because substr throws when its start lies past the end; a field
    // cut off in the middle is fine, as substr stops at the end of the row.
    const std::string_view text =
        row.size() < column.first ? std::string_view{}
                                  : row.substr(column.first - 1, column.last - column.first + 1);
    html += cell(text, column.css_class);
  }
  return html;
}

// An empty last_header adds no cell. With a name, the caller must append one matching cell to its
// rows, as write_history does with the file.
std::string header_cells(std::string_view last_header) {
  std::string html = "<tr>";
  for (const Column& column : kColumns) {
    html +=
        column.css_class.empty() ? "<th>" : "<th class=\"" + std::string(column.css_class) + "\">";
    html += std::string(column.name) + "</th>";
  }
  if (!last_header.empty()) html += "<th class=\"call\">" + std::string(last_header) + "</th>";
  return html + "</tr>";
}

void line(std::string& html, std::string_view text) {
  html += text;
  html += kLineEnd;
}

// Escapes both parts, so callers pass plain text; markup handed in would show up literally.
std::string fact(std::string_view term, std::string_view value) {
  return "<dt>" + escape_html(term) + "</dt><dd>" + escape_html(value) + "</dd>";
}

// Which search made the rows: the thresholds shown below decide only the default one.
std::string search_text(const Settings& s) {
  if (s.sensitive == 0) return "default: candidate lines over the peak thresholds";
  char pfa[32];
  // to_chars writes no terminating zero, so the length comes from `end`. In fixed notation 1e300
  // needs 301 characters and overruns the 32 of the buffer; the overload without a format then
  // picks the shorter scientific form, which fits.
  auto [end, error] = std::to_chars(pfa, pfa + sizeof pfa, s.senspfa, std::chars_format::fixed);
  if (error != std::errc{}) end = std::to_chars(pfa, pfa + sizeof pfa, s.senspfa).ptr;  // 1e300
  return "sensitive: the " + std::to_string(s.sensk) + " strongest lines, " +
         std::string(pfa, static_cast<std::size_t>(end - pfa)) + " false rows a file accepted";
}

void write_header(std::string& html, const PageContent& content) {
  const Settings& s = content.settings;
  line(html, "<header>");
  line(html, "<h1>Opera detections at " + escape_html(s.myqth) + "</h1>");
  line(html, "<dl class=\"facts\">");
  line(html, fact("station", s.myqth));
  line(html, fact("last file", content.file));
  // The date belongs to the start; the end is given as a time of day alone.
  line(html,
       fact("its span", content.span.startdate + " " + format::time_text(content.span.starttime) +
                            " to " + format::time_text(content.span.endtime) + " UTC"));
  // A chip lasts 0.256 s times the speed factor: opspeed 32 gives 8.192 s, 0.5 gives 0.128 s.
  line(html, fact("mode", opera_mode(s.opspeed) + " (opspeed " + short_number(s.opspeed) +
                              ", a chip " + fixed(0.256 * s.opspeed, 3) + " s)"));
  line(html, fact("search", search_text(s)));
  line(html, fact("thresholds", "peaks " + fixed(s.thresholddbc, 1) + " dB narrow, " +
                                    fixed(s.thresholddbi, 1) + " dB wide; correlation " +
                                    fixed(s.thresholddbcor, 1) + " dB"));
  line(html, "</dl>");
  line(html, "</header>");
}

// Forms a table row of its own that spans the columns of the detection above it. The caption's
// fixed text is never escaped, which is why its apostrophe is already written as an entity.
std::string pictures_row(const DetectionPicture& picture) {
  return "<tr class=\"pictures\"><td colspan=\"" + std::to_string(kColumns.size()) +
         "\"><figure><div class=\"pair\">" + envelope_svg(picture) + lag_svg(picture) +
         "</div><figcaption>" + escape_html(picture.callsign) + " at " +
         fixed(picture.peakfreq_hz, 3) + " Hz in " + escape_html(picture.file) +
         ": the envelope (light: per sample, dark: per chip) with the call&#39;s on chips "
         "shaded at the best lag, and the correlation score over all "
         "lags</figcaption></figure></td></tr>";
}

// A section with its heading, and a table of `lines` under the columns (and
// `last_header`), or the `none` note when there are no lines.
void write_table_section(std::string& html, std::string_view id, std::string_view heading,
                         std::string_view none, std::string_view last_header,
                         const std::vector<std::string>& lines) {
  // `id` serves as the section's anchor and as the class of its table. Heading, note and id are
  // inserted unescaped, so they have to be fixed text.
  line(html, joined("<section id=\"", id, "\">"));
  line(html, joined("<h2>", heading, "</h2>"));
  if (lines.empty()) {
    line(html, joined("<p class=\"none\">", none, "</p>"));
  } else {
    line(html, joined("<table class=\"", id, "\">"));
    line(html, joined("<thead>", header_cells(last_header), "</thead>"));
    line(html, "<tbody>");
    for (const std::string& text : lines) line(html, text);
    line(html, "</tbody>");
    line(html, "</table>");
  }
  line(html, "</section>");
}

// Walks the rows backwards, since the table is kept oldest first. The picture is looked up by the
// full row text, so a row that differs in a single character from its key, or has no picture,
// shows its cells alone.
void write_run(std::string& html, const PageContent& content) {
  std::vector<std::string> lines;
  for (auto it = content.rows.rbegin(); it != content.rows.rend(); ++it) {
    lines.push_back(joined("<tr class=\"detection\">", row_cells(*it), "</tr>"));
    const auto picture = content.pictures.find(*it);
    if (picture != content.pictures.end()) lines.push_back(pictures_row(picture->second));
  }
  write_table_section(html, "run", "Detections of this run", "none yet", "", lines);
}

// A file without peaks still gets its caption, with a count of 0, but no drawing. The scroll box
// is needed because the strip grows wider with the number of peaks.
void write_strips(std::string& html, const PageContent& content) {
  line(html, "<section id=\"peaks\">");
  line(html, "<h2>Examined peaks</h2>");
  for (const SpectrumStrip& strip : content.strips) {
    line(html, "<figure class=\"strip\"><figcaption>" + escape_html(strip.file) + ": " +
                   std::to_string(strip.peaks.size()) +
                   " peaks, the power around each (detections in green)</figcaption>");
    if (!strip.peaks.empty()) line(html, "<div class=\"scroll\">" + strip_svg(strip) + "</div>");
    line(html, "</figure>");
  }
  line(html, "</section>");
}

// The entries arrive newest first, so unlike in write_run they are not reversed. The extra file
// cell pairs with the "file" heading.
void write_history(std::string& html, const PageContent& content) {
  std::vector<std::string> lines;
  for (const HistoryEntry& entry : content.history) {
    lines.push_back(joined("<tr>", row_cells(entry.row), cell(entry.file, "file"), "</tr>"));
  }
  write_table_section(html, "history",
                      joined("Last ", std::to_string(kHistoryShown), " detections"),
                      "no history yet", "file", lines);
}

}  // namespace

// Comparing with 0.5f is exact, as a float holds 0.5 without rounding. Otherwise only whole
// factors from 1 to 999 get a number: 2.5 gives plain "Opera", and so does NaN, which fails the
// comparisons. The range check also keeps the cast to int defined.
std::string opera_mode(float opspeed) {
  if (opspeed == 0.5f) return "OP05";
  if (opspeed >= 1.0f && opspeed <= 999.0f && std::floor(opspeed) == opspeed) {
    return "OP" + std::to_string(static_cast<int>(opspeed));
  }
  return "Opera";
}

// Builds text without touching a file, so the result depends on `content` alone and can be checked
// without a working folder.
std::string page_html(const PageContent& content) {
  std::string html;
  line(html, "<!DOCTYPE html>");
  line(html, "<html lang=\"en\">");
  line(html, "<head>");
  line(html, "<meta charset=\"utf-8\">");
  line(html, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
  line(html, "<title>Opera detections at " + escape_html(content.settings.myqth) + "</title>");
  line(html, "<style>" + std::string(kStyle) + "</style>");
  line(html, "</head>");
  line(html, "<body>");
  write_header(html, content);
  line(html, "<main>");
  write_run(html, content);
  write_strips(html, content);
  write_history(html, content);
  line(html, "</main>");
  line(html, "<footer><p class=\"none\">written by wexa</p></footer>");
  line(html, "</body>");
  line(html, "</html>");
  return html;
}

void write_page(const std::filesystem::path& page_file, std::string_view html) {
  std::filesystem::path part = page_file;
  // Appends to the full name, giving detections.html.part in the same folder, so the rename stays
  // within one file system.
  part += ".part";
  write_file(part, html);
  std::error_code error;
  std::filesystem::rename(part, page_file, error);
  // If the rename fails, the previous page stays in place and the temporary file is dropped,
  // without telling the caller. Passing `error` again keeps remove from throwing.
  if (error) std::filesystem::remove(part, error);
}

void update_page(const WorkFolder& work, const Settings& settings, std::string_view file,
                 const spectrum::TimeSpan& span, const PageRecorder& recorder) {
  const std::vector<HistoryEntry> history = read_history_tail(work.file(kHistory), kHistoryShown);
  // Holds references, not copies: the history above, the recorder and the settings must stay
  // unchanged until page_html returns.
  const PageContent content{settings,          file,   span, recorder.rows(), recorder.pictures(),
                            recorder.strips(), history};
  write_page(work.file(kPageFile), page_html(content));
}

}  // namespace wexa::page
