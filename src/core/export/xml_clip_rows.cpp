/*
 * Builds spreadsheet rows from clip list rows. Each row takes its kXmlRowCells column texts from
 * LVData, and ClipListXmlRow types them. ClipXmlRows does this for each given row, in the order
 * given.
 */
#include "core/export/xml_clip_rows.h"

#include <array>
#include <string>

#include "core/clips/clip_rows.h"

namespace wq {

XmlRow ClipXmlRow(const ClipIndex& index, std::int64_t row) {
  std::array<std::string, kXmlRowCells> texts;
  for (int c = 0; c < kXmlRowCells; ++c)
    texts[static_cast<std::size_t>(c)] = LVData(index, row, ClipColumn(c));
  return ClipListXmlRow(texts);
}

std::vector<XmlRow> ClipXmlRows(const ClipIndex& index,
                                std::span<const std::int64_t> selected_rows) {
  std::vector<XmlRow> rows;
  rows.reserve(selected_rows.size());
  for (const std::int64_t row : selected_rows) rows.push_back(ClipXmlRow(index, row));
  return rows;
}

}  // namespace wq
