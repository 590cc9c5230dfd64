/*
 * Turns the export menu items of the main window and the clip list into file exports: a BMP of the
 * shown picture, a WQ recording, a GPX track, an XML spreadsheet and an AVI or MP4 video, plus the
 * GPS settings dialog. Every export handler checks m_running and then holds it through an
 * ExportGuard, so a second export cannot start while one runs. Handlers that read the recording
 * also refuse while the engine is busy. Where a proposal reads the recording and the user then
 * cancels, the source position is put back where it was. In batch mode the first paint of the
 * window starts an AVI export to BatchAviTarget, after which the program ends.
 */
#include "app/export/export_commands.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "app/clips/clip_list.h"
#include "app/common/bar_widgets.h"
#include "app/common/error_text.h"
#include "app/common/prompts.h"
#include "app/export/avi_dialog.h"
#include "app/export/gps_setup_dialog.h"
#include "app/player/main_window.h"
#include "app/windows/control_panel.h"
#include "app/windows/pip_window.h"
#include "app/windows/splash_window.h"
#include "core/export/bmp.h"
#include "core/export/gpx_export.h"
#include "core/export/mp4_settings.h"
#include "core/export/recording_export.h"
#include "core/export/recording_export_clips.h"
#include "core/export/recording_export_target.h"
#include "core/export/xml_clip_rows.h"
#include "core/export/xml_spreadsheet.h"
#include "core/player/busy_scope.h"

