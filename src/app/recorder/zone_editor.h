#pragma once
// The zone editor of the settings editor: the motion-detector grid of the
// current channel drawn over the preview (the top 342 x 257 pixels of the
// window), optionally over one live picture of the recorder ("Подложка"), and
// the zone panel under it with "Подложка", the colour box of the marks and
// "Ok". The rules (which cell a press or a drag reaches, the stores of
// channels 1 and 2, the drawing) live in core/recorder/editor/zone_grid.

#include <QImage>
#include <QWidget>
#include <memory>

#include "core/player/scale_bilinear.h"
#include "core/player/surface.h"
#include "core/recorder/settings_block.h"

class QCheckBox;
class QComboBox;
class QPushButton;

namespace wq {

class Decoder;
class RecorderLink;
class TransferUi;

/// The paint box of the preview: shows the drawn preview and turns presses
/// and drags into zone edits.
class ZonePreview : public QWidget {
  Q_OBJECT

 public:
  explicit ZonePreview(QWidget* parent);
  void SetPicture(const QImage* picture) { m_picture = picture; }

 signals:
  void Pressed(int x, int y, Qt::MouseButton button);
  void Dragged(int x, int y, bool left_held);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  const QImage* m_picture = nullptr;
};

class ZoneEditor : public QObject {
  Q_OBJECT

 public:
  /// The preview and the panel are children of `window`, hidden until Open.
  /// `block`, `link`, `ui` outlive the editor.
  ZoneEditor(QWidget* window, SettingsBlock& block, RecorderLink& link, TransferUi& ui);
  ~ZoneEditor() override;

  /// The opening steps: the preview shows; with "Подложка" ticked one
  /// picture is read (on failure the editor stops there, the panel hidden);
  /// offline the working map comes from the store of channel 1 or 2; the
  /// grid is drawn and the panel shown.
  void Open(int channel, bool offline);
  /// Hides the preview and the panel (Esc, "Ok").
  void Hide();
  bool IsOpen() const;
  /// The working map changed elsewhere (the pop-up's clear and fill).
  void Redraw();

  ZonePreview* Preview() const { return m_preview; }

 signals:
  /// "Ok" was pressed: the map is kept and the menu should show again.
  void Finished();

 private:
  void PressAt(int x, int y, Qt::MouseButton button);
  void DragAt(int x, int y, bool left_held);
  void OkClick();
  void BackgroundClick();
  std::uint32_t MarkColour() const;

  SettingsBlock& m_block;
  RecorderLink& m_link;
  TransferUi& m_ui;
  int m_channel = 0;
  bool m_offline = false;

  std::unique_ptr<Decoder> m_decoder;
  Surface m_source;      // 340 x 256: the decoded picture
  Surface m_background;  // 340 x 255: scaled for the preview
  Surface m_drawn;       // 342 x 257: what the preview shows
  QImage m_image;        // over m_drawn's bytes
  BilinearScaler m_scaler;
  bool m_have_background = false;

  ZonePreview* m_preview;
  QWidget* m_panel;
  QCheckBox* m_check_box1;
  QComboBox* m_color_box1;
  QPushButton* m_ok;
};

}  // namespace wq
