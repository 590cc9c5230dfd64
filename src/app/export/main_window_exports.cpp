// The main window's export commands: the frame snapshot, the recording
// export, the GPS track settings and the GPX export. Each asks for its file
// through the prompts, hands the work to the core and shows what went wrong.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <functional>
#include <exception>

#include <QItemSelectionModel>
#include <QTableView>

#include "app/clips/clip_list.h"
#include "app/common/prompts.h"
#include "app/export/avi_dialog.h"
#include "app/export/gps_setup_dialog.h"
#include "app/player/bar_widgets.h"
#include "app/player/main_window.h"
#include "app/player/picture_area.h"
#include "app/windows/control_panel.h"
#include "app/windows/pip_window.h"
#include "app/windows/splash_window.h"
#include "export/avi_export.h"
#include "export/bmp.h"
#include "export/gpx_export.h"
#include "export/recording_export.h"
#include "export/recording_export_clips.h"
#include "export/xml_clip_rows.h"
#include "export/xml_spreadsheet.h"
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

// The AVI export's questions, answered by the main window and its prompts.
class MainAviHost final : public AviExportHost {
 public:
  MainAviHost(TForm1& form, Prompts& prompts, std::function<void(int, int)> set_area, bool batch)
      : m_form(form), m_prompts(prompts), m_set_area(std::move(set_area)), m_batch(batch) {}

  void SetPictureArea(int width, int height) override { m_set_area(width, height); }
  void SetPipPictureArea(int width, int height) override {
    if (m_form.Pip()) m_form.Pip()->SetPictureSize(width, height);
  }
  ConstPictureView MainPicture() const override { return m_form.MainPresentation().Picture(); }
  ConstPictureView PipPicture() const override {
    return m_form.Pip() ? m_form.Pip()->PipPresentation().Picture() : ConstPictureView();
  }
  void Warn(std::string_view text) override {
    // A batch conversion runs unattended: a warning that only lets it go on
    // must not hold it up.
    if (!m_batch) m_prompts.Warning(&m_form, FromUtf8(std::string(text)));
  }
  void ShowError(std::string_view text) override { m_prompts.Error(&m_form, FromUtf8(std::string(text))); }
  std::optional<std::int32_t> ChooseCompressor(std::int32_t handler) override {
    return TCodecDlg::Choose(handler, &m_form);
  }
  void Progress(std::int64_t position, std::int64_t maximum) override {
    if (!m_batch || !m_form.ControlPanel()) return;
    // The floating panel's seek bar shows how far the batch export is.
    if (auto* bar = m_form.ControlPanel()->findChild<ProgressBarWidget*>(QStringLiteral("pbStr"))) {
      bar->SetRange(static_cast<int>(std::min<std::int64_t>(maximum, INT32_MAX)),
                    static_cast<int>(std::min<std::int64_t>(position, INT32_MAX)));
    }
  }

 private:
  TForm1& m_form;
  Prompts& m_prompts;
  std::function<void(int, int)> m_set_area;
  bool m_batch;
};

}  // namespace

void TForm1::BindExports() {
  for (QAction* item : {SaveBmp1, SaveWq1, SaveGpx1, SaveAvi1}) item->setEnabled(true);
  connect(SaveAvi1, &QAction::triggered, this, [this] { SaveAvi1Click(); });
  // The batch export runs once the window has been painted, then the
  // program ends.
  connect(this, &TForm1::FirstPainted, this, [this] {
    if (!m_batch_avi_target.isEmpty()) QTimer::singleShot(0, this, [this] { RunBatchAvi(); });
  });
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

void TForm1::SetExportPictureArea(int width, int height) {
  // The frames are drawn at this size whatever size the window manager
  // gives the window; the window follows as far as it can.
  m_export_area = QSize(width, height);
  if (!m_full_screen) {
    setMinimumSize(std::min(width, kMinimumClientSize.width()),
                   std::min(height + m_panel_height, kMinimumClientSize.height()));
    resize(width, height + m_panel_height);
  }
}

AviExportResult TForm1::SaveAvi1Click() { return ExportAvi(AviEntry::Block); }

AviExportResult TForm1::RunBatchAvi() {
  std::unique_ptr<TSplash> splash;
  AviExportResult result;
  if (m_source.IsOpen()) {
    splash = std::make_unique<TSplash>();
    splash->ShowSavingLabel(true);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      splash->move(screen->availableGeometry().center() - QPoint(TSplash::kSize / 2, TSplash::kSize / 2));
    }
    splash->show();
    result = ExportAvi(AviEntry::Batch);
    splash.reset();
  }
  // The batch mode ends the program, whatever the export came to.
  m_batch_avi_target.clear();
  close();
  return result;
}

