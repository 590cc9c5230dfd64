#pragma once
// The clip list as a spreadsheet: an XML Spreadsheet 2003 workbook with one
// worksheet of twelve columns, one row per selected clip. The writer takes
// rows of cell texts and types, so the clip list window and wqtool's search
// both give it what they show.

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace wq {

class RecordingSource;
struct TrackSpacing;

/// The extension of spreadsheet files.
inline constexpr std::string_view kXmlExtension = ".xml";

/// Cells per row: the clip list's columns without "FPS" and "Длина".
inline constexpr int kXmlRowCells = 12;

enum class XmlCellType { String, Number };

struct XmlCell {
  std::string text;  ///< UTF-8
  XmlCellType type = XmlCellType::String;
};

using XmlRow = std::array<XmlCell, kXmlRowCells>;

/// The cell types of the clip list's first twelve columns: Number for "Км"
/// (also when empty), "Км/ч" and "Счетчик1" to "Счетчик3"; for "Счетчик4"
/// Number when its text is exactly one character long, else String; String
/// for every other column.
XmlRow ClipListXmlRow(std::span<const std::string, kXmlRowCells> texts);

/// The whole workbook for `rows`, CR LF line ends: the header with the row
/// count, one <Row> of twelve cells per row, the footer. Every "д" of a cell
/// text is written as the Latin "d" (2(д) becomes 2(d)); "&", "<" and ">"
/// are escaped.
std::string XmlSpreadsheetText(std::span<const XmlRow> rows);

/// The clip list's "Экспорт в *.xml" after the save dialog: resets the
/// spacing counters (as the GPX exports do), creates `path` as given (the
/// program passes the chosen name through WithExportExtension with ".xml";
/// never the open recording of `source`, which may be null) and writes the
/// workbook. ExportFileError when the file cannot be created or written.
void ExportXmlSpreadsheet(const std::string& path, std::span<const XmlRow> rows,
                          TrackSpacing& spacing, const RecordingSource* source);

}  // namespace wq
