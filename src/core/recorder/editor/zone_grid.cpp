/*
 * Edits and shows the zone map. Window coordinates inside the grid rectangle map to cells: a left
 * press toggles a cell and a left drag only sets cells. The map is copied between the block's
 * working zones and the stores of channels 0 and 1. DrawZonePreview paints the grid and the marked
 * cells over an optional background, and ReadZoneBackground fetches that picture from the recorder
 * over the link.
 */
#include "core/recorder/editor/zone_grid.h"

#include <algorithm>

#include "core/recorder/command_set.h"
#include "core/recorder/link.h"
#include "core/recorder/settings_transfer.h"
#include "core/recording/decoder.h"

namespace wq {

namespace {

int CellAt(int x, int y) {
  // Cells are row-major: grid row (y - top) / side, times the column count, plus the grid column.
  return (y - kZoneGridTop) / kZoneCellSide * kZoneColumns + (x - kZoneGridLeft) / kZoneCellSide;
}

void PutPixel(PictureView view, int x, int y, std::uint32_t bgr) {
  std::uint8_t* p = view.Row(y) + x * 4;
  p[0] = static_cast<std::uint8_t>(bgr);
  p[1] = static_cast<std::uint8_t>(bgr >> 8);
  p[2] = static_cast<std::uint8_t>(bgr >> 16);
}

constexpr std::uint32_t kWhite = 0xFFFFFF;

}  // namespace

int ZoneCellAtPress(int x, int y) {
  if (x < kZoneGridLeft || x >= kZoneGridRight || y < kZoneGridTop || y >= kZoneGridBottom)
    return -1;
  return CellAt(x, y);
}

// Strict at the left and top edges, so a drag along the grid's outer lines picks no cell, unlike a
// press.
int ZoneCellAtDrag(int x, int y) {
  if (x <= kZoneGridLeft || x >= kZoneGridRight || y <= kZoneGridTop || y >= kZoneGridBottom)
    return -1;
  return CellAt(x, y);
}

bool PressZone(ZoneMap& map, int x, int y, ZoneMouseButton button) {
  if (button != ZoneMouseButton::Left) return false;
  const int cell = ZoneCellAtPress(x, y);
  if (cell < 0) return false;
  map[cell] = map[cell] ? 0 : 1;
  return true;
}

// A drag never clears a cell and reports false for one already set. Sweeping over marked cells
// therefore changes nothing and asks for no redraw.
bool DragZone(ZoneMap& map, int x, int y, bool left_held) {
  if (!left_held) return false;
  const int cell = ZoneCellAtDrag(x, y);
  if (cell < 0 || map[cell]) return false;
  map[cell] = 1;
  return true;
}

void ClearZones(ZoneMap& map) { map.fill(0); }
void FillZones(ZoneMap& map) { map.fill(1); }

void LoadZonesFromStore(SettingsBlock& block, int channel) {
  // Only channels 0 and 1 have stores; any other channel leaves the working zones unchanged.
  if (channel == 0 || channel == 1) block.working_zones = block.zone_stores[channel];
}

bool KeepZonesInStore(SettingsBlock& block, int channel) {
  if (channel != 0 && channel != 1) return false;
  block.zone_stores[channel] = block.working_zones;
  return true;
}

void DrawZonePreview(PictureView preview, const ZoneMap& map, const ConstPictureView* background,
                     std::uint32_t mark) {
  const int width = std::min(preview.width, kZonePreviewWidth);
  const int height = std::min(preview.height, kZonePreviewHeight);
  // Each pixel is four bytes, and PutPixel writes the low three as blue, green and red.
  for (int y = 0; y < height; ++y) std::fill_n(preview.Row(y), width * 4, std::uint8_t{0});
  if (background) CopyPicture(*background, preview, 0, 0);

  for (int x = kZoneGridLeft; x <= kZoneGridRight; x += kZoneCellSide)
    for (int y = kZoneGridTop; y <= kZoneGridBottom; ++y) PutPixel(preview, x, y, kWhite);
  for (int y = kZoneGridTop; y <= kZoneGridBottom; y += kZoneCellSide)
    for (int x = kZoneGridLeft; x <= kZoneGridRight; ++x) PutPixel(preview, x, y, kWhite);

  for (int cell = 0; cell < kZoneCells; ++cell) {
    if (!map[cell]) continue;
    const int left = kZoneGridLeft + cell % kZoneColumns * kZoneCellSide;
    const int top = kZoneGridTop + cell / kZoneColumns * kZoneCellSide;
    // Each set cell gets a 6 by 6 pattern of dots at odd offsets 3 to 13 from its corner.
    for (int dy = 3; dy <= 13; dy += 2)
      for (int dx = 3; dx <= 13; dx += 2) PutPixel(preview, left + dx, top + dy, mark);
  }
}

bool ReadZoneBackground(RecorderLink& link, TransferUi& ui, Decoder& decoder,
                        std::uint8_t* picture) {
  if (link.OpenLink() != 0) {
    ui.ShowMessage(RecorderMessage::NotConnected);
    return false;
  }
  link.ResyncLink();
  link.WriteLinkByte(cmd::kReadPicture);
  // A status byte that never came leaves the previous one in the receive
  // area; the short record below is what reports the loss.
  link.ReadLink(1);
  // The low two bits of the status byte choose a colour or a monochrome picture, and with it the
  // size of the record to read.
  const bool chroma = (link.ReceiveArea()[0] & 3) != 0;
  const int size = chroma ? cmd::kColourPicture : cmd::kMonochromePicture;
  if (link.ReadLink(size) != size) {
    ui.ShowMessage(RecorderMessage::LinkLost);
    link.ResyncLink();
    link.CloseLink();
    return false;
  }
  link.CloseLink();
  decoder.DecodeUnpacked(link.ReceiveArea(), picture, chroma);
  return true;
}

}  // namespace wq
