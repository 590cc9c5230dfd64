/*
 * Writes clip list rows as an XML spreadsheet. ClipListXmlRow types each cell as number or string.
 * XmlSpreadsheetText puts the rows between a fixed workbook header and footer, escaping cell text
 * and ending each line with CR LF. ExportXmlSpreadsheet writes that whole text to the export file
 * in one write and then closes the file.
 */
#include "core/export/xml_spreadsheet.h"

#include "core/export/recording_export_target.h"
#include "core/export/track_spacing.h"

namespace wq {

namespace {

// Cell numbers (from 0) of the clip list's columns that hold numbers.
constexpr int kKmCell = 1, kSpeedCell = 2, kCounter1Cell = 5, kCounter3Cell = 7, kCounter4Cell = 8;

// The multi-channel mark "(д)" is the only Cyrillic a row can hold; it is
// written in Latin so the sheet reads the same in any code page.
constexpr std::string_view kCyrillicDe = "\xD0\xB4";

// This fixed workbook preamble ends at the opening Worksheet tag. The Table element and its counts
// are written after it by XmlSpreadsheetText.
constexpr const char* kHeader =
    "<?xml version=\"1.0\"?>\r\n"
    "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
    "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
    " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
    " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"
    " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
    " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\r\n"
    " <DocumentProperties xmlns=\"urn:schemas-microsoft-com:office:office\">\r\n"
    "  <Version>11.9999</Version>\r\n"
    " </DocumentProperties>\r\n"
    " <ExcelWorkbook xmlns=\"urn:schemas-microsoft-com:office:excel\">\r\n"
    "  <WindowHeight>10215</WindowHeight>\r\n"
    "  <WindowWidth>16620</WindowWidth>\r\n"
    "  <WindowTopX>120</WindowTopX>\r\n"
    "  <WindowTopY>120</WindowTopY>\r\n"
    "  <ProtectStructure>False</ProtectStructure>\r\n"
    "  <ProtectWindows>False</ProtectWindows>\r\n"
    " </ExcelWorkbook>\r\n"
    " <Styles>\r\n"
    "  <Style ss:ID=\"Default\" ss:Name=\"Normal\">\r\n"
    "   <Alignment ss:Vertical=\"Bottom\"/>\r\n"
    "   <Borders/>\r\n"
    "   <Font ss:FontName=\"Arial Cyr\" x:CharSet=\"204\"/>\r\n"
    "   <Interior/>\r\n"
    "   <NumberFormat/>\r\n"
    "   <Protection/>\r\n"
    "  </Style>\r\n"
    " </Styles>\r\n"
    " <Worksheet ss:Name=\"List1\">\r\n";

// Closes the Table opened by XmlSpreadsheetText, then the worksheet and the workbook.
constexpr const char* kFooter =
    "  </Table>\r\n"
    "  <WorksheetOptions xmlns=\"urn:schemas-microsoft-com:office:excel\">\r\n"
    "   <PageSetup>\r\n"
    "    <PageMargins x:Bottom=\"0.984251969\" x:Left=\"0.78740157499999996\"\r\n"
    "     x:Right=\"0.78740157499999996\" x:Top=\"0.984251969\"/>\r\n"
    "   </PageSetup>\r\n"
    "   <Selected/>\r\n"
    "   <ProtectObjects>False</ProtectObjects>\r\n"
    "   <ProtectScenarios>False</ProtectScenarios>\r\n"
    "  </WorksheetOptions>\r\n"
    " </Worksheet>\r\n"
    "</Workbook>\r\n";

// Escapes &, < and > for element text and replaces the multi-byte mark kCyrillicDe with a single
// 'd'. The mark is checked before the switch, so its bytes are never copied one at a time.
void AppendCellText(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, kCyrillicDe.size()) == kCyrillicDe) {
      out += 'd';
      // Skips the rest of the mark; the loop's own increment then steps past its last byte.
      i += kCyrillicDe.size() - 1;
      continue;
    }
    switch (text[i]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += text[i];
    }
  }
}

}  // namespace

XmlRow ClipListXmlRow(std::span<const std::string, kXmlRowCells> texts) {
  XmlRow row;
  for (int i = 0; i < kXmlRowCells; ++i) {
    const std::string& text = texts[static_cast<std::size_t>(i)];
    // Km, speed and counters 1 to 3 (cells 1, 2, 5, 6 and 7) are numbers whatever their text.
    bool number = i == kKmCell || i == kSpeedCell || (i >= kCounter1Cell && i <= kCounter3Cell);
    // Counter 4 is a number only when its text is exactly one character; an empty or longer text
    // is a string.
    if (i == kCounter4Cell) number = text.size() == 1;
    row[static_cast<std::size_t>(i)] =
        XmlCell{text, number ? XmlCellType::Number : XmlCellType::String};
  }
  return row;
}

std::string XmlSpreadsheetText(std::span<const XmlRow> rows) {
  std::string out = kHeader;
  out += "  <Table ss:ExpandedColumnCount=\"";
  out += std::to_string(kXmlRowCells);
  out += "\" ss:ExpandedRowCount=\"";
  // The row count matches the rows written. With no rows, the count is 0 and the table holds no
  // Row elements.
  out += std::to_string(rows.size());
  out += "\" x:FullColumns=\"1\"\r\n";
  out += "   x:FullRows=\"1\">\r\n";
  out += "   <Column ss:AutoFitWidth=\"0\" ss:Width=\"87.75\"/>\r\n";
  for (const XmlRow& row : rows) {
    out += "   <Row>\r\n";
    for (const XmlCell& cell : row) {
      out += "    <Cell><Data ss:Type=\"";
      out += cell.type == XmlCellType::Number ? "Number" : "String";
      out += "\">";
      AppendCellText(out, cell.text);
      out += "</Data></Cell>\r\n";
    }
    out += "   </Row>\r\n";
  }
  out += kFooter;
  return out;
}

void ExportXmlSpreadsheet(const std::string& path, std::span<const XmlRow> rows,
                          TrackSpacing& spacing, const RecordingSource* source) {
  // The shared spacing state is reset first, even when the file is then refused.
  spacing.Reset();
  // Throws ExportFileError, before anything is written, when the path is the open recording or
  // cannot be created.
  ExportFile file(path, source);
  // The whole sheet goes out in one write. Close then throws if closing reports a failed write.
  file.Write(XmlSpreadsheetText(rows));
  file.Close();
}

}  // namespace wq
