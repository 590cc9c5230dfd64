// A *.wqs settings file is outside input: arbitrary bytes are read as one and
// its WQ-GSM fields spread into the editor's text rows, then assembled and
// written again. No crash, no read beyond the block, every text row bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/recorder/gsm_fields.h"
#include "core/recorder/wqs_file.h"

namespace {

void CheckBounded(const wq::TextRow& row, int limit) {
  if (row.size() > limit) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  wq::RecorderDescription description;
  wq::SettingsBlock block;
  try {
    wq::ReadWqsBytes(data, size, description, block);
  } catch (const wq::WqsFileError&) {
    return 0;
  }
  if (description.layout_offset != 0 && description.layout_offset != 14) std::abort();
  wq::GsmTextRows rows;
  wq::SpreadGsmFields(block, rows);
  for (const auto& phone : rows.phones) CheckBounded(phone, 18);
  for (const auto& code : rows.codes) CheckBounded(code, 6);
  for (const auto& mail : rows.mails) CheckBounded(mail, 63);
  CheckBounded(rows.access_point, 64);
  CheckBounded(rows.server, 46);
  CheckBounded(rows.dns, 18);
  CheckBounded(rows.sender, 60);
  wq::ApplyOperatorPreset(block, description.layout_offset, rows);
  wq::AssembleGsmFields(rows, block);
  std::uint8_t image[wq::kWqsFileSize];
  wq::WqsBytes(description, block, image);
  return 0;
}
