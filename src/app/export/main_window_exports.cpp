// The main window's export commands: the frame snapshot, the recording
// export, the GPS track settings and the GPX export. Each asks for its file
// through the prompts, hands the work to the core and shows what went wrong.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <exception>

#include "app/common/prompts.h"
#include "app/export/gps_setup_dialog.h"
#include "app/player/main_window.h"
#include "app/player/picture_area.h"
#include "export/bmp.h"
#include "export/gpx_export.h"
#include "export/recording_export.h"
#include "export/recording_export_target.h"

namespace wq {

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Ends the export guard whatever ends the export.
class ExportGuard {
 public:
  explicit ExportGuard(bool& running) : m_running(running) { m_running = true; }
  ~ExportGuard() { m_running = false; }
  ExportGuard(const ExportGuard&) = delete;
  ExportGuard& operator=(const ExportGuard&) = delete;

 private:
  bool& m_running;
};

}  // namespace

void TForm1::BindExports() {
  for (QAction* item : {SaveBmp1, SaveWq1, SaveGpx1}) item->setEnabled(true);
  connect(SaveBmp1, &QAction::triggered, this, [this] { SaveBmp1Click(); });
  connect(SaveWq1, &QAction::triggered, this, [this] { wq1Click(); });
  connect(SaveGpx1, &QAction::triggered, this, [this] { N11Click(); });
  if (auto* setup = findChild<QAction*>(QStringLiteral("GpsSetup1"))) {
    setup->setEnabled(true);
    connect(setup, &QAction::triggered, this, [this] { N12Click(); });
  }
}

QString TForm1::ProposedExportPath(const std::string& name) const {
  const QString folder = m_last_folder.isEmpty() ? m_program_folder : m_last_folder;
  return QDir(folder).filePath(FromUtf8(name));
}

bool TForm1::ExportRunning() const { return m_export_running; }

TrackSettings TForm1::CurrentTrackSettings() const {
  TrackSettings track;
  track.TrkMode = m_settings.trk_mode;
  track.TrkInt = m_settings.trk_int;
  track.TrkValue = m_settings.trk_value;
  track.Correction = m_settings.correction;
  track.CorrectionValue = m_settings.correction_value;
  track.ViewMode = m_settings.view_mode;
  track.LLView = m_settings.ll_view;
  track.ViewTrek = m_settings.view_trek;
  track.map_visible = m_settings.map_visible;
  track.ComputeIntervals();
  return track;
}

void TForm1::SaveBmp1Click() {
  if (!m_source.IsOpen() || m_export_running) return;
  const ExportGuard guard(m_export_running);
  // The file holds the picture as the window shows it now, titles included.
  PresentShown();
  m_picture_fresh = true;
  m_picture->update();
  const QString chosen = m_prompts.SaveFile(this, ProposedExportPath(m_shown_header.RawDateTime().FileName()),
                                            QStringLiteral("Bitmap (*.bmp)"));
  if (chosen.isEmpty()) return;
  const ConstPictureView view = m_presentation.Picture();
  try {
    WriteBmp32(QDir::toNativeSeparators(chosen).toStdString(), view.pixels, view.width, view.height, view.stride);
  } catch (const std::exception& error) {
    m_prompts.Error(this, QString::fromUtf8(error.what()));
  }
}

void TForm1::wq1Click() {
  if (!m_source.IsOpen() || m_export_running) return;
  const ExportGuard guard(m_export_running);
  m_engine->DisableTimer();
  const std::int64_t position = m_source.Position();
  const std::string name = m_source.RecordingStartName(m_engine->BlockStart());
  const QString chosen = m_prompts.SaveFile(this, ProposedExportPath(name), QStringLiteral("WQ Files (*.wq)"));
  if (chosen.isEmpty()) {
    m_source.SetPosition(position);
    return;
  }
  try {
    ExportRecordingBlock(*m_engine, *this, WithExportExtension(chosen.toStdString(), kRecordingExtension),
                         m_engine->BlockStart(), m_engine->BlockEnd());
  } catch (const std::exception& error) {
    m_prompts.Error(this, QString::fromUtf8(error.what()));
  }
}

void TForm1::N11Click() {
  if (!m_source.IsOpen() || m_export_running) return;
  const ExportGuard guard(m_export_running);
  m_engine->DisableTimer();
  const std::int64_t position = m_source.Position();
  const std::string name = m_source.RecordingStartName(m_engine->BlockStart());
  const QString chosen = m_prompts.SaveFile(this, ProposedExportPath(name), QStringLiteral("GPX Files (*.gpx)"));
  if (chosen.isEmpty()) {
    m_source.SetPosition(position);
    return;
  }
  try {
    ExportGpxBlock(*m_engine, *this, CurrentTrackSettings(), m_spacing,
                   WithExportExtension(chosen.toStdString(), kGpxExtension), m_engine->BlockStart(),
                   m_engine->BlockEnd());
  } catch (const std::exception& error) {
    m_prompts.Error(this, QString::fromUtf8(error.what()));
  }
}

bool TForm1::N12Click() {
  TrackSettings track = CurrentTrackSettings();
  if (!TGPSsetup::Edit(track, this)) return false;
  m_settings.trk_mode = track.TrkMode;
  m_settings.trk_int = track.TrkInt;
  m_settings.trk_value = track.TrkValue;
  m_settings.correction = track.Correction;
  m_settings.correction_value = track.CorrectionValue;
  m_settings.view_mode = track.ViewMode;
  m_settings.ll_view = track.LLView;
  m_settings.view_trek = track.ViewTrek;
  // "Показывать координаты " changes the titles of the picture shown.
  if (m_source.IsOpen()) DrawFrameNow();
  return true;
}

}  // namespace wq
