/*
 * Builds and drives the navigator window. The constructor reads the Navigator settings, restores
 * the placement, and creates the map view, the address field, the GPX and refresh buttons, and the
 * address lookup. Follow hands each shown frame's header to NavigatorFollow and turns the step it
 * returns into map calls and a deferred address lookup. MapView queues map calls until the first
 * PageLoaded, which initialises the map with the start point and the marker picture. Closing
 * stores the placement; the destructor stores it again and writes the Navigator keys back to the
 * ini.
 */
#include "app/navigator/navigator_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>

#include "app/common/icons.h"
#include "app/common/named_widgets.h"
#include "app/common/program_paths.h"
#include "app/common/window_placement.h"
#include "app/navigator/address_lookup.h"
#include "app/navigator/map_view.h"
#include "core/navigator/gpx_track_points.h"

namespace wq {

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// These are the real Qt dialogs; SetDialogs replaces them.
NavigatorDialogs WindowDialogs() {
  return {
      [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                            QStringLiteral("GPX Files (*.gpx)"));
      },
      [](QWidget* parent, const QString& text) {
        QMessageBox::information(parent, QStringLiteral("Навигатор"), text);
      },
  };
}

}  // namespace

// The cache folder is "navigator" under the user's cache location, and the placement file is the
// one ProgramConfigurationFile picks for wq04play.ini.
NavigatorPaths DefaultNavigatorPaths(const QString& program_folder) {
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  return {ProgramConfigurationFile(QStringLiteral("wq04play.ini")), program_folder,
          QDir(cache).filePath(QStringLiteral("navigator"))};
}

// WQ_VERSION must expand to a string literal; it is joined to "WQplay/" at compile time.
QByteArray NavigatorUserAgent() { return QByteArrayLiteral("WQplay/" WQ_VERSION); }

