#pragma once
// The *.wqs settings file: 1287 bytes, no header or checksum.
//   0     1    product: 1 = WQ-Auto, 0 = WQ-GSM
//   1     1    layout offset: 0 or 14
//   2     76   Settings block bytes 0..75
//   78    192  zone store of channel 1
//   270   192  zone store of channel 2
//   462   809  Settings block bytes 76..884
//   1271  16   alarm-output block
// A file is read piece by piece in this order: a file that ends inside a piece
// fails there, and the pieces before it are already in place.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/platform/byte_stream.h"
#include "core/recorder/recorder_description.h"
#include "core/recorder/settings_block.h"

namespace wq {

inline constexpr int kWqsFileSize = 1287;

/// A *.wqs file that cannot be read whole or names no known product or layout.
class WqsFileError : public ReadError {
 public:
  using ReadError::ReadError;
};

/// The file image of the product, layout and block.
void WqsBytes(const RecorderDescription& description, const SettingsBlock& block,
              std::uint8_t* out);

/// Reads a file image of `size` bytes into the description's product and
/// layout (nothing else of it) and the block's pieces, in file order.
/// WqsFileError when it ends inside a piece (pieces before stay in place) or
/// when its product byte is not 0 or 1 or its layout byte not 0 or 14 (then
/// nothing changes). Bytes beyond 1287 are not looked at.
void ReadWqsBytes(const std::uint8_t* data, std::size_t size, RecorderDescription& description,
                  SettingsBlock& block);

/// Writes the file, replacing an existing one; the platform's error on failure.
void SaveWqsFile(const std::string& path, const RecorderDescription& description,
                 const SettingsBlock& block);
/// Reads the file as ReadWqsBytes does; the platform's error when it cannot be opened.
void LoadWqsFile(const std::string& path, RecorderDescription& description, SettingsBlock& block);

/// The save dialog's rule: ".wqs" is appended unless the name already ends in
/// exactly ".wqs" (so "a.WQS" becomes "a.WQS.wqs").
std::string WqsFileName(const std::string& chosen);

}  // namespace wq
