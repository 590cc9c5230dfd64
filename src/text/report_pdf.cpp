/*
 * Lays out the evidence report on A4 pages through Pages, a cursor that tracks the vertical
 * position and starts a new page when a block would not fit. WriteReportPdf fills the pages top to
 * bottom in a fixed order: facts, digests, the timeline from PaintTimeline, the route from
 * DrawRoute, a picture strip per camera, then the clips table. Every section moves the shared Y,
 * so the next one begins below it. Pictures come from the caller's source function, and a null
 * result leaves a blank place.
 */
#include "text/report_pdf.h"

#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/clips/clip_rows.h"
#include "core/recording/layout.h"
#include "text/timeline_painter.h"

namespace wq {

namespace {

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Seconds count from 2000-01-01 00:00 UTC, so 86400 prints as 02.01.2000 00:00:00.
QString TimeText(std::int64_t seconds) {
  return QDateTime(QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc())
      .addSecs(seconds)
      .toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

// The range is half-open but printed inclusive: {0, 1024} shows bytes 0 to 1023, followed by the
// length from ByteRange::Length.
QString RangeText(const ByteRange& r) {
  return QStringLiteral("байты %1–%2 (%3 байт)")
      .arg(r.from)
      .arg(r.to - 1)
      .arg(r.Length());
}

// Draws page after page at 96 dots an inch on A4.
class Pages {
 public:
  // An inactive painter means the writer could not start the file, so the constructor throws.
  // Width and height are read here, so the writer's resolution, page size and margins must be set
  // before Pages is made.
  explicit Pages(QPdfWriter& writer) : m_writer(writer), m_painter(&writer) {
    if (!m_painter.isActive()) throw std::runtime_error("cannot write the PDF");
    m_width = m_writer.width();
    m_height = m_writer.height();
    SetFont(10);
  }
  QPainter& P() { return m_painter; }
  double Width() const { return m_width; }
  // Returned by reference so that callers drawing straight through P() can move the cursor past
  // what they drew.
  double& Y() { return m_y; }
  void SetFont(int pixels, bool bold = false, bool mono = false) {
    QFont font(mono ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    m_painter.setFont(font);
  }
  // Room for `height` more on this page, else a new page.
  void Need(double height) {
    if (m_y + height > m_height) {
      m_writer.newPage();
      m_y = 0;
    }
  }
  void Line(const QString& text, int pixels = 10, bool bold = false, bool mono = false) {
    SetFont(pixels, bold, mono);
    // Need comes before drawing, so a line is never split across two pages; y 0 is the top of the
    // area inside the margins.
    const double h = QFontMetricsF(m_painter.font()).height() + 2;
    Need(h);
    m_painter.setPen(Qt::black);
    m_painter.drawText(QRectF(0, m_y, m_width, h), Qt::AlignLeft | Qt::AlignVCenter, text);
    m_y += h;
  }
  void Fact(const QString& label, const QString& value) {
    SetFont(10);
    const double h = QFontMetricsF(m_painter.font()).height() + 2;
    Need(h);
    m_painter.setPen(QColor(0x50, 0x50, 0x50));
    // The label column is 285 wide and the value starts at 290, leaving 5 pixels between them.
    m_painter.drawText(QRectF(0, m_y, 285, h), Qt::AlignLeft | Qt::AlignVCenter, label);
    m_painter.setPen(Qt::black);
    m_painter.drawText(QRectF(290, m_y, m_width - 290, h), Qt::AlignLeft | Qt::AlignVCenter, value);
    m_y += h;
  }
  void Space(double h) { m_y += h; }

 private:
  QPdfWriter& m_writer;
  QPainter m_painter;
  double m_width = 0, m_height = 0, m_y = 0;
};

void DrawRoute(QPainter& p, const QRectF& area, const std::vector<RoutePoint>& route) {
  // save and restore keep the caller's pen, brush and render hints.
  p.save();
  p.setPen(QColor(0x90, 0x90, 0x90));
  p.drawRect(area);
  if (route.empty()) {
    p.drawText(area, Qt::AlignCenter, QStringLiteral("Нет точек с GPS"));
    p.restore();
    return;
  }
  // A plain projection: east-west distances shrink with the cosine of the
  // latitude; enough for the few kilometres a recording covers.
  double lat0 = 0;
  for (const RoutePoint& r : route) lat0 += r.latitude;
  lat0 /= static_cast<double>(route.size());
  constexpr double kMetresPerDegree = 111320.0;
  // k is the cosine of the mean latitude: at 60 degrees it is 0.5, so a degree of longitude counts
  // as 55660 metres.
  const double k = std::cos(lat0 * M_PI / 180.0);
  double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300;
  std::vector<QPointF> metres;
  for (const RoutePoint& r : route) {
    const QPointF m(r.longitude * k * kMetresPerDegree, r.latitude * kMetresPerDegree);
    metres.push_back(m);
    min_x = std::min(min_x, m.x());
    max_x = std::max(max_x, m.x());
    min_y = std::min(min_y, m.y());
    max_y = std::max(max_y, m.y());
  }
  // Leaves 20 pixels on the sides and top, and 40 at the bottom for the scale bar.
  const QRectF inner = area.adjusted(20, 20, -20, -40);
  // Both axes share one scale so the route keeps its shape. The span is at least 50 metres, so a
  // single point or a standing vehicle still gives a finite scale.
  const double span = std::max({max_x - min_x, max_y - min_y, 50.0});
  const double scale = std::min(inner.width(), inner.height()) / span;  // px per metre
  const QPointF centre((min_x + max_x) / 2, (min_y + max_y) / 2);
  const auto to_px = [&](const QPointF& m) {
    // y is flipped so that north points up while the painter's y grows downwards.
    return QPointF(inner.center().x() + (m.x() - centre.x()) * scale,
                   inner.center().y() - (m.y() - centre.y()) * scale);
  };
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(0x1F, 0x4E, 0x9A), 1.5));
  QPolygonF line;
  for (const QPointF& m : metres) line << to_px(m);
  p.drawPolyline(line);
  const auto mark = [&](const QPointF& at, const QColor& colour, const QString& text) {
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(at, 5, 5);
    p.setPen(Qt::black);
    p.drawText(at + QPointF(8, 4), text);
  };
  mark(line.front(), QColor(0x10, 0xA0, 0x10), QStringLiteral("Начало"));
  mark(line.back(), QColor(0xD0, 0x10, 0x10), QStringLiteral("Конец"));
  // Scale bar: a round length near a quarter of the width.
  const double want = inner.width() / 4 / scale;
  // The bar length is the largest 1, 2 or 5 times a power of ten not above `want`, and at least 1:
  // a `want` of 730 m gives 500 m, and 2000 m is printed as 2 km.
  double bar = 1;
  for (double m : {1.0, 2.0, 5.0})
    for (double e = 1; e <= 1e6; e *= 10)
      if (m * e <= want) bar = std::max(bar, m * e);
  const double bar_px = bar * scale;
  // Placed in the bottom strip that `inner` leaves free.
  const QPointF a(area.left() + 20, area.bottom() - 15);
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(a, a + QPointF(bar_px, 0));
  p.drawLine(a + QPointF(0, -4), a + QPointF(0, 4));
  p.drawLine(a + QPointF(bar_px, -4), a + QPointF(bar_px, 4));
  p.drawText(a + QPointF(bar_px + 8, 4),
             bar >= 1000 ? QStringLiteral("%1 км").arg(bar / 1000) : QStringLiteral("%1 м").arg(bar));
  p.restore();
}

}  // namespace

void WriteReportPdf(const QString& path, const ReportData& data,
                    const ReportPictureSource& pictures) {
  {
    // Opening the path first turns an unwritable path into an error that carries the system's
    // reason. The braces close the probe before QPdfWriter opens the same file.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
      throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                               probe.errorString().toStdString());
  }
  QPdfWriter writer(path);
  // 96 dots an inch makes the fixed pixel sizes below (240, 330, 285) page-relative; the margins
  // are 15 mm on every side.
  writer.setResolution(96);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
  writer.setTitle(QStringLiteral("Отчёт о записи ") + QString::fromStdString(data.file_name));
  writer.setCreator(QStringLiteral("WQplay"));
  Pages pages(writer);