TForm4::TForm4(IniFile& ini, const NavigatorPaths& paths, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_ini(ini),
      m_paths(paths),
      m_settings(NavigatorSettings::Read(ini)),
      m_dialogs(WindowDialogs()) {
  setObjectName(QStringLiteral("TForm4"));
  setWindowTitle(QStringLiteral("Навигатор"));
  // The fixed size is set before RestoreForm, so the placement is restored against kClientSize.
  setFixedSize(kClientSize);
  RestoreForm();

  m_map = new MapView({FromUtf8(m_settings.tile_url), FromUtf8(m_settings.tile_attribution),
                       NavigatorUserAgent(), paths.cache_folder},
                      this);
  m_map->setGeometry(8, 6, 521, 435);
  connect(m_map, &MapView::PageLoaded, this, &TForm4::GMMap1AfterPageLoaded);

  Edit1 = Named(new QLineEdit(QStringLiteral("Адрес"), this), "Edit1");
  Edit1->setGeometry(8, 448, 441, 25);
  // The map's own window leaves room for the GPX button between the address
  // and the refresh button.
  Button1 = Named(new QPushButton(QStringLiteral("GPX"), this), "Button1");
  Button1->setGeometry(456, 448, 42, 25);
  connect(Button1, &QPushButton::clicked, this, &TForm4::GpxButtonClick);
  BitBtn3 = NamedToolButton(this, "BitBtn3", QString(), QStringLiteral("Обновить с Google Map"));
  BitBtn3->setIcon(DrawnIcon(IconKind::Navigator));
  BitBtn3->setGeometry(504, 448, 25, 25);
  connect(BitBtn3, &QToolButton::clicked, this, &TForm4::FindPosition);

  // The lookup gets its own copy of m_settings as they stand now; later changes to m_settings do
  // not reach it.
  m_lookup = new AddressLookup(m_settings, NavigatorUserAgent(), this);
}

TForm4::~TForm4() {
  StoreForm();
  // The Navigator keys go back to the ini only here, when the window is destroyed.
  m_settings.Write(m_ini);
}

void TForm4::RestoreForm() {
  const IniFile store = IniFile::Load(m_paths.placement_file.toStdString());
  WindowPlacement placement;
  // With no stored position, the window takes the default left and top.
  if (!placement.ReadPosition(store, std::string(navigator_keys::kPlacementSection))) {
    placement.left = navigator_keys::kDefaultLeft;
    placement.top = navigator_keys::kDefaultTop;
  }
  RestorePlacement(*this, placement, kClientSize, false);
}

void TForm4::StoreForm() const {
  // The file belongs to this window alone; other sections a hand put there stay.
  IniFile store = IniFile::Load(m_paths.placement_file.toStdString());
  PlacementOf(*this).WritePosition(store, std::string(navigator_keys::kPlacementSection));
  store.Save(m_paths.placement_file.toStdString());
}

void TForm4::closeEvent(QCloseEvent* event) {
  // The placement is stored on every close, not only when the window is destroyed.
  StoreForm();
  event->accept();
  emit Closed();
}

void TForm4::Open(TrackSpacing& spacing) { m_follow.Open(spacing); }

bool TForm4::Follow(const FrameHeader* header, const TrackSettings& settings, TrackSpacing& spacing,
                    bool jump_request) {
  // The visibility is passed on, so the follow logic knows whether the window is shown.
  const NavigatorStep step = m_follow.Update(header, isVisible(), settings, spacing, jump_request);
  // The lookup waits for its answer with the message loop running; it runs
  // from the loop, not inside the playback step that showed the frame, so
  // that the ticks during the wait never step into a step.
  if (step.find_position)
    QTimer::singleShot(0, this, [this, text = m_follow.Text()] { FindPositionOf(text); });
  if (step.center) MapSetCenter(step.latitude, step.longitude);
  if (step.draw_line) DrawLine(step.latitude, step.longitude);
  return step.spacing_tested;
}

void TForm4::MapSetCenter(double latitude, double longitude) {
  m_map->SetCenter(latitude, longitude);
}

// This uses the page's wq.appendPoint; the GPX button goes through MapView::DrawLine, the page
// function draw_line.
void TForm4::DrawLine(double latitude, double longitude) {
  m_map->AppendPoint(latitude, longitude);
}

void TForm4::FindPosition() { FindPositionOf(m_follow.Text()); }

void TForm4::FindPositionOf(const std::string& position_text) {
  // The lookup waits with the message loop running: the window may go
  // meanwhile, when the program ends.
  QPointer<TForm4> alive(this);
  // Find also gives nothing when another lookup is already waiting; in every nothing case Edit1
  // keeps its text.
  const std::optional<QString> address = m_lookup->Find(position_text);
  // If the window was destroyed during the wait, alive is null and Edit1 is not touched.
  if (alive && address) Edit1->setText(*address);
}

void TForm4::GpxButtonClick() {
  const QString path = m_dialogs.choose_gpx(this);
  // An empty path means the dialog was cancelled.
  if (!path.isEmpty()) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray text = file.readAll();
      for (const GpsPosition& point :
           ReadGpxTrackPoints(std::string_view(text.constData(), text.size())))
        m_map->DrawLine(point.latitude, point.longitude);
    }
  }
  // The OK message is shown whether or not a file was chosen and read.
  m_dialogs.inform(this, QStringLiteral("OK"));
}

void TForm4::GMMap1AfterPageLoaded(bool first) {
  // Only the first load initialises the map; later page loads change nothing here.
  if (!first) return;
  // The start point and the marker picture come before whatever the frames
  // asked for while the page was loading.
  m_map->Initialise([this] {
    // These calls go inside first_calls, so they run after wq.initialise and before any call
    // queued while the page loaded.
    MapSetCenter(MapView::kStartLatitude, MapView::kStartLongitude);
    m_map->SetMarkerIcon(ProgramDocumentPath(m_paths.program_folder, QStringLiteral("track.png")));
  });
}

}  // namespace wq
