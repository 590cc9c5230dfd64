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
#include "app/common/error_text.h"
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
#include "player/busy_scope.h"

namespace wq {

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The status box line after an export: what was written where.
QString WrittenLine(const QString& what, const std::string& path, bool stopped) {
  QString line = QStringLiteral("%1 в файл «%2»").arg(what, QDir::toNativeSeparators(FromUtf8(path)));
  if (stopped) line += QStringLiteral(" (прервано)");
  return line;
}

// The status line of a recording export; a record the end of the source cut
// short is never written and is counted apart.
QString RecordsWrittenLine(const RecordingExportResult& result, const std::string& path) {
  QString line = WrittenLine(QStringLiteral("Сохранено кадров: %1 (%2 байт)").arg(result.records).arg(result.bytes),
                             path, result.stopped);
  if (result.incomplete > 0)
    line += QStringLiteral("; не сохранено неполных кадров в конце записи: %1").arg(result.incomplete);
  return line;
}

// The status line of a GPX export; frames dated a day their month lacks are
// passed over and counted apart.
QString TrackWrittenLine(const GpxExportResult& result, const std::string& path) {
  QString line = WrittenLine(QStringLiteral("Сохранено точек трека: %1").arg(result.points), path, result.stopped);
  if (result.undated > 0)
    line += QStringLiteral("; пропущено кадров с несуществующей датой: %1").arg(result.undated);
  return line;
}

// The recording start name of the block, or nothing when the core cannot
// give one: the error is shown and the position is back where it was.
std::optional<std::string> StartNameOrReport(RecordingSource& source, std::int32_t block_start, Prompts& prompts,
                                             QWidget* parent) {
  const std::int64_t position = source.Position();
  try {
    return source.RecordingStartName(block_start);
  } catch (const std::exception& error) {
    source.SetPosition(position);
    ShowError(prompts, parent, error);
    return std::nullopt;
  }
}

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
  void ShowError(std::string_view text) override { m_prompts.ExportError(&m_form, FromUtf8(std::string(text))); }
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

TrackSettings TForm1::CurrentTrackSettings() const { return m_settings.track; }

AviSettings TForm1::CurrentAviSettings() const { return ReadAviSettings(m_ini, m_program_folder.toStdString()); }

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
  const std::string path = QDir::toNativeSeparators(chosen).toStdString();
  try {
    WriteBmp32(path, view.pixels, view.width, view.height, view.stride);
  } catch (const std::exception& error) {
    ShowError(m_prompts, this, error);
    return;
  }
  ShowStatusLine(WrittenLine(QStringLiteral("Кадр %1 x %2 сохранен").arg(view.width).arg(view.height), path, false));
}

void TForm1::wq1Click() {
  if (!m_source.IsOpen() || m_export_running) return;
  const ExportGuard guard(m_export_running);
  m_engine->DisableTimer();
  const std::int64_t position = m_source.Position();
  const std::optional<std::string> name = StartNameOrReport(m_source, m_engine->BlockStart(), m_prompts, this);
  if (!name) return;
  const QString chosen = m_prompts.SaveFile(this, ProposedExportPath(*name), QStringLiteral("WQ Files (*.wq)"));
  if (chosen.isEmpty()) {
    m_source.SetPosition(position);
    return;
  }
  try {
    const RecordingExportResult result =
        ExportRecordingBlock(*m_engine, *this, WithExportExtension(chosen.toStdString(), kRecordingExtension),
                             m_engine->BlockStart(), m_engine->BlockEnd());
    ShowStatusLine(RecordsWrittenLine(result, result.path));
  } catch (const std::exception& error) {
    ShowError(m_prompts, this, error);
  }
}