  pages.Line(QStringLiteral("Отчёт о записи"), 18, true);
  pages.Space(6);
  pages.Fact(QStringLiteral("Файл"), QString::fromStdString(data.file_name));
  pages.Fact(QStringLiteral("Путь"), QString::fromStdString(data.path));
  pages.Fact(QStringLiteral("Размер"), QStringLiteral("%1 байт").arg(data.size));
  pages.Fact(QStringLiteral("Формат"),
             data.unpacked ? QStringLiteral("неупакованный (Unit %1 байт)").arg(kUnpackedUnitSize)
                           : QStringLiteral("упакованный (Unit %1 байт)").arg(kPackedUnitSize));
  // A mark of 0 means it is not set: the start then reads 0 and the end reads the total number of
  // Units.
  const QString start = data.start_mark >= 1 ? QString::number(data.start_mark) : QStringLiteral("0");
  const QString end = data.end_mark >= 1 ? QString::number(data.end_mark) : QString::number(data.units);
  pages.Fact(QStringLiteral("Диапазон Unit"),
             QStringLiteral("%1–%2 (конец не входит)%3")
                 .arg(start, end,
                      data.block_ranges.size() > 1 ? QStringLiteral(", через конец записи")
                                                   : QString()));
  pages.Fact(QStringLiteral("Первый кадр"), TimeText(data.series.FirstSeconds()));
  pages.Fact(QStringLiteral("Последний кадр"), TimeText(data.series.EndSeconds() - 1));
  QStringList cameras;
  // Channel indexes start at 0; cameras are numbered from 1.
  for (int c : data.channels) cameras << QString::number(c + 1);
  pages.Fact(QStringLiteral("Камеры"), cameras.join(QStringLiteral(", ")));
  pages.Fact(QStringLiteral("Кадров"), QString::number(data.frames));
  pages.Fact(QStringLiteral("Пропущено кадров с несуществующей датой"),
             QString::number(data.undated));
  pages.Space(10);

