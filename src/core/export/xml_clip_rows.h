#pragma once
// The clip list's selected rows as spreadsheet rows: the texts the list shows
// in its first twelve columns, with their cell types.

#include <cstdint>
#include <span>
#include <vector>

#include "core/clips/clip_index.h"
#include "core/export/xml_spreadsheet.h"

namespace wq {

/// The spreadsheet row of clip list row `row`: the list's texts of its first
/// twelve columns (LVData, so a row beyond the last entry is a row of empty
/// cells, as the list shows it blank) typed by ClipListXmlRow.
XmlRow ClipXmlRow(const ClipIndex& index, std::int64_t row);

/// The rows for "Экспорт в *.xml": one per entry of `selected_rows` (the
/// selected rows, in row order).
std::vector<XmlRow> ClipXmlRows(const ClipIndex& index,
                                std::span<const std::int64_t> selected_rows);

}  // namespace wq