void TForm1::N11Click() {
  if (!m_source.IsOpen() || m_export_running) return;
  const ExportGuard guard(m_export_running);
  m_engine->DisableTimer();
  const std::int64_t position = m_source.Position();
  const std::optional<std::string> name = StartNameOrReport(m_source, m_engine->BlockStart(), m_prompts, this);
  if (!name) return;
  const QString chosen = m_prompts.SaveFile(this, ProposedExportPath(*name), QStringLiteral("GPX Files (*.gpx)"));
  if (chosen.isEmpty()) {
    m_source.SetPosition(position);
    return;
  }
  try {
    const GpxExportResult result =
        ExportGpxBlock(*m_engine, *this, CurrentTrackSettings(), m_spacing,
                       WithExportExtension(chosen.toStdString(), kGpxExtension), m_engine->BlockStart(),
                       m_engine->BlockEnd());
    ShowStatusLine(TrackWrittenLine(result, result.path));
  } catch (const std::exception& error) {
    ShowError(m_prompts, this, error);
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
    // Whatever ends the export, the program ends after it.
    try {
      result = ExportAvi(AviEntry::Batch);
    } catch (const std::exception& error) {
      ShowError(m_prompts, this, error);
    }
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
  if (!m_source.IsOpen() || m_export_running || m_engine->Busy()) return {};
  const std::vector<std::int64_t> positions = clips ? SelectedClipPositions(m_clips, SelectedClipRows()) : std::vector<std::int64_t>();
  const ExportGuard guard(m_export_running);
  // The export owns the position: searches, the newest clip search and
  // opening another recording wait until it ends.
  const BusyScope busy(*m_engine);
  m_engine->DisableTimer();
  AviSettings keys = CurrentAviSettings();
  // The stored folder ends with its separator; the program's folder taken in
  // its place does not, and the proposed name must not run into it.
  if (!keys.avi_path.empty() && keys.avi_path.back() != '/') keys.avi_path += '/';
  if (!keys.avi_path.empty()) QDir().mkpath(FromUtf8(keys.avi_path));

  AviDialogValues values;
  const std::int64_t position = m_source.Position();
  if (batch) {
    values.file_name = m_batch_avi_target.toStdString();
  } else if (clips) {
    // The clips are named after the frame shown, not the recording's start.
    values.file_name = keys.avi_path + m_shown_header.RawDateTime().FileName() + ".avi";
  } else {
    const std::optional<std::string> name = StartNameOrReport(m_source, m_engine->BlockStart(), m_prompts, this);
    if (!name) return {};
    values.file_name = ProposedBlockAviName(keys.avi_path, *name);
  }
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
    if (result.ready) {
      ShowStatusLine(
          WrittenLine(QStringLiteral("Сохранено кадров AVI: %1").arg(result.frames), build.property.file_name, result.stopped));
    }
  } catch (const std::exception& error) {
    ShowError(m_prompts, this, error);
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
      case ClipExport::Wq: {
        const RecordingExportResult result = ExportRecordingClips(
            *m_engine, *this, path, SelectedClipPositions(m_clips, rows), m_search_settings.Step);
        ShowStatusLine(RecordsWrittenLine(result, path));
        break;
      }
      case ClipExport::Gpx: {
        const GpxExportResult result = ExportGpxClips(*m_engine, *this, CurrentTrackSettings(), m_spacing, path,
                                                      SelectedClipPositions(m_clips, rows), m_search_settings.Step);
        ShowStatusLine(TrackWrittenLine(result, path));
        break;
      }
      case ClipExport::Xml: {
        const std::vector<XmlRow> cells = ClipXmlRows(m_clips, rows);
        ExportXmlSpreadsheet(path, cells, m_spacing, m_source.IsOpen() ? &m_source : nullptr);
        ShowStatusLine(WrittenLine(QStringLiteral("Сохранено строк: %1").arg(rows.size()), path, false));
        break;
      }
    }
  } catch (const std::exception& error) {
    ShowError(m_prompts, m_clip_list.get(), error);
  }
}

bool TForm1::N12Click() {
  TrackSettings track = CurrentTrackSettings();
  if (!TGPSsetup::Edit(track, this)) return false;
  m_settings.track = track;
  // "Показывать координаты " changes the titles of the picture shown.
  if (m_source.IsOpen()) DrawFrameNow();
  return true;
}

}  // namespace wq