  pages.Line(QStringLiteral("Контрольные суммы SHA-256"), 13, true);
  pages.Line(QStringLiteral("Файл целиком, ") + RangeText({0, data.size}) + QStringLiteral(":"));
  pages.Line(QString::fromStdString(data.file_sha256), 10, false, true);
  if (data.block) {
    pages.Line(QStringLiteral("Блок, байты подряд в этом порядке:"));
    for (const ByteRange& r : data.block_ranges) pages.Line(QStringLiteral("  ") + RangeText(r));
    pages.Line(QString::fromStdString(data.block_sha256), 10, false, true);
  }
  pages.Line(QStringLiteral("Проверка: sha256sum ФАЙЛ; для блока dd iflag=skip_bytes,count_bytes "
                            "skip=НАЧАЛО count=ДЛИНА для каждого диапазона | sha256sum"),
             8);
  pages.Space(10);

  pages.Line(QStringLiteral("График скорости"), 13, true);
  // Reserves the 230-pixel timeline plus 10 below it on one page. PaintTimeline does not move the
  // cursor, so it is advanced by hand afterwards.
  pages.Need(240);
  TimelineMarks marks;
  PaintTimeline(pages.P(), QRectF(0, pages.Y(), pages.Width(), 230), data.series,
                TimelineView::Whole(data.series), marks);
  pages.Y() += 240;

