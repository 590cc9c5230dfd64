#pragma once
// The main window's export commands: the frame snapshot, the recording
// export, the GPX export, the AVI or MP4 export (from the window, from the
// clip list and the batch run of the command line), the clip list's exports
// and the GPS track settings. Each asks for its file through the prompts, hands the work
// to the core and shows what went wrong. One export runs at a time.

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/export/avi_export.h"
#include "core/export/track_spacing.h"
#include "core/platform/ini_file.h"

class QAction;

namespace wq {

class PlaybackEngine;
class Prompts;
class RecordingSource;
class TForm1;
class TListForm;

/// The main window's items that run the exports.
struct ExportItems {
  QAction* save_bmp;   ///< "Сохранить кадр *.bmp"
  QAction* save_wq;    ///< "Сохранить в формате *.wq"
  QAction* save_gpx;   ///< "Сохранить GPX файл"
  QAction* save_avi;   ///< "Сохранить в формате *.avi"
  QAction* gps_setup;  ///< "GPS трекер" → "Настройка"
};

class ExportCommands : public QObject {
  Q_OBJECT

 public:
  /// Works on `form`'s recording and pictures; `ini` and `prompts` outlive
  /// it. Exports are proposed in `save_folder` until a folder is chosen. Runs the batch AVI export once the window has been painted, when
  /// the command line asked for one.
  ExportCommands(TForm1& form, IniFile& ini, Prompts& prompts, const QString& save_folder);

  /// Enables the window's export items and runs the exports from them.
  void BindWindowItems(const ExportItems& items);
  /// Enables the clip list's export items and runs the exports from them.
  void BindClipList(TListForm& list);

  /// "Сохранить кадр *.bmp" / "BMP": the picture as shown, titles included,
  /// saved as a 32-bit BMP under the name exactly as chosen.
  void SaveBmp1Click();
  /// "Сохранить в формате *.wq" / "WQ": the marked block (or the whole
  /// recording) of the cameras shown, into a new recording.
  void wq1Click();
  /// "Сохранить GPX файл" / "GPX": the GPS track of the marked block (or the
  /// whole recording).
  void N11Click();
  /// "Сохранить в формате *.avi" / "AVI": the AVI dialog, then the marked
  /// block (or the whole recording) as the window shows it, into an AVI.
  AviExportResult SaveAvi1Click();
  /// The batch export asked for on the command line: no dialogs, the
  /// splash's saving label, progress on the floating panel; then the window
  /// closes and the program ends.
  AviExportResult RunBatchAvi();
  /// "GPS трекер" → "Настройка": the track settings dialog; true when saved.
  bool N12Click();

  /// The track point spacing shared by the GPX exports and the navigator.
  TrackSpacing& Spacing() { return m_spacing; }
  /// An export is running (the others wait for it to end).
  bool Running() const { return m_running; }

 private:
  /// Asks where a block export goes, proposing the block start's name. Nothing
  /// when no name can be proposed or the user cancels (the position is put back).
  std::optional<QString> ChooseBlockTarget(const QString& filter);

  enum class AviEntry { Block, Batch, Clips };
  AviExportResult ExportAvi(AviEntry entry);
  enum class ClipExport { Wq = 0, Gpx = 1, Xml = 2 };
  void ExportClips(ClipExport kind);
  std::vector<std::int64_t> SelectedClipRows() const;
  QString ProposedExportPath(const std::string& name) const;

  TForm1& m_form;
  PlaybackEngine& m_engine;
  RecordingSource& m_source;
  IniFile& m_ini;
  Prompts& m_prompts;
  QString m_save_folder;
  TrackSpacing m_spacing;
  bool m_running = false;
};

}  // namespace wq
