#include "text/qt_text_renderer.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

namespace wq {

QtTextRenderer::QtTextRenderer() : m_font(QStringLiteral("DejaVu Sans")) {
  m_font.setPixelSize(13);
  // The semi-condensed face keeps a title within its 7-pixel-a-character
  // estimate, so the right-aligned title line is not cut at the edge.
  m_font.setStretch(QFont::SemiCondensed);
  const QFontMetrics metrics(m_font);
  m_ascent = metrics.ascent();
  m_line_height = metrics.height();
}

void QtTextRenderer::DrawText(std::uint8_t* pixels, int width, int height, int stride, int x, int y,
                              std::string_view utf8) {
  if (pixels == nullptr || width <= 0 || height <= 0 || stride < width * 4 || utf8.empty()) return;
  QImage image(pixels, width, height, stride, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.setFont(m_font);
  painter.setPen(Qt::black);
  painter.setBackground(Qt::white);
  painter.setBackgroundMode(Qt::OpaqueMode);
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  painter.drawText(QPoint(x, y + m_ascent), text);
  painter.end();
  // QPainter fills the fourth byte of what it touches with 255; the rest of
  // the picture carries 0 there, as the decoder leaves it. Saved 32-bit
  // pictures and video frames keep it 0 throughout, or some readers take the
  // byte for transparency.
  const QRect box = QRect(x, y, QFontMetrics(m_font).horizontalAdvance(text) + 2, m_line_height + 2)
                        .adjusted(-1, -1, 0, 0)
                        .intersected(QRect(0, 0, width, height));
  for (int row = box.top(); row <= box.bottom(); ++row) {
    std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(row) * stride +
                      static_cast<std::ptrdiff_t>(box.left()) * 4;
    for (int col = 0; col < box.width(); ++col) p[col * 4 + 3] = 0;
  }
}

}  // namespace wq
