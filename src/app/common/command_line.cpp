/*
 * Derives the batch AVI name from a recording path, and prints the help or version text for the
 * info options.
 */
#include "app/common/command_line.h"

namespace wq {

QString BatchAviName(const QString& recording) {
  const QString avi = QString(recording).replace(QStringLiteral(".wq"), QStringLiteral(".avi"),
                                                 Qt::CaseInsensitive);
  // replace works on a copy, so "card/REC.WQ" gives "card/REC.avi", while "clip.dat" is left
  // unchanged and becomes "clip.dat.avi".
  return avi == recording ? recording + QStringLiteral(".avi") : avi;
}

std::optional<int> AnswerInfoOption(const QStringList& args, std::FILE* out) {
  // Only the first argument is checked, so "--help" in any later place is not treated as an info
  // option.
  if (args.isEmpty()) return std::nullopt;
  const QString& first = args.constFirst();
  if (first == QStringLiteral("--version")) {
    std::fprintf(out, "wqplay %s\n", WQ_VERSION);
    return 0;
  }
  if (first == QStringLiteral("--help") || first == QStringLiteral("-h")) {
    const QString help = QStringLiteral(
        "Использование: wqplay [ЗАПИСЬ [/a | ФАЙЛ.avi | ФАЙЛ.mp4]]\n"
        "Проигрыватель записей видеорегистраторов WQ.\n\n"
        "  ЗАПИСЬ          файл записи (*.wq), открывается и сразу проигрывается\n"
        "  ЗАПИСЬ /a       сохраняет запись в AVI под тем же именем с расширением .avi\n"
        "                  и завершает программу (пакетный режим)\n"
        "  ЗАПИСЬ ФАЙЛ.avi то же, в названный файл AVI\n"
        "  ЗАПИСЬ ФАЙЛ.mp4 то же, в названный файл MP4 (H.264, титры — субтитрами)\n"
        "  --help          эта справка\n"
        "  --version       версия программы\n\n"
        "Без аргументов программа предлагает открыть съемный диск.\n"
        "В пакетном режиме окна сообщений не показываются: ошибки выводятся\n"
        "в поток ошибок, а код завершения отличен от нуля.\n");
    // The help is written as UTF-8 bytes whatever the locale is.
    std::fputs(help.toUtf8().constData(), out);
    return 0;
  }
  return std::nullopt;
}

}  // namespace wq
