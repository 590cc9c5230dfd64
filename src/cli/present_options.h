#pragma once
// The picture options shared by the subcommands that present frames as the
// main window does (snapshot, and the exports built on it): camera view,
// picture area size and the picture adjustments.

#include <set>
#include <string>

#include "cli/args.h"
#include "core/player/presentation.h"

namespace wqtool {

struct PresentOptions {
  wq::PresentationSettings settings;
  bool black_white = false;  ///< "ЧБ": decode without colour
  int width = 640;           ///< picture area
  int height = 480;
};

/// Options without a value: --bw --flip --flop --levels --no-titles
/// --counter-view --no-position.
const std::set<std::string>& PresentFlags();
/// Options with a value: --view --size --gamma --sharpen.
const std::set<std::string>& PresentValued();

/// Reads the options into the settings a main window would have: --view
/// all|1|2|3|4|quad, --size WxH (any size from 1x1), --gamma N (1..40) and
/// --sharpen D (0..10) switch the gamma checkbox on, the other slider keeping
/// its default; --levels is "АРУ", --bw "ЧБ", --no-position the key LLView off.
PresentOptions ParsePresentOptions(const Args& args);

/// A camera view option's value: all, 1, 2, 3, 4 or quad. UsageError naming
/// `option` otherwise.
wq::CameraLayout ParseCameraView(const std::string& option, const std::string& value);

/// Help text lines for these options.
extern const char* const kPresentOptionsHelp;

}  // namespace wqtool
