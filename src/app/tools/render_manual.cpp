// render_manual: turns the Markdown user manual into the PDF that "О программе"
// and "?" open, at build time, with Qt's own Markdown reader and PDF writer.
//
//   render_manual MANUAL.md OUT.pdf
//
// Pictures named in the manual are looked up beside it and scaled to the
// width of the page when they are wider. Exits with status 1 when the manual
// cannot be read or the PDF was not written.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <cstdio>

namespace {

int Fail(const QString& text) {
  std::fprintf(stderr, "render_manual: %s\n", text.toLocal8Bit().constData());
  return 1;
}

// Loads the pictures into the document (printing works on a copy that
// would look them up again, relative to the working folder) and keeps their
// own size unless they are wider than the text column.
bool LoadImages(QTextDocument& document, const QDir& folder, qreal column_width) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
      QTextImageFormat format = fragment.charFormat().toImageFormat();
      const QImage image(folder.filePath(format.name()));
      if (image.isNull()) {
        Fail(folder.filePath(format.name()) + QStringLiteral(": the picture cannot be read"));
        return false;
      }
      document.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
      if (image.width() <= column_width) continue;
      format.setWidth(column_width);
      format.setHeight(column_width * image.height() / image.width());
      QTextCursor cursor(&document);
      cursor.setPosition(fragment.position());
      cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      cursor.setCharFormat(format);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Rendering needs no screen; the build may run without one.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Picture sizes are counted at 96 per inch whatever the machine's screen.
  QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() != 3) return Fail(QStringLiteral("usage: render_manual MANUAL.md OUT.pdf"));

  QFile in(args.at(1));
  if (!in.open(QIODevice::ReadOnly))
    return Fail(args.at(1) + QStringLiteral(": ") + in.errorString());
  const QString markdown = QString::fromUtf8(in.readAll());

  QTextDocument document;
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(10);
  document.setDefaultFont(font);
  document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);

  // Printing adds a margin of 2 cm around the text and the page numbers
  // below it; the page's own margin stays small.
  const QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                         QPageLayout::Millimeter);
  constexpr qreal kPrintMarginMm = 20;
  const qreal column_mm = page.paintRect(QPageLayout::Millimeter).width() - 2 * kPrintMarginMm;
  if (!LoadImages(document, QFileInfo(args.at(1)).absoluteDir(), column_mm / 25.4 * 96)) return 1;

  const QString out_path = args.at(2);
  QFile::remove(out_path);
  {
    QPdfWriter writer(out_path);
    writer.setTitle(QStringLiteral("WQplay — руководство пользователя"));
    writer.setCreator(QStringLiteral("WQplay"));
    writer.setPageLayout(page);
    document.print(&writer);
  }
  if (QFileInfo(out_path).size() <= 0)
    return Fail(out_path + QStringLiteral(": the PDF was not written"));
  return 0;
}