namespace wq {

namespace {

// The byte count is passed explicitly, so the conversion takes the whole std::string, not text up
// to the first NUL.
QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The status box line after an export: what was written where.
QString WrittenLine(const QString& what, const std::string& path, bool stopped) {
  // For example, "Кадр 640 x 480 сохранен" with the path C:/out/a.bmp on Windows yields that text
  // followed by «C:\out\a.bmp», plus " (прервано)" when the export was stopped.
  QString line =
      QStringLiteral("%1 в файл «%2»").arg(what, QDir::toNativeSeparators(FromUtf8(path)));
  if (stopped) line += QStringLiteral(" (прервано)");
  return line;
}

// The status line of a recording export; a record the end of the source cut
// short is never written and is counted apart.
QString RecordsWrittenLine(const RecordingExportResult& result, const std::string& path) {
  // The arg calls fill the placeholders in order: %1 takes the record count and %2 the byte count.
  QString line = WrittenLine(
      QStringLiteral("Сохранено кадров: %1 (%2 байт)").arg(result.records).arg(result.bytes), path,
      result.stopped);
  if (result.incomplete > 0)
    line +=
        QStringLiteral("; не сохранено неполных кадров в конце записи: %1").arg(result.incomplete);
  return line;
}

// The status line of a GPX export; frames dated a day their month lacks are
// passed over and counted apart.
QString TrackWrittenLine(const GpxExportResult& result, const std::string& path) {
  QString line = WrittenLine(QStringLiteral("Сохранено точек трека: %1").arg(result.points), path,
                             result.stopped);
  if (result.undated > 0)
    line += QStringLiteral("; пропущено кадров с несуществующей датой: %1").arg(result.undated);
  return line;
}

// The recording start name of the block, or nothing when the core cannot
// give one: the error is shown and the position is back where it was.
std::optional<std::string> StartNameOrReport(RecordingSource& source, std::int32_t block_start,
                                             Prompts& prompts, QWidget* parent) {
  // Reading the start name may move the source, so the position is saved first and restored only
  // on failure; on success the caller decides whether to go back.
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
  // The flag is set in the constructor and cleared in the destructor, so a return or an exception
  // out of a handler still frees the next export. Every handler checks the flag first, so guards
  // never nest.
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
  // batch decides two behaviours: warnings are dropped, and progress is shown.
  MainAviHost(TForm1& form, Prompts& prompts, bool batch)
      : m_form(form), m_prompts(prompts), m_batch(batch) {}

  void SetPictureArea(int width, int height) override {
    m_form.SetExportPictureArea(width, height);
  }
  void SetPipPictureArea(int width, int height) override {
    // Without a picture-in-picture window the size is not applied.
    if (m_form.Pip()) m_form.Pip()->SetPictureSize(width, height);
  }
  ConstPictureView MainPicture() const override { return m_form.MainPresentation().Picture(); }
  ConstPictureView PipPicture() const override {
    // An empty view stands for the missing picture-in-picture window.
    return m_form.Pip() ? m_form.Pip()->PipPresentation().Picture() : ConstPictureView();
  }
  void Warn(std::string_view text) override {
    // A batch conversion runs unattended: a warning that only lets it go on
    // must not hold it up.
    if (!m_batch) m_prompts.Warning(&m_form, FromUtf8(std::string(text)));
  }
  void ShowError(std::string_view text) override {
    m_prompts.ExportError(&m_form, FromUtf8(std::string(text)));
  }
  std::optional<std::int32_t> ChooseCompressor(std::int32_t handler) override {
    return TCodecDlg::Choose(handler, &m_form);
  }
  std::optional<int> ChooseMp4Quality(int quality) override {
    return TMp4CodecDlg::Choose(quality, &m_form);
  }
  void Progress(std::int64_t position, std::int64_t maximum) override {
    // Interactive exports and a window without a control panel show no progress here.
    if (!m_batch || !m_form.ControlPanel()) return;
    // The floating panel's seek bar shows how far the batch export is.
    m_form.ControlPanel()->SeekBar()->SetRange(
        static_cast<int>(std::min<std::int64_t>(maximum, INT32_MAX)),
        static_cast<int>(std::min<std::int64_t>(position, INT32_MAX)));
  }

 private:
  TForm1& m_form;
  Prompts& m_prompts;
  bool m_batch;
};

}  // namespace

ExportCommands::ExportCommands(TForm1& form, IniFile& ini, Prompts& prompts,
                               const QString& save_folder)
    : QObject(&form),
      m_form(form),
      m_engine(form.Engine()),
      m_source(form.Source()),
      m_ini(ini),
      m_prompts(prompts),
      m_save_folder(save_folder) {
  // The batch export runs once the window has been painted, then the
  // program ends.
  connect(&form, &TForm1::FirstPainted, this, [this] {
    // The zero-delay timer lets the paint handler return before the export starts. With an empty
    // BatchAviTarget nothing is scheduled.
    if (!m_form.BatchAviTarget().isEmpty()) QTimer::singleShot(0, this, [this] { RunBatchAvi(); });
  });
}

void ExportCommands::BindWindowItems(const ExportItems& items) {
  // The five actions are enabled only once they are bound here, so none can fire before a handler
  // exists.
  for (QAction* item :
       {items.save_bmp, items.save_wq, items.save_gpx, items.save_avi, items.gps_setup}) {
    item->setEnabled(true);
  }
  connect(items.save_avi, &QAction::triggered, this, [this] { SaveAvi1Click(); });
  connect(items.save_bmp, &QAction::triggered, this, [this] { SaveBmp1Click(); });
  connect(items.save_wq, &QAction::triggered, this, [this] { wq1Click(); });
  connect(items.save_gpx, &QAction::triggered, this, [this] { N11Click(); });
  connect(items.gps_setup, &QAction::triggered, this, [this] { N12Click(); });
}

void ExportCommands::BindClipList(TListForm& list) {
  // The connects below use the positions in this array: 0 for AVI, 1 for WQ, 2 for GPX and 3 for
  // XML.
  QAction* items[] = {list.SaveAviAction(), list.SaveWqAction(), list.SaveGpxAction(),
                      list.ExportXmlAction()};
  for (QAction* item : items) item->setEnabled(true);
  connect(items[0], &QAction::triggered, this, [this] { ExportAvi(AviEntry::Clips); });
  connect(items[1], &QAction::triggered, this, [this] { ExportClips(ClipExport::Wq); });
  connect(items[2], &QAction::triggered, this, [this] { ExportClips(ClipExport::Gpx); });
  connect(items[3], &QAction::triggered, this, [this] { ExportClips(ClipExport::Xml); });
}

QString ExportCommands::ProposedExportPath(const std::string& name) const {
  // The folder last used wins; the save folder is used only while no folder has been used yet.
  const QString folder = m_form.LastFolder().isEmpty() ? m_save_folder : m_form.LastFolder();
  return QDir(folder).filePath(FromUtf8(name));
}

void ExportCommands::SaveBmp1Click() {
  // A closed recording or a running export makes the click do nothing.
  if (!m_source.IsOpen() || m_running) return;
  const ExportGuard guard(m_running);
  // The file holds the picture as the window shows it now, titles included.
  m_form.DrawFrameNow();
  const QString chosen =
      m_prompts.SaveFile(&m_form, ProposedExportPath(m_form.ShownHeader().RawDateTime().FileName()),
                         QStringLiteral("Bitmap (*.bmp)"));
  if (chosen.isEmpty()) return;
  const ConstPictureView view = m_form.MainPresentation().Picture();
  const std::string path = QDir::toNativeSeparators(chosen).toStdString();
  try {
    // The stride is passed along with the sizes, so row padding in the picture buffer is not
    // written as pixels.
    WriteBmp32(path, view.pixels, view.width, view.height, view.stride);
  } catch (const std::exception& error) {
    ShowError(m_prompts, &m_form, error);
    return;
  }
  // The status line is shown only after a successful write, because the catch returns first.
  m_form.ShowStatusLine(WrittenLine(
      QStringLiteral("Кадр %1 x %2 сохранен").arg(view.width).arg(view.height), path, false));
}

std::optional<QString> ExportCommands::ChooseBlockTarget(const QString& filter) {
  // The position is taken before StartNameOrReport, which may move the source, so a cancel can
  // return to it.
  const std::int64_t position = m_source.Position();
  const std::optional<std::string> name =
      StartNameOrReport(m_source, m_engine.BlockStart(), m_prompts, &m_form);
  // A failed name read has already shown its error and restored the position.
  if (!name) return std::nullopt;
  const QString chosen = m_prompts.SaveFile(&m_form, ProposedExportPath(*name), filter);
  if (chosen.isEmpty()) {
    // Cancelled: the proposal read the block start's header; go back.
    m_source.SetPosition(position);
    return std::nullopt;
  }
  // On success the source is left where the header read put it.
  return chosen;
}

void ExportCommands::wq1Click() {
  // A search pass walking the recording owns its position.
  if (!m_source.IsOpen() || m_running || m_engine.Busy()) return;
  const ExportGuard guard(m_running);
  m_engine.DisableTimer();
  const std::optional<QString> target = ChooseBlockTarget(QStringLiteral("WQ Files (*.wq)"));
  if (!target) return;
  const QString& chosen = *target;
  try {
    const RecordingExportResult result = ExportRecordingBlock(
        m_engine, m_form, WithExportExtension(chosen.toStdString(), kRecordingExtension),
        m_engine.BlockStart(), m_engine.BlockEnd());
    m_form.ShowStatusLine(RecordsWrittenLine(result, result.path));
  } catch (const std::exception& error) {
    ShowError(m_prompts, &m_form, error);
  }
}

void ExportCommands::N11Click() {
  // A search pass walking the recording owns its position.
  if (!m_source.IsOpen() || m_running || m_engine.Busy()) return;
  const ExportGuard guard(m_running);
  m_engine.DisableTimer();
  const std::optional<QString> target = ChooseBlockTarget(QStringLiteral("GPX Files (*.gpx)"));
  if (!target) return;
  const QString& chosen = *target;
  try {
    const GpxExportResult result =
        ExportGpxBlock(m_engine, m_form, m_form.CurrentTrackSettings(), m_spacing,
                       WithExportExtension(chosen.toStdString(), kGpxExtension),
                       m_engine.BlockStart(), m_engine.BlockEnd());
    m_form.ShowStatusLine(TrackWrittenLine(result, result.path));
  } catch (const std::exception& error) {
    ShowError(m_prompts, &m_form, error);
  }
}

AviExportResult ExportCommands::SaveAvi1Click() { return ExportAvi(AviEntry::Block); }

// A default AviExportResult is returned when no recording is open; EndBatchRun is still called.
AviExportResult ExportCommands::RunBatchAvi() {
  std::unique_ptr<TSplash> splash;
  AviExportResult result;
  if (m_source.IsOpen()) {
    splash = std::make_unique<TSplash>();
    splash->ShowSavingLabel(true);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      // Subtracting half of kSize from the screen centre puts the middle of the splash at the
      // centre of the available area.
      splash->move(screen->availableGeometry().center() -
                   QPoint(TSplash::kSize / 2, TSplash::kSize / 2));
    }
    splash->show();
    // Whatever ends the export, the program ends after it.
    try {
      // Catching here guarantees the splash is removed and EndBatchRun runs even when the export
      // throws.
      result = ExportAvi(AviEntry::Batch);
    } catch (const std::exception& error) {
      ShowError(m_prompts, &m_form, error);
    }
    splash.reset();
  }
  // The batch mode ends the program, whatever the export came to.
  m_form.EndBatchRun();
  return result;
}

