#include "app/export/report_command.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <memory>
#include <stdexcept>

#include "app/common/prompts.h"
#include "app/player/main_window.h"
#include "core/platform/file_identity.h"
#include "core/player/busy_scope.h"
#include "core/player/playback_engine.h"
#include "core/player/presentation.h"
#include "core/recording/source.h"
#include "core/report/report_data.h"
#include "text/qt_text_renderer.h"
#include "text/report_pdf.h"

namespace wq {
namespace {

// A main window without a window over its own source: the report's passes
// move its position and clear its marks, never the program's. Its pictures
// are those of a freshly opened window (640 x 480, every camera, titles on),
// the same as wqtool report draws by default.
class ReportPlayer : public PlaybackHost {
 public:
  explicit ReportPlayer(const std::string& path) {
    m_source.Open(path, false);
    if (!m_source.IsOpen()) throw std::runtime_error("\"" + path + "\" is empty: nothing to read");
    m_engine = std::make_unique<PlaybackEngine>(m_source, *this);
    m_engine->SetMainLayout(m_settings.layout);
    m_engine->OnSourceOpened();
  }

  PlaybackEngine& Engine() { return *m_engine; }

  /// The picture of the frame record at `unit` with its titles; a null image
  /// when no frame header is there.
  QImage PictureAt(std::int32_t unit) {
    if (unit < 0 || unit >= m_source.SizeInUnits()) return QImage();
    m_source.ReadUnitAt(unit);
    if (!m_source.CheckHeader()) return QImage();
    m_engine->ShowFrame();
    const ConstPictureView p = m_presentation.Picture();
    // Blue, green, red, 0 per pixel: Qt's RGB32 on a little-endian machine.
    return QImage(p.pixels, p.width, p.height, p.stride, QImage::Format_RGB32).copy();
  }

  // PlaybackHost: the program's own window keeps answering while the passes run.
  void ProcessPendingMessages() override {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  void PresentMain() override {
    m_presentation.DrawFrame(m_engine->Picture(), m_engine->PictureHeader(), m_settings, 640, 480,
                             &m_text);
  }
  void PresentPip() override {}

 private:
  RecordingSource m_source;
  std::unique_ptr<PlaybackEngine> m_engine;
  PresentationSettings m_settings;
  Presentation m_presentation;
  QtTextRenderer m_text;
};

QString ProposedReportPath(const std::string& recording) {
  const QFileInfo file(QString::fromStdString(recording));
  // A card read as a device has no folder of its own to write into.
  const QString folder = file.isFile() ? file.absolutePath() : QDir::homePath();
  return QDir(folder).filePath(file.completeBaseName() + QStringLiteral(".pdf"));
}

}  // namespace

ReportCommand::ReportCommand(TForm1& form, Prompts& prompts)
    : QObject(&form), m_form(form), m_prompts(prompts) {
  setObjectName(QStringLiteral("ReportCommand"));
}

void ReportCommand::BindItem(QAction* item) {
  if (item == nullptr) return;
  item->setEnabled(true);
  connect(item, &QAction::triggered, this, [this] { SaveReport1Click(); });
}

bool ReportCommand::SaveReport1Click() {
  PlaybackEngine& engine = m_form.Engine();
  const RecordingSource& source = m_form.Source();
  if (!source.IsOpen() || engine.Busy()) return false;
  const std::string recording = source.Path();
  const QString chosen =
      m_prompts.SaveFile(&m_form, ProposedReportPath(recording), QStringLiteral("PDF (*.pdf)"));
  if (chosen.isEmpty()) return false;
  if (SameFile(chosen.toStdString(), recording)) {
    m_prompts.ExportError(&m_form, QStringLiteral("Отчёт нельзя записать поверх самой записи."));
    return false;
  }
  const std::int32_t start = engine.StartMarked() ? engine.BlockStart() : 0;
  const std::int32_t end = engine.EndMarked() ? engine.BlockEnd() : 0;
  // The window's own commands wait while the report is gathered.
  const BusyScope busy(engine);
  std::unique_ptr<ReportPlayer> player;
  ReportData data;
  try {
    player = std::make_unique<ReportPlayer>(recording);
    data = GatherReport(player->Engine(), *player, start, end);
  } catch (const std::exception&) {
    m_prompts.ExportError(&m_form, QStringLiteral("Отчёт не составлен: в выбранной части записи "
                                                  "нет кадров с датой, или запись не читается."));
    return false;
  }
  try {
    WriteReportPdf(chosen, data,
                   [&](const ReportPicture& picture) { return player->PictureAt(picture.unit); });
  } catch (const std::exception&) {
    m_prompts.ExportError(&m_form, QStringLiteral("Не удалось записать файл «%1».").arg(chosen));
    return false;
  }
  return true;
}

}  // namespace wq
