#pragma once
// The program's command line: the name of the batch AVI export and the
// options that only print (--help, --version).

#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace wq {

/// The AVI file of "/a": the recording's path with every ".wq", whatever its
/// case ("REC.WQ" as cards name them), made ".avi"; a path without ".wq"
/// gets ".avi" appended, so the AVI never names the recording itself.
QString BatchAviName(const QString& recording);

/// "--help" or "--version" as the first argument: the text is printed to
/// `out` and the exit code (0) returned; nothing for any other command line.
std::optional<int> AnswerInfoOption(const QStringList& args, std::FILE* out);

}  // namespace wq