AviExportResult ExportCommands::ExportAvi(AviEntry entry) {
  const bool batch = entry == AviEntry::Batch;
  const bool clips = entry == AviEntry::Clips;
  // Each entry point returns an empty result on a closed source, a running export or a busy
  // engine.
  if (!m_source.IsOpen() || m_running || m_engine.Busy()) return {};
  // The clip positions are taken from the rows selected at the moment of the click.
  const std::vector<std::int64_t> positions =
      clips ? SelectedClipPositions(m_form.Clips(), SelectedClipRows())
            : std::vector<std::int64_t>();
  const ExportGuard guard(m_running);
  // The export owns the position: searches, the newest clip search and
  // opening another recording wait until it ends.
  const BusyScope busy(m_engine);
  m_engine.DisableTimer();
  AviSettings keys = m_form.CurrentAviSettings();
  // The stored folder ends with its separator; the program's folder taken in
  // its place does not, and the proposed name must not run into it.
  if (!keys.avi_path.empty() && keys.avi_path.back() != '/') keys.avi_path += '/';
  // The folder is created in advance, so the proposed name points into an existing directory.
  if (!keys.avi_path.empty()) QDir().mkpath(FromUtf8(keys.avi_path));

  AviDialogValues values;
  const std::int64_t position = m_source.Position();
  // The name comes from one of three places: the batch target as given, the shown frame for clips,
  // or the block start's recording name.
  if (batch) {
    values.file_name = m_form.BatchAviTarget().toStdString();
  } else if (clips) {
    // The clips are named after the frame shown, not the recording's start.
    values.file_name = keys.avi_path + m_form.ShownHeader().RawDateTime().FileName() + ".avi";
  } else {
    const std::optional<std::string> name =
        StartNameOrReport(m_source, m_engine.BlockStart(), m_prompts, &m_form);
    if (!name) return {};
    values.file_name = ProposedBlockAviName(keys.avi_path, *name);
  }
  // 5 is only the starting rate; the dialog's showEvent replaces it with the playback rate when
  // that is positive, while a batch run keeps 5.
  values.rate = 5;
  values.width = m_form.PictureAreaSize().width();
  values.height = m_form.PictureAreaSize().height();
  values.pixel_format_index = keys.pixel_format_index;
  values.proportions = keys.proportions;
  values.compression = keys.compression;
  values.multipl = keys.multipl;
  if (!batch) {
    // Clip exports open the dialog over the clip list when it exists, and over the main window
    // otherwise.
    QWidget* parent =
        clips && m_form.ClipList() ? static_cast<QWidget*>(m_form.ClipList()) : &m_form;
    TAviDlgForm dialog(
        values, m_prompts, [this] { m_form.OpenManual(); }, parent);
    // Set before exec, because showEvent reads it when the dialog appears.
    dialog.SetPlaybackRate(m_form.RateValue());
    if (dialog.exec() != QDialog::Accepted) {
      // A cancel puts back the position that reading the block start name may have moved.
      m_source.SetPosition(position);
      return {};
    }
    values = dialog.Values();
  }

  // The settings are saved before the export, so the choices made in the dialog stay stored even
  // if the export then throws.
  AviSettings after = AviSettingsAfterBuild(values, keys);
  WriteAviSettings(m_ini, after);
  const AviBuild build = BuildAviProperty(values, m_engine.MainLayout());
  AviExportSettings settings;
  settings.property = build.property;
  settings.compose = build.compose;
  settings.handler = keys.handler;
  // Only an interactive export may ask for a codec; a batch run keeps the stored handler.
  settings.show_compressor_dialog = !batch;
  // A name ending in ".mp4" writes MP4; the cues carry the texts the
  // window's settings show.
  const bool mp4 = IsMp4Name(build.property.file_name);
  if (mp4) {
    const PresentationSettings shown = m_form.CurrentPresentationSettings();
    settings.container = VideoContainer::Mp4;
    settings.mp4_quality = mp4_keys::kMp4Quality.Read(m_ini);
    settings.counter_view = shown.counter_view;
    settings.ll_view = shown.ll_view;
  }
  settings.block_start = m_engine.BlockStart();
  settings.block_end = m_engine.BlockEnd();
  MainAviHost host(m_form, m_prompts, batch);
  AviExportResult result;
  try {
    // Clip exports take the positions and the search step; block exports use the block bounds set
    // above.
    result = clips ? ExportClipsAvi(m_engine, m_form, host, settings, positions,
                                    m_form.LastSearchSettings().Step)
                   : ExportBlockAvi(m_engine, m_form, host, settings);
    if (result.ready) {
      m_form.ShowStatusLine(
          WrittenLine(QStringLiteral("Сохранено кадров %1: %2")
                          .arg(mp4 ? QStringLiteral("MP4") : QStringLiteral("AVI"))
                          .arg(result.frames),
                      build.property.file_name, result.stopped));
    }
  } catch (const std::exception& error) {
    ShowError(m_prompts, &m_form, error);
  }
  // Called after the try block, so the picture area is released whether the export succeeded or
  // threw.
  m_form.EndExportPictureArea();
  // The settings are written a second time with the codec handler the export ended with, which the
  // codec dialog may have changed.
  after.handler = result.handler;
  WriteAviSettings(m_ini, after);
  // The MP4 quality is written only for an MP4 export, with the value the quality dialog returned.
  if (mp4) mp4_keys::kMp4Quality.Write(m_ini, result.mp4_quality);
  return result;
}

