// wqtool decode: one frame record decoded to a BMP picture.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/commands.h"
#include "cli/common.h"
#include "core/export/bmp.h"
#include "core/platform/file_identity.h"
#include "core/recording/decoder.h"

namespace wqtool {
namespace {

constexpr const char* kHelp =
    "Usage: wqtool decode REC --unit U -o OUT.bmp [--mono] [--layout packed|unpacked]\n"
    "Decodes the frame record whose first Unit is U in a fresh decoder and writes\n"
    "the 340 x 256 picture as an uncompressed 32-bit BMP. Colour is decoded when\n"
    "the frame is a colour frame and --mono is not given.\n";

int RunDecode(int argc, char** argv) {
  const Args args(argc, argv, {"--mono"}, {"--unit", "-o", "--layout"});
  if (PrintHelpIfAsked(args, kHelp)) return 0;
  const std::string path = RecordingArgument(args);
  // The range 0 to INT32_MAX makes the later cast to std::int32_t lossless.
  const auto unit = args.Int("--unit", 0, INT32_MAX);
  if (!unit) throw UsageError("--unit U is required");
  const auto out = args.Value("-o");
  if (!out) throw UsageError("-o OUT.bmp is required");
  const auto layout = LayoutOption(args);

  // Checked before REC is opened, so even an unreadable or empty REC is never overwritten.
  if (wq::SameFile(*out, path))
    throw std::runtime_error("refusing to write over the recording itself: " + *out);

  const auto source = OpenRecording(path);
  // The layout is applied before the Unit count is taken, so the range check and the read use the
  // chosen Unit size.
  if (layout) source->SetUnpacked(*layout);
  if (*unit >= source->SizeInUnits())
    throw std::runtime_error("Unit " + std::to_string(*unit) +
                             " lies beyond the end of the recording (" +
                             std::to_string(source->SizeInUnits()) + " Units)");
  source->ReadUnitAt(static_cast<std::int32_t>(*unit));
  if (!source->CheckHeader())
    throw std::runtime_error("no valid frame header at Unit " + std::to_string(*unit));
  const wq::FrameHeader& header = source->Header();
  try {
    // The first Unit is already read, so only the rest is asked for. Example: a record of 3 Units
    // reads 2 more.
    source->ReadRecordRest(header.RecordUnits() - 1);
  } catch (const wq::ReadError&) {
    // As the player does: a record cut short by the end of the source is
    // decoded as far as it goes.
    std::fprintf(stderr,
                 "wqtool decode: the frame record is cut short by the end of the recording\n");
  }
  // --mono only takes colour away: a black-and-white frame is never decoded in colour.
  const bool chroma = header.Colour() && !args.Has("--mono");
  // A decoder made for this call alone holds no state from earlier frames.
  auto decoder = std::make_unique<wq::Decoder>();
  std::vector<std::uint8_t> picture(wq::kPictureBytes);
  decoder->Decode(source->UnitBuffer(), source->Unpacked(), picture.data(), chroma);
  // The picture is always written at the fixed picture size, even when the record was cut short.
  wq::WriteBmp32(*out, picture.data(), wq::kPictureWidth, wq::kPictureHeight);
  return 0;
}

}  // namespace

WQTOOL_COMMAND("decode", "decode one frame record to a 340 x 256 BMP", RunDecode);

}  // namespace wqtool
