// The clip list's export entries: "Сохранить  *.AVI", "Сохранить *.WQ",
// "Сохранить *.GPX" and "Экспорт в *.xml" over the selected clips, in row
// order, `Step` frame records each.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include "app/clips/clip_list.h"
#include "app/clips/filter_dialog.h"
#include "app/export/avi_dialog.h"
#include "app_fixture.h"
#include "core/recording/layout.h"
#include "core/sample/sample_generator.h"

namespace wq::test {
namespace {

// The step entered into the filter dialog's "seStepValue"; each exported clip spans this many
// frame records, so two selected rows give 2 × 3 = 6 records.
constexpr int kStep = 3;

// Whole file contents, or an empty array when the file cannot be opened, so a missing output shows
// up as a failed comparison.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ExportClips : public AppTest {
 protected:
  // Two monochrome cameras for four seconds with a GPS route, searched with
  // step 3; rows 1 and 3 selected.
  TListForm& ListWithTwoSelected() {
    // Two cameras for 4 s at 5 fps gives the generator 20 frames to lay out, enough for the search
    // to list at least four clips at step 3.
    SampleOptions options;
    options.cameras = 2;
    options.colour = false;
    options.seconds = 4;
    options.fps = 5;
    MemorySampleSink sink;
    GenerateSample(options, sink);
    m_source_path = WriteFile(QStringLiteral("clips.wq"), sink.Bytes());
    TForm1& form = MakeForm();
    EXPECT_TRUE(form.OpenRecording(m_source_path, false));
    TListForm& list = *form.CreateClipList();
    // The search opens the filter dialog after letting messages run.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
      auto* dialog = qobject_cast<TTimeFrm*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      // Stopped before clicking so the dialog is answered once only, even if the timer fires again
      // while the list fills.
      answer.stop();
      dialog->findChild<QSpinBox*>(QStringLiteral("seStepValue"))->setValue(kStep);
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnFillList")),
                        Qt::LeftButton);
    });
    answer.start();
    form.N17Click();
    // At least four clips are needed so that row 3 exists.
    EXPECT_GE(form.Clips().size(), 4u);
    QItemSelectionModel* selection = list.View()->selectionModel();
    selection->clearSelection();
    // Rows are selected as 3 then 1, so the tests show that exports follow row order rather than
    // the order of selection.
    for (int row : {3, 1}) {
      selection->select(list.View()->model()->index(row, 0),
                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    return list;
  }

  // Set by ListWithTwoSelected; the tests read the source bytes through it.
  QString m_source_path;
};

TEST_F(ExportClips, WqHoldsTheSelectedClipsInRowOrder) {
  TListForm& list = ListWithTwoSelected();
  const QByteArray source = Bytes(m_source_path);
  // Chosen without an extension, so ".wq" is appended to the written name.
  m_prompts.file_to_save = m_dir.filePath(QStringLiteral("clips-cut"));
  list.SaveWqAction()->trigger();
  ASSERT_TRUE(m_prompts.errors.empty());
  EXPECT_EQ(m_prompts.save_filters.back(), QStringLiteral("WQ Files (*.wq)"));
  const QByteArray cut = Bytes(m_prompts.file_to_save + QStringLiteral(".wq"));
  // Size of one monochrome frame record in the source's packing, used to cut the output into
  // per-clip parts.
  const int record = RecordBytes(false, m_form->Source().Unpacked());
  ASSERT_EQ(cut.size(), 2 * kStep * record);
  // Row 1's records first, copied byte for byte, then row 3's.
  const ClipIndex& clips = m_form->Clips();
  // A clip's Position is its byte offset in the source, so each part must equal the source bytes
  // starting there.
  EXPECT_EQ(cut.left(kStep * record), source.mid(clips[1].Position, kStep * record));
  EXPECT_EQ(cut.mid(kStep * record), source.mid(clips[3].Position, kStep * record));
  EXPECT_EQ(Bytes(m_source_path), source);
}

TEST_F(ExportClips, GpxAndXmlOfTheSelectedRows) {
  TListForm& list = ListWithTwoSelected();
  m_prompts.file_to_save = m_dir.filePath(QStringLiteral("rows"));
  list.ExportXmlAction()->trigger();
  const QString xml = QString::fromUtf8(Bytes(m_dir.filePath(QStringLiteral("rows.xml"))));
  EXPECT_TRUE(xml.contains(QStringLiteral("ss:ExpandedRowCount=\"2\"")))
      << xml.left(2000).toStdString();
  EXPECT_EQ(xml.count(QStringLiteral("<Cell>")), 24);
  EXPECT_EQ(m_prompts.save_filters.back(), QStringLiteral("XML Files (*.xml)"));

  // file_to_save is still "rows", so the GPX lands in "rows.gpx" beside the XML.
  list.SaveGpxAction()->trigger();
  const QString gpx = QString::fromUtf8(Bytes(m_dir.filePath(QStringLiteral("rows.gpx"))));
  EXPECT_TRUE(gpx.startsWith(QStringLiteral("<?xml")));
  EXPECT_GE(gpx.count(QStringLiteral("<trkpt ")), 1);
  EXPECT_TRUE(gpx.endsWith(QStringLiteral("</gpx>\r\n")));
  EXPECT_TRUE(m_prompts.errors.empty());
}

TEST_F(ExportClips, AviWritesAFrameForEveryRecordRead) {
  TListForm& list = ListWithTwoSelected();
  // Posted before trigger so it runs once the modal AVI dialog's event loop starts; btView takes
  // file_to_save as the name, then btOk starts the export.
  QTimer::singleShot(0, [this] {
    auto* d = qobject_cast<TAviDlgForm*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->findChild<QCheckBox*>(QStringLiteral("cbCompression"))->setChecked(false);
    m_prompts.file_to_save = m_dir.filePath(QStringLiteral("clips-movie.avi"));
    d->findChild<QPushButton*>(QStringLiteral("btView"))->click();
    d->findChild<QPushButton*>(QStringLiteral("btOk"))->click();
  });
  list.SaveAviAction()->trigger();
  const QByteArray avi = Bytes(m_dir.filePath(QStringLiteral("clips-movie.avi")));
  ASSERT_TRUE(avi.startsWith("RIFF"));
  // Total frames of the main AVI header.
  const auto u32 = [&avi](int at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(avi[at]) |
                                      static_cast<std::uint8_t>(avi[at + 1]) << 8 |
                                      static_cast<std::uint8_t>(avi[at + 2]) << 16 |
                                      static_cast<std::uint8_t>(avi[at + 3]) << 24);
  };
  // Offset 48 is dwTotalFrames of the main AVI header: 12 bytes of RIFF header, 12 of the "hdrl"
  // LIST, 8 of the "avih" chunk header, then 16 bytes into the header; it must be 2 × 3 = 6.
  EXPECT_EQ(u32(48), 2u * kStep);
  EXPECT_TRUE(m_prompts.errors.empty());
}

}  // namespace
}  // namespace wq::test
