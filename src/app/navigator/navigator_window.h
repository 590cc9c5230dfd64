#pragma once
// The navigator window `TForm4` "Навигатор": the map that follows the GPS
// position of the frame being shown, with the track line, and the address
// of the position under it. Created at start, shown and hidden, never
// recreated. Its position lives in `wq04play.ini` (section `Form4`).

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "core/navigator/navigator_follow.h"
#include "core/navigator/navigator_settings.h"
#include "core/platform/ini_file.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace wq {

class AddressLookup;
class FrameHeader;
class MapView;
struct TrackSettings;
struct TrackSpacing;

/// The files the navigator uses.
struct NavigatorPaths {
  QString placement_file;  ///< `wq04play.ini`
  /// The marker picture `track.png` is looked for beside the program, then
  /// in an installed tree's data folder.
  QString program_folder;
  QString cache_folder;    ///< the map's tile cache
};

/// `wq04play.ini` beside the program (or in the user's configuration folder
/// when that is read-only), the program's folder, and the user's cache.
NavigatorPaths DefaultNavigatorPaths(const QString& program_folder);

/// The User-Agent of every request the navigator makes.
QByteArray NavigatorUserAgent();

/// The GPX button's questions; tests answer them instead of a user.
struct NavigatorDialogs {
  /// The open dialog ("GPX Files (*.gpx)"): the chosen file or empty.
  std::function<QString(QWidget* parent)> choose_gpx;
  /// A message with an OK button.
  std::function<void(QWidget* parent, const QString& text)> inform;
};

class TForm4 : public QWidget {
  Q_OBJECT

 public:
  /// Client size: the outer 547 x 507 less a thin fixed frame.
  static constexpr QSize kClientSize{531, 475};

  /// Reads the `Navigator` keys from `ini` (which outlives the window) and
  /// its position from `paths.placement_file`; loads the map page.
  TForm4(IniFile& ini, const NavigatorPaths& paths, QWidget* parent = nullptr);
  /// Stores its position and writes the `Navigator` keys back.
  ~TForm4() override;

  /// The navigator is opened: the next update with a position looks its
  /// address up, the one after recentres the map (forced point of `spacing`).
  void Open(TrackSpacing& spacing);

  /// The navigator update for `header` (null: no recording). A lookup it
  /// asks for runs from the message loop right after. Returns whether the
  /// spacing test ran, which uses up the main bar's jump request.
  bool Follow(const FrameHeader* header, const TrackSettings& settings, TrackSpacing& spacing,
              bool jump_request);

  /// Centres the map on the point and moves the marker there.
  void MapSetCenter(double latitude, double longitude);
  /// Appends the point to the track line.
  void DrawLine(double latitude, double longitude);
  /// Looks the address of the position text up and shows it in `Edit1`;
  /// on any failure the field keeps its text.
  void FindPosition();
  /// The same for a position text taken earlier.
  void FindPositionOf(const std::string& position_text);
  /// The "GPX" button: draws every track point of a chosen GPX file.
  void GpxButtonClick();
  /// The map page has loaded: the first time, the map is initialised over
  /// its start point and the marker takes `track.png` beside the program.
  void GMMap1AfterPageLoaded(bool first);

  void StoreForm() const;
  void RestoreForm();

  const std::string& PositionText() const { return m_follow.Text(); }
  bool LookupPending() const { return m_follow.LookupPending(); }
  const NavigatorSettings& Settings() const { return m_settings; }
  MapView* Map() const { return m_map; }
  AddressLookup& Lookup() const { return *m_lookup; }
  void SetDialogs(NavigatorDialogs dialogs) { m_dialogs = std::move(dialogs); }

  // Controls.
  QLineEdit* Edit1 = nullptr;
  QToolButton* BitBtn3 = nullptr;
  QPushButton* Button1 = nullptr;  ///< "GPX"

 signals:
  /// The close box was used: the main window unchecks "Навигатор".
  void Closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  IniFile& m_ini;
  NavigatorPaths m_paths;
  NavigatorSettings m_settings;
  NavigatorFollow m_follow;
  NavigatorDialogs m_dialogs;
  MapView* m_map = nullptr;
  AddressLookup* m_lookup = nullptr;
};

}  // namespace wq
