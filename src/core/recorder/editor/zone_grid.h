#pragma once
// The zone editor's grid: the 16 x 12 motion-detector cells of the working
// zone map drawn over the preview (the top 342 x 257 pixels of the editor),
// each cell 16 x 16 pixels with its top left corner at (40 + 16 column,
// 30 + 16 row). A left press inside the grid toggles the cell under the
// pointer; moving with the left button held strictly inside the grid only
// ever switches cells on. "Ok" keeps the working map in the zone store of
// channel 1 or 2.

#include <cstdint>

#include "core/player/surface.h"
#include "core/recorder/settings_block.h"

namespace wq {

class Decoder;
class RecorderLink;
class TransferUi;

inline constexpr int kZonePreviewWidth = 342;
inline constexpr int kZonePreviewHeight = 257;
/// The background scaled for the preview.
inline constexpr int kZoneBackgroundWidth = 340;
inline constexpr int kZoneBackgroundHeight = 255;

inline constexpr int kZoneGridLeft = 40;
inline constexpr int kZoneGridTop = 30;
inline constexpr int kZoneCellSide = 16;
inline constexpr int kZoneGridRight = kZoneGridLeft + kZoneColumns * kZoneCellSide;   // 296
inline constexpr int kZoneGridBottom = kZoneGridTop + kZoneRows * kZoneCellSide;     // 222

enum class ZoneMouseButton { Left, Right, Middle };

/// The cell a press at (x, y) toggles: 40 <= x < 296 and 30 <= y < 222;
/// -1 outside.
int ZoneCellAtPress(int x, int y);
/// The cell a drag over (x, y) switches on: strictly inside the grid,
/// 40 < x < 296 and 30 < y < 222; -1 elsewhere.
int ZoneCellAtDrag(int x, int y);

/// A press of `button` at (x, y): the left button toggles the cell under it.
/// True when the map changed (the preview is then drawn again).
bool PressZone(ZoneMap& map, int x, int y, ZoneMouseButton button);
/// The pointer moved to (x, y): with the left button held the cell under it
/// is switched on. True when the map changed.
bool DragZone(ZoneMap& map, int x, int y, bool left_held);

/// "Очистить зоны ДД" (all cells 0) and "Заполнить зоны ДД" (all cells 1).
void ClearZones(ZoneMap& map);
void FillZones(ZoneMap& map);

/// Offline the zone editor edits the store of the current channel: channels
/// 0 and 1 load the working map from their store; 2 and 3 leave it as it is.
void LoadZonesFromStore(SettingsBlock& block, int channel);
/// "Ok": the working map into the store of channel 0 or 1. Channels 2 and 3
/// have no store: nothing is kept (false).
bool KeepZonesInStore(SettingsBlock& block, int channel);

/// Draws the preview: the background (340 x 255, or none: black) at the top
/// left, the white grid lines x = 40, 56, ..., 296 from y = 30 to 222 and
/// y = 30, 46, ..., 222 from x = 40 to 296, and on every cell that is on 36
/// single pixels of `mark` (blue, green, red in bytes 0..2) at the offsets
/// 3, 5, ..., 13 in both directions. `preview` is at least 342 x 257.
void DrawZonePreview(PictureView preview, const ZoneMap& map, const ConstPictureView* background,
                     std::uint32_t mark);

/// The zone editor's background: one picture read from the recorder (0x41:
/// the status byte, then a frame record of the unpacked layout, 87040 bytes
/// or 130560 with chroma when status bits 0-1 are not both 0) and decoded
/// into `picture` (340 x 256, 4 bytes a pixel). When the link does not open
/// it shows "Не подключено"; when the record comes short it shows "Потеряна
/// связь с устройством", resynchronises and closes; both return false and
/// leave `picture` as it was.
bool ReadZoneBackground(RecorderLink& link, TransferUi& ui, Decoder& decoder,
                        std::uint8_t* picture);

}  // namespace wq