AviExportResult TForm1::ExportAvi(AviEntry entry) {
  const bool batch = entry == AviEntry::Batch;
  const bool clips = entry == AviEntry::Clips;
  if (!m_source.IsOpen() || m_export_running) return {};
  const std::vector<std::int64_t> positions = clips ? SelectedClipPositions(m_clips, SelectedClipRows()) : std::vector<std::int64_t>();
  const ExportGuard guard(m_export_running);
  m_engine->DisableTimer();
  AviSettings keys = ReadAviSettings(m_ini, m_program_folder.toStdString());
  // The stored folder ends with its separator; the program's folder taken in
  // its place does not, and the proposed name must not run into it.
  if (!keys.avi_path.empty() && keys.avi_path.back() != '/') keys.avi_path += '/';
  if (!keys.avi_path.empty()) QDir().mkpath(FromUtf8(keys.avi_path));

  AviDialogValues values;
  const std::int64_t position = m_source.Position();
  if (clips) {
    // The clips are named after the frame shown, not the recording's start.
    values.file_name = keys.avi_path + m_shown_header.RawDateTime().FileName() + ".avi";
  } else {
    values.file_name = ProposedBlockAviName(keys.avi_path, m_source.RecordingStartName(m_engine->BlockStart()));
  }
  if (batch) values.file_name = m_batch_avi_target.toStdString();
  values.rate = 5;
  values.width = PictureAreaSize().width();
  values.height = PictureAreaSize().height();
  values.pixel_format_index = keys.pixel_format_index;
  values.proportions = keys.proportions;
  values.compression = keys.compression;
  values.multipl = keys.multipl;
  if (!batch) {
    QWidget* parent = clips && m_clip_list ? static_cast<QWidget*>(m_clip_list.get()) : this;
    TAviDlgForm dialog(values, m_prompts, [this] { OpenManual(); }, parent);
    dialog.SetPlaybackRate(RateValue());
    if (dialog.exec() != QDialog::Accepted) {
      m_source.SetPosition(position);
      return {};
    }
    values = dialog.Values();
  }

  AviSettings after = AviSettingsAfterBuild(values, keys);
  WriteAviSettings(m_ini, after);
  const AviBuild build = BuildAviProperty(values, m_engine->MainLayout());
  AviExportSettings settings;
  settings.property = build.property;
  settings.compose = build.compose;
  settings.handler = keys.handler;
  settings.show_compressor_dialog = !batch;
  settings.block_start = m_engine->BlockStart();
  settings.block_end = m_engine->BlockEnd();
  MainAviHost host(*this, m_prompts, [this](int w, int h) { SetExportPictureArea(w, h); }, batch);
  AviExportResult result;
  try {
    result = clips ? ExportClipsAvi(*m_engine, *this, host, settings, positions, m_search_settings.Step)
                   : ExportBlockAvi(*m_engine, *this, host, settings);
  } catch (const std::exception& error) {
    m_prompts.Error(this, QString::fromUtf8(error.what()));
  }
  m_export_area = QSize();
  // The window keeps the size the export gave it; below that it cannot be
  // made smaller again.
  setMinimumSize(kMinimumClientSize.boundedTo(size()));
  after.handler = result.handler;
  WriteAviSettings(m_ini, after);
  return result;
}

std::vector<std::int64_t> TForm1::SelectedClipRows() const {
  std::vector<std::int64_t> rows;
  if (!m_clip_list) return rows;
  for (const QModelIndex& index : m_clip_list->View()->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TForm1::BindClipExports() {
  QAction* items[] = {m_clip_list->SaveAviAction(), m_clip_list->SaveWqAction(), m_clip_list->SaveGpxAction(),
                      m_clip_list->ExportXmlAction()};
  for (QAction* item : items) item->setEnabled(true);
  connect(items[0], &QAction::triggered, this, [this] { ExportAvi(AviEntry::Clips); });
  connect(items[1], &QAction::triggered, this, [this] { ExportClips(ClipExport::Wq); });
  connect(items[2], &QAction::triggered, this, [this] { ExportClips(ClipExport::Gpx); });
  connect(items[3], &QAction::triggered, this, [this] { ExportClips(ClipExport::Xml); });
}

void TForm1::ExportClips(ClipExport kind) {
  if (m_export_running || !m_clip_list) return;
  // The spreadsheet is written from the list alone; the others read the
  // recording.
  if (kind != ClipExport::Xml && !m_source.IsOpen()) return;
  const ExportGuard guard(m_export_running);
  m_engine->DisableTimer();
  static constexpr struct {
    const char* filter;
    std::string_view extension;
  } kinds[] = {{"WQ Files (*.wq)", kRecordingExtension},
               {"GPX Files (*.gpx)", kGpxExtension},
               {"XML Files (*.xml)", kXmlExtension}};
  const auto& k = kinds[static_cast<int>(kind)];
  const QString chosen = m_prompts.SaveFile(m_clip_list.get(),
                                            ProposedExportPath(m_shown_header.RawDateTime().FileName()),
                                            QString::fromLatin1(k.filter));
  if (chosen.isEmpty()) return;
  const std::string path = WithExportExtension(chosen.toStdString(), k.extension);
  const std::vector<std::int64_t> rows = SelectedClipRows();
  try {
    switch (kind) {
      case ClipExport::Wq:
        ExportRecordingClips(*m_engine, *this, path, SelectedClipPositions(m_clips, rows), m_search_settings.Step);
        break;
      case ClipExport::Gpx:
        ExportGpxClips(*m_engine, *this, CurrentTrackSettings(), m_spacing, path,
                       SelectedClipPositions(m_clips, rows), m_search_settings.Step);
        break;
      case ClipExport::Xml: {
        const std::vector<XmlRow> cells = ClipXmlRows(m_clips, rows);
        ExportXmlSpreadsheet(path, cells, m_spacing, m_source.IsOpen() ? &m_source : nullptr);
        break;
      }
    }
  } catch (const std::exception& error) {
    m_prompts.Error(m_clip_list.get(), QString::fromUtf8(error.what()));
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
