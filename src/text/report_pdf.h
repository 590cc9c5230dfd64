#pragma once
// The evidence report as a PDF drawn with Qt's PDF writer: the recording's
// facts, the SHA-256 digests with the byte ranges they cover, the speed
// timeline, the route, a strip of pictures per camera and the clips table.
// Used by wqtool and the program alike.

#include <QImage>
#include <QString>
#include <functional>

#include "core/report/report_data.h"

namespace wq {

/// The picture of one report picture (its titles drawn in); a null image
/// leaves its place empty.
using ReportPictureSource = std::function<QImage(const ReportPicture&)>;

/// Writes the report to `path`. std::runtime_error when the file cannot be
/// written.
void WriteReportPdf(const QString& path, const ReportData& data,
                    const ReportPictureSource& pictures);

}  // namespace wq
