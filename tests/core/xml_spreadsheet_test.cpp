// The spreadsheet export of the clip list: cell types, the workbook read back
// by an XML parser, its lines, and the rows taken from the clip index.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/export/recording_export_clips.h"
#include "core/export/recording_export_target.h"
#include "core/export/track_spacing.h"
#include "core/export/xml_clip_rows.h"
#include "core/export/xml_spreadsheet.h"
#include "core/recording/source.h"
#include "temp_files.h"

namespace wq {
namespace {

using wqtest::ReadWhole;
using wqtest::TempFile;

// Cells past the texts given stay empty strings, so a short list leaves trailing blank columns.
std::array<std::string, kXmlRowCells> Texts(std::initializer_list<const char*> texts) {
  std::array<std::string, kXmlRowCells> a;
  std::size_t i = 0;
  for (const char* t : texts) a[i++] = t;
  return a;
}

// One letter per cell, 'N' for Number and 'S' otherwise; for example, "SNNSSNNNNSSS".
std::string Types(const XmlRow& row) {
  std::string s;
  for (const XmlCell& c : row) s += c.type == XmlCellType::Number ? 'N' : 'S';
  return s;
}

TEST(XmlSpreadsheet, CellTypesOfTheClipColumns) {
  const struct {
    std::array<std::string, kXmlRowCells> texts;
    const char* types;
  } cases[] = {
      {Texts({"07.03.12  14:05:09", "12", "60", "Motion  ", "+", "1", "2", "3", "7", "100", "2(д)",
              "RGB"}),
       "SNNSSNNNNSSS"},
      // "Км" stays a Number when empty; a two-digit "Счетчик4" is a String.
      {Texts({"07.03.12  14:05:09", "", "0", "", "", "0", "0", "0", "12", "0", "1", "B/W"}),
       "SNNSSNNNSSSS"},
      {Texts({"", "", "", "", "", "", "", "", "", "", "", ""}), "SNNSSNNNSSSS"},
  };
  for (const auto& c : cases) {
    const XmlRow row = ClipListXmlRow(c.texts);
    // The ninth text (index 8) differs in every case ("7", "12" and ""), so it names the failing
    // case in the output.
    EXPECT_EQ(Types(row), c.types) << c.texts[8];
    // Typing a cell never changes its text; the input string is kept as given.
    for (std::size_t i = 0; i < kXmlRowCells; ++i) EXPECT_EQ(row[i].text, c.texts[i]);
  }
}

// The shell builtin `command -v` exits with 0 only when python3 is on the PATH.
bool HavePython() { return std::system("command -v python3 >/dev/null 2>&1") == 0; }

// The workbook parsed as XML: "table COLUMNS ROWS" from the Table element,
// then "row" and "TYPE|TEXT" for each cell.
std::string ParsedByPython(const std::string& path) {
  // Both scratch names carry this process's id, so parallel runs do not collide.
  const std::string script = TempFile("parse_xml.py"), out = TempFile("parsed_xml.txt");
  // The script encodes each line itself and writes the bytes straight to stdout, so the output
  // does not depend on the console's encoding; an empty Data element prints as empty text after
  // the bar.
  std::ofstream(script) << "import sys, xml.etree.ElementTree as E\n"
                           "ss = 'urn:schemas-microsoft-com:office:spreadsheet'\n"
                           "ns = {'s': ss}\n"
                           "root = E.parse(sys.argv[1]).getroot()\n"
                           "assert root.tag == '{%s}Workbook' % ss\n"
                           "t = root.find('s:Worksheet/s:Table', ns)\n"
                           "print('table', t.get('{%s}ExpandedColumnCount' % ss), "
                           "t.get('{%s}ExpandedRowCount' % ss))\n"
                           "for r in t.findall('s:Row', ns):\n"
                           "    print('row')\n"
                           "    for c in r.findall('s:Cell', ns):\n"
                           "        d = c.find('s:Data', ns)\n"
                           "        line = '%s|%s\\n' % (d.get('{%s}Type' % ss), d.text or '')\n"
                           "        sys.stdout.buffer.write(line.encode())\n";
  // Paths are single-quoted for the shell, and the script's stdout goes to `out`.
  const int status =
      std::system(("python3 '" + script + "' '" + path + "' >'" + out + "'").c_str());
  // On failure, the marker text makes the comparison fail and show why.
  std::string text = status == 0 ? ReadWhole(out) : "python3 failed";
  // Both scratch files are removed whether or not python3 succeeded.
  std::remove(script.c_str());
  std::remove(out.c_str());
  return text;
}

// Two clips copied from one template, so they differ only in the fields set again for `b`.
ClipIndex TwoClips() {
  TAItem a;
  a.DateTime = {2012, 3, 7, 14, 5, 9};
  a.ChannelFlags = 0x05;  // camera 2, multi-channel
  a.FpsValue = 5;
  a.ColourText = "RGB";
  a.Position = 3 * 16384;
  a.Length = 100;
  a.Distance10 = 10;  // 100 m: no kilometre text
  a.GpsMark = "+";
  a.CauseCode = 2;
  a.SpeedValue = 60;
  a.Counters = {1, 2, 3, 7, 100};
  TAItem b = a;
  b.DateTime = {2012, 3, 7, 14, 6, 0};
  b.ChannelFlags = 0x00;
  b.ColourText = "B/W";
  b.Position = 40 * 16384;
  b.Distance10 = 1234;
  b.GpsMark = "";
  b.CauseCode = 9;
  b.Counters = {0, 65535, 0, 12, 3};
  return {a, b};
}

TEST(XmlSpreadsheet, ClipRowsReadBackAsXml) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  const ClipIndex index = TwoClips();
  // Selection order {1, 0} puts clip b's row first in the sheet.
  const std::int64_t selected[] = {1, 0};
  const std::vector<XmlRow> rows = ClipXmlRows(index, selected);
  const std::string path = TempFile("clips.xml");
  TrackSpacing spacing;
  // A nullptr source means there is no recording path for the export to check against.
  ExportXmlSpreadsheet(path, rows, spacing, nullptr);
  // "table 12 2" means 12 columns and 2 rows. Clip b's Distance10 of 1234 reads as "12" and clip
  // a's 10 as empty. Cause 2 gives "Motion  " and cause 9 gives empty. The "2(д)" text is written
  // as "2(d)".
  EXPECT_EQ(ParsedByPython(path),
            "table 12 2\n"
            "row\n"
            "String|07.03.12  14:06:00\nNumber|12\nNumber|60\nString|\nString|\n"
            "Number|0\nNumber|65535\nNumber|0\nString|12\nString|3\nString|1\nString|B/W\n"
            "row\n"
            "String|07.03.12  14:05:09\nNumber|\nNumber|60\nString|Motion  \nString|+\n"
            "Number|1\nNumber|2\nNumber|3\nNumber|7\nString|100\nString|2(d)\nString|RGB\n");
}

TEST(XmlSpreadsheet, LinesOfTheWorkbook) {
  XmlRow row =
      ClipListXmlRow(Texts({"a&b", "1", "2", "<x>", "", "", "", "", "", "", "3(д)(д)", ""}));
  const std::vector<XmlRow> rows(3, row);
  const std::string text = XmlSpreadsheetText(rows);
  // CR LF after every line and nowhere else.
  std::vector<std::string> lines;
  std::size_t from = 0;
  // `from` marks the start of the next line, and each line is cut just before its CR LF.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  // The text must end exactly at a CR LF, with nothing unterminated after it.
  EXPECT_EQ(from, text.size());
  for (const std::string& l : lines) EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << l;
  // 32 head lines, 14 per row (opening tag, 12 cells, closing tag) and 12 tail lines: 86 lines for
  // 3 rows.
  ASSERT_EQ(lines.size(), 32u + 3 * 14 + 12);
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\"?>");
  EXPECT_EQ(lines[1], "<?mso-application progid=\"Excel.Sheet\"?>");
  EXPECT_EQ(lines[6], " xmlns:html=\"http://www.w3.org/TR/REC-html40\">");
  EXPECT_EQ(lines[28], " <Worksheet ss:Name=\"List1\">");
  EXPECT_EQ(lines[29],
            "  <Table ss:ExpandedColumnCount=\"12\" ss:ExpandedRowCount=\"3\" x:FullColumns=\"1\"");
  EXPECT_EQ(lines[30], "   x:FullRows=\"1\">");
  EXPECT_EQ(lines[31], "   <Column ss:AutoFitWidth=\"0\" ss:Width=\"87.75\"/>");
  EXPECT_EQ(lines[32], "   <Row>");
  // The '&' is escaped to &amp;, and 789 shows '<' and '>' escaped as well.
  EXPECT_EQ(lines[33], "    <Cell><Data ss:Type=\"String\">a&amp;b</Data></Cell>");
  EXPECT_EQ(lines[34], "    <Cell><Data ss:Type=\"Number\">1</Data></Cell>");
  EXPECT_EQ(lines[36], "    <Cell><Data ss:Type=\"String\">&lt;x&gt;</Data></Cell>");
  // Cell index 10 shows that every 'д' becomes 'd', not just the first.
  EXPECT_EQ(lines[43], "    <Cell><Data ss:Type=\"String\">3(d)(d)</Data></Cell>");
  EXPECT_EQ(lines[45], "   </Row>");
  EXPECT_EQ(lines[32 + 3 * 14], "  </Table>");
  EXPECT_EQ(lines[32 + 3 * 14 + 3],
            "    <PageMargins x:Bottom=\"0.984251969\" x:Left=\"0.78740157499999996\"");
  EXPECT_EQ(lines.back(), "</Workbook>");
  // Nothing but ASCII is left.
  for (const char c : text) EXPECT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << text;