std::vector<std::int64_t> ExportCommands::SelectedClipRows() const {
  std::vector<std::int64_t> rows;
  if (!m_form.ClipList()) return rows;
  // The selection model reports rows in no guaranteed order; the sort puts them in list order
  // before the clips are looked up.
  for (const QModelIndex& index : m_form.ClipList()->View()->selectionModel()->selectedRows()) {
    rows.push_back(index.row());
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void ExportCommands::ExportClips(ClipExport kind) {
  TListForm* list = m_form.ClipList();
  // Without a clip list there is nothing selected to export.
  if (m_running || !list) return;
  // The spreadsheet is written from the list alone; the others read the
  // recording.
  if (kind != ClipExport::Xml && !m_source.IsOpen()) return;
  const ExportGuard guard(m_running);
  m_engine.DisableTimer();
  static constexpr struct {
    const char* filter;
    std::string_view extension;
  } kinds[] = {{"WQ Files (*.wq)", kRecordingExtension},
               {"GPX Files (*.gpx)", kGpxExtension},
               {"XML Files (*.xml)", kXmlExtension}};
  // The table is indexed by the enumerator's value, so ClipExport must run Wq, Gpx, Xml from zero,
  // in this order.
  const auto& k = kinds[static_cast<int>(kind)];
  const QString chosen =
      m_prompts.SaveFile(list, ProposedExportPath(m_form.ShownHeader().RawDateTime().FileName()),
                         QString::fromLatin1(k.filter));
  // A cancelled file dialog ends the export before any row is read.
  if (chosen.isEmpty()) return;
  const std::string path = WithExportExtension(chosen.toStdString(), k.extension);
  const std::vector<std::int64_t> rows = SelectedClipRows();
  const ClipIndex& clips = m_form.Clips();
  const std::int32_t step = m_form.LastSearchSettings().Step;
  try {
    switch (kind) {
      case ClipExport::Wq: {
        const RecordingExportResult result =
            ExportRecordingClips(m_engine, m_form, path, SelectedClipPositions(clips, rows), step);
        m_form.ShowStatusLine(RecordsWrittenLine(result, path));
        break;
      }
      case ClipExport::Gpx: {
        const GpxExportResult result =
            ExportGpxClips(m_engine, m_form, m_form.CurrentTrackSettings(), m_spacing, path,
                           SelectedClipPositions(clips, rows), step);
        m_form.ShowStatusLine(TrackWrittenLine(result, path));
        break;
      }
      case ClipExport::Xml: {
        const std::vector<XmlRow> cells = ClipXmlRows(clips, rows);
        // The recording is passed only while it is open; otherwise the spreadsheet is written from
        // the clip list with a null source.
        ExportXmlSpreadsheet(path, cells, m_spacing, m_source.IsOpen() ? &m_source : nullptr);
        m_form.ShowStatusLine(
            WrittenLine(QStringLiteral("Сохранено строк: %1").arg(rows.size()), path, false));
        break;
      }
    }
  } catch (const std::exception& error) {
    ShowError(m_prompts, list, error);
  }
}

bool ExportCommands::N12Click() {
  TrackSettings track = m_form.CurrentTrackSettings();
  // The settings are edited on a copy; a cancel leaves the window's settings unchanged and returns
  // false.
  if (!TGPSsetup::Edit(track, &m_form)) return false;
  // "Показывать координаты " changes the titles of the picture shown.
  m_form.SetTrackSettings(track);
  return true;
}

}  // namespace wq