  pages.Line(QStringLiteral("Маршрут"), 13, true);
  // The same for the route: 320 pixels drawn and 330 taken.
  pages.Need(330);
  DrawRoute(pages.P(), QRectF(0, pages.Y(), pages.Width(), 320), data.route);
  pages.Y() += 330;

  // A strip of pictures per camera.
  constexpr int kPerRow = 4;
  const double gap = 8;
  // Four pictures to a row with 8-pixel gaps, each keeping a 340:256 shape; on a 680-pixel width w
  // is 164 and h about 123.
  const double w = (pages.Width() - gap * (kPerRow - 1)) / kPerRow;
  const double h = w * 256.0 / 340.0;
  for (int channel : data.channels) {
    // Reserves the heading, the strip and its captions together, so a camera's heading never ends
    // a page apart from its pictures.
    pages.Need(24 + h + 18);
    pages.Line(QStringLiteral("Камера %1").arg(channel + 1), 13, true);
    int column = 0;
    const double top = pages.Y();
    for (const ReportPicture& picture : data.pictures) {
      // Only the first four pictures of each channel are shown; the rest are skipped.
      if (picture.channel != channel || column >= kPerRow) continue;
      const QRectF place(column * (w + gap), top, w, h);
      // An empty source function gives a null image, so only the caption is drawn.
      const QImage image = pictures ? pictures(picture) : QImage();
      if (!image.isNull()) pages.P().drawImage(place, image);
      pages.SetFont(8);
      pages.P().setPen(Qt::black);
      pages.P().drawText(QRectF(place.left(), place.bottom() + 2, w, 14), Qt::AlignLeft,
                         TimeText(picture.seconds) + QStringLiteral(", Unit %1").arg(picture.unit));
      ++column;
    }
    // The cursor is set from the strip's top, because the captions were drawn without moving it.
    pages.Y() = top + h + 18;
  }

  // The clips table, as the clip list shows it.
  pages.Space(6);
  pages.Line(QStringLiteral("Клипы поиска (шаг %1), %2").arg(data.search_step).arg(data.clips.size()),
             13, true);
  std::vector<int> columns;
  double total = 0;
  // Counter columns are left out; the widths of the rest are summed so that each kept column gets
  // its share of the page.
  for (int c = 0; c < kClipColumnCount; ++c) {
    if (IsCounterColumn(static_cast<ClipColumn>(c))) continue;
    columns.push_back(c);
    total += ClipColumns()[static_cast<std::size_t>(c)].width;
  }
  // Need runs per row, so the table breaks between rows, and a light rule under each row separates
  // it from the next.
  const auto row = [&](const std::function<QString(int)>& cell, bool bold) {
    pages.SetFont(8, bold);
    const double rh = QFontMetricsF(pages.P().font()).height() + 2;
    pages.Need(rh);
    double x = 0;
    for (int c : columns) {
      // A column of width 100 out of a total of 400 takes a quarter of the page width.
      const double cw = pages.Width() * ClipColumns()[static_cast<std::size_t>(c)].width / total;
      pages.P().setPen(Qt::black);
      pages.P().drawText(QRectF(x + 1, pages.Y(), cw - 2, rh), Qt::AlignLeft | Qt::AlignVCenter,
                         cell(c));
      x += cw;
    }
    pages.P().setPen(QColor(0xDD, 0xDD, 0xDD));
    pages.P().drawLine(QPointF(0, pages.Y() + rh), QPointF(pages.Width(), pages.Y() + rh));
    pages.Y() += rh;
  };
  // The header row holds the bold column captions.
  row([](int c) { return FromUtf8(ClipColumns()[static_cast<std::size_t>(c)].caption); }, true);
  for (const TAItem& item : data.clips)
    row([&](int c) { return FromUtf8(ClipCellText(item, static_cast<ClipColumn>(c))); }, false);
}

}  // namespace wq