  // No selected rows: a table of none.
  const std::string none = XmlSpreadsheetText({});
  // The row count is written as 0 and no Row element appears at all.
  EXPECT_NE(none.find("ss:ExpandedRowCount=\"0\""), std::string::npos);
  EXPECT_EQ(none.find("<Row>"), std::string::npos);
}

TEST(XmlSpreadsheet, BlankRowsAndClipPositions) {
  const ClipIndex index = TwoClips();
  // A selected row beyond the entries is a blank row in the sheet and no clip.
  const std::int64_t selected[] = {0, 1, 2};
  const std::vector<XmlRow> rows = ClipXmlRows(index, selected);
  ASSERT_EQ(rows.size(), 3u);
  for (const XmlCell& c : rows[2]) EXPECT_EQ(c.text, "");
  // The blank row has the same typing as the all-empty case of the cell types test.
  EXPECT_EQ(Types(rows[2]), "SNNSSNNNSSSS");
  // The out-of-range index gives no position, and positions follow selection order.
  EXPECT_EQ(SelectedClipPositions(index, selected),
            (std::vector<std::int64_t>{3 * 16384, 40 * 16384}));
  const std::int64_t reversed[] = {1, 0};
  EXPECT_EQ(SelectedClipPositions(index, reversed),
            (std::vector<std::int64_t>{40 * 16384, 3 * 16384}));
}

