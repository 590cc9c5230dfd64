/*
 * Parses the presentation options shared by the subcommands that present frames. It provides the
 * help text, the two name sets handed to Args (flags and options with a value), and
 * ParsePresentOptions, which fills the picture size and view settings. Absent valued options keep
 * the PresentOptions defaults. Every flag is stored explicitly, with titles and ll_view true
 * unless their --no- flag is given.
 */
#include "cli/present_options.h"

#include <charconv>

namespace wqtool {

const char* const kPresentOptionsHelp =
    "  --size WxH         picture area, default 640x480 (any size from 1x1)\n"
    "  --view V           camera layout: all, 1, 2, 3, 4 or quad (default all)\n"
    "  --bw               \"ЧБ\": decode without colour\n"
    "  --flip, --flop     mirror left-right, turn upside down\n"
    "  --levels           \"АРУ\": automatic levels\n"
    "  --gamma N          gamma slider 1..40 (20 leaves the picture as it is)\n"
    "  --sharpen D        sharpness distance 0..10 pixels\n"
    "  --no-titles        no titles (\"Титры\" off)\n"
    "  --counter-view     counters instead of the GPS view (\"Счетчик\")\n"
    "  --no-position      no GPS position and compass (LLView off)\n";

const std::set<std::string>& PresentFlags() {
  static const std::set<std::string> flags = {
      "--bw", "--flip", "--flop", "--levels", "--no-titles", "--counter-view", "--no-position"};
  return flags;
}

const std::set<std::string>& PresentValued() {
  static const std::set<std::string> valued = {"--view", "--size", "--gamma", "--sharpen"};
  return valued;
}

wq::CameraLayout ParseCameraView(const std::string& option, const std::string& value) {
  if (value == "all") return wq::CameraLayout::All;
  if (value == "quad") return wq::CameraLayout::Quad;
  // A single digit '1' to '4' is cast to the CameraLayout of that value, so "3" becomes layout 3.
  if (value.size() == 1 && value[0] >= '1' && value[0] <= '4')
    return static_cast<wq::CameraLayout>(value[0] - '0');
  throw UsageError(option + " must be all, 1, 2, 3, 4 or quad, not '" + value + "'");
}

namespace {

// The whole text must be a decimal number from 1 to 16384. An empty text or trailing characters
// are refused, and the full option text is quoted in the message.
int ParseDimension(std::string_view text, const std::string& whole) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < 1 ||
      value > 16384)
    throw UsageError("--size must be WIDTHxHEIGHT with each from 1 to 16384, not '" + whole + "'");
  return value;
}

}  // namespace

PresentOptions ParsePresentOptions(const Args& args) {
  PresentOptions o;
  if (const auto view = args.Value("--view")) o.settings.layout = ParseCameraView("--view", *view);
  if (const auto size = args.Value("--size")) {
    // Splits at the first 'x' or 'X', so "640X480" is accepted. "640x480x2" leaves "480x2" for the
    // height, which is refused.
    const auto x = size->find_first_of("xX");
    if (x == std::string::npos)
      throw UsageError("--size must be WIDTHxHEIGHT, not '" + *size + "'");
    o.width = ParseDimension(std::string_view(*size).substr(0, x), *size);
    o.height = ParseDimension(std::string_view(*size).substr(x + 1), *size);
  }
  o.black_white = args.Has("--bw");
  o.settings.flip = args.Has("--flip");
  o.settings.flop = args.Has("--flop");
  o.settings.levels = args.Has("--levels");
  // Giving either --gamma or --sharpen turns gamma_on on. --sharpen alone leaves gamma at its
  // default.
  if (const auto gamma = args.Int("--gamma", 1, 40)) {
    o.settings.gamma_on = true;
    o.settings.gamma = static_cast<int>(*gamma);
  }
  if (const auto sharpen = args.Int("--sharpen", 0, 10)) {
    o.settings.gamma_on = true;
    o.settings.sharpen = static_cast<int>(*sharpen);
  }
  o.settings.titles = !args.Has("--no-titles");
  o.settings.counter_view = args.Has("--counter-view");
  o.settings.ll_view = !args.Has("--no-position");
  return o;
}

}  // namespace wqtool
