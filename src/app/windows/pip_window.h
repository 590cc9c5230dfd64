#pragma once
// The picture-in-picture window "PIP": a second, freely placed view of the
// recording with its own camera choice, its own mirror and upside-down
// switches and its own presentation (mosaic and age counters). It shows the
// pictures only, without titles; the main window's levels, gamma and
// sharpness apply to it too.

#include <QWidget>
#include <optional>

#include "app/common/setting_binder.h"
#include "core/platform/ini_file.h"
#include "core/player/camera_layout.h"
#include "core/player/presentation.h"
#include "core/recording/frame_header.h"

class QAction;
class QActionGroup;
class QMenu;

namespace wq {

class TPIP : public QWidget {
  Q_OBJECT

 public:
  /// Section of the window's state store in `wqplay.ini`.
  static constexpr const char* kSection = "TPIP";
  /// Client size at first start (outer 684 x 542 less a usual frame).
  static constexpr QSize kInitialClientSize{668, 504};

  /// Restores its position and its menu checks from `ini` (which outlives
  /// the window); without a stored position it stands beside `main_window`
  /// on that window's screen.
  TPIP(IniFile& ini, QWidget* main_window);
  /// Writes its position and menu checks into the ini store.
  ~TPIP() override;

  /// Presents a decoded channel picture (340 x 256, 4 bytes a pixel) whose
  /// header is `header`, when this window's camera choice accepts the
  /// channel; `main` supplies the main window's levels, gamma and sharpness.
  /// Returns whether the picture was drawn.
  bool Present(const std::uint8_t* picture, const FrameHeader& header,
               const PresentationSettings& main);

  /// The camera choice; nothing when no item is checked (the window then
  /// keeps its last picture).
  std::optional<CameraLayout> Layout() const;
  void SetLayout(std::optional<CameraLayout> layout);
  /// Whether a frame of camera `channel_index` is shown here.
  bool Accepts(int channel_index) const;
  bool Flip() const;
  bool Flop() const;

  /// The picture size preset of the main window: the client takes this size.
  void SetPictureSize(int width, int height);

  void setVisible(bool visible) override;

  QMenu* Menu() const { return m_menu; }
  const Presentation& PipPresentation() const { return m_presentation; }

 signals:
  /// The close box was used: the main window unchecks "PIP".
  void Closed();
  /// The camera choice changed.
  void LayoutChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void OnLayoutItem(QAction* item);
  void PlaceBesideMainWindow();

  IniFile& m_ini;
  SettingBinder m_binder;  // the menu checks
  // Set while the window has no stored position and has not been shown:
  // its first showing places it beside this main window.
  QWidget* m_main_window = nullptr;
  QPoint m_first_position;
  Presentation m_presentation;
  bool m_has_picture = false;
  QMenu* m_menu = nullptr;
  QActionGroup* m_group = nullptr;
  QAction* m_items[6] = {};  // N2, Chanel1..Chanel4, QUAD1
  QAction* m_flip = nullptr;
  QAction* m_flop = nullptr;
};

}  // namespace wq