TEST(XmlSpreadsheet, ExportResetsTheSpacingAndSparesTheRecording) {
  const std::string recording = TempFile("xml_source.wq");
  // The recording is two 16384-byte blocks of 0xFF, which the test later compares byte for byte.
  std::ofstream(recording, std::ios::binary) << std::string(2 * 16384, '\xFF');
  RecordingSource source;
  source.Open(recording, false);
  ASSERT_TRUE(source.IsOpen());
  const ClipIndex index = TwoClips();
  const std::int64_t selected[] = {0};
  const std::vector<XmlRow> rows = ClipXmlRows(index, selected);

  TrackSpacing spacing;
  spacing.point_count = 12;
  spacing.last_distance = 500;
  // Exporting onto the open recording's own path throws, and the check below shows the recording's
  // bytes untouched.
  EXPECT_THROW(ExportXmlSpreadsheet(recording, rows, spacing, &source), ExportFileError);
  EXPECT_EQ(ReadWhole(recording), std::string(2 * 16384, '\xFF'));

  const std::string path = TempFile("spared.xml");
  // An export to a different path succeeds and writes exactly the text that XmlSpreadsheetText
  // produces.
  ExportXmlSpreadsheet(path, rows, spacing, &source);
  EXPECT_EQ(ReadWhole(path), XmlSpreadsheetText(rows));
  // After a successful export the spacing counters are back to zero.
  EXPECT_EQ(spacing.point_count, 0);
  EXPECT_EQ(spacing.last_distance, 0u);
}

}  // namespace
}  // namespace wq
