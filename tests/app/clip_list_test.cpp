// The clip list "Лист клипов" and the searches of the main window, driven as
// a user drives them: "Поиск" with the filter dialog answered, the rows
// against the core's own row texts, header sorting, double click, "Выбрать
// все", "Просмотреть", Stop during a pass and "Последний клип".
#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <set>

#include "app/clips/clip_list.h"
#include "app/clips/filter_dialog.h"
#include "app_fixture.h"
#include "core/clips/clip_rows.h"
#include "core/clips/search_pass.h"
#include "core/recording/layout.h"
#include "core/sample/sample_generator.h"
#include "fake_host.h"
#include "recording_builder.h"

namespace wq::test {
namespace {

using QuietHost = StubHost;

/// Answers the filter dialog once it is open: `adjust` sets its controls,
/// then "Заполнить лист" is clicked (or the dialog is closed by its close
/// box). The dialog is looked for until it shows, as the search lets pending
/// messages run before it opens it.
class FilterAnswer {
 public:
  FilterAnswer(std::function<void(TTimeFrm&)> adjust, bool fill = true)
      : m_adjust(std::move(adjust)), m_fill(fill) {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<TTimeFrm*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible()) return;
      m_timer.stop();
      ++shown;
      if (m_adjust) m_adjust(*dialog);
      if (m_fill) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnFillList")),
                          Qt::LeftButton);
      } else {
        dialog->close();
      }
    });
    m_timer.start();
  }
  int shown = 0;

 private:
  std::function<void(TTimeFrm&)> m_adjust;
  bool m_fill;
  QTimer m_timer;
};

void SetStep(TTimeFrm& dialog, int step) {
  dialog.findChild<QSpinBox*>(QStringLiteral("seStepValue"))->setValue(step);
}

std::vector<std::uint8_t> Sample(const SampleOptions& options, SampleSummary* summary = nullptr) {
  MemorySampleSink sink;
  const SampleSummary s = GenerateSample(options, sink);
  if (summary != nullptr) *summary = s;
  return sink.Bytes();
}

// Two monochrome cameras for four seconds: 40 records with a GPS route whose
// speed and odometer change.
SampleOptions TwoCameras() {
  SampleOptions options;
  options.cameras = 2;
  options.colour = false;
  options.seconds = 4;
  options.fps = 5;
  return options;
}

class ClipListTest : public AppTest {
 protected:
  TListForm& OpenWithList(const std::vector<std::uint8_t>& bytes) {
    TForm1& form = MakeForm();
    EXPECT_TRUE(form.OpenRecording(WriteFile(QStringLiteral("clips.wq"), bytes), false));
    return *form.CreateClipList();
  }

  /// The text the list shows in `row`, `column`.
  static QString Cell(TListForm& list, int row, ClipColumn column) {
    const QAbstractItemModel* model = list.View()->model();
    return model->data(model->index(row, static_cast<int>(column))).toString();
  }

  static void ClickHeader(TListForm& list, ClipColumn column) {
    QHeaderView* header = list.View()->horizontalHeader();
    const int c = static_cast<int>(column);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2,
                             header->height() / 2));
  }

  static std::vector<int> SelectedRows(TListForm& list) {
    std::vector<int> rows;
    for (const QModelIndex& index : list.View()->selectionModel()->selectedRows())
      rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
  }
};

TEST_F(ClipListTest, SearchShowsTheRowsTheCoreFinds) {
  const auto bytes = Sample(TwoCameras());
  TListForm& list = OpenWithList(bytes);
  FilterAnswer answer([](TTimeFrm& dialog) { SetStep(dialog, 3); });
  QTest::mouseClick(Find<QToolButton>("bbFind"), Qt::LeftButton);
  ASSERT_EQ(answer.shown, 1);

  // The same pass by the core over its own copy of the recording.
  RecordingSource source;
  source.Open(WriteFile(QStringLiteral("copy.wq"), bytes).toStdString(), false);
  QuietHost host;
  PlaybackEngine engine(source, host);
  engine.OnSourceOpened();
  SearchSettings settings;
  settings.FillBySpeedCamera = true;
  settings.Step = 3;
  ClipIndex expected;
  SearchPass(engine, host, settings, expected);

  ASSERT_GT(expected.size(), 5u);
  EXPECT_TRUE(list.isVisible());
  ASSERT_EQ(list.View()->model()->rowCount(), static_cast<int>(expected.size()));
  for (int row = 0; row < static_cast<int>(expected.size()); ++row) {
    for (int c = 0; c < kClipColumnCount; ++c) {
      const auto column = static_cast<ClipColumn>(c);
      EXPECT_EQ(Cell(list, row, column).toStdString(), LVData(expected, row, column))
          << row << "," << c;
    }
  }
  // Every clip is three records long; the first row is current and selected.
  EXPECT_EQ(Cell(list, 0, ClipColumn::Length), QStringLiteral("3"));
  EXPECT_EQ(list.View()->currentIndex().row(), 0);
  EXPECT_EQ(SelectedRows(list), std::vector<int>{0});
  // The main bar went along with the pass to the end of the recording.
  EXPECT_GE(m_form->Engine().Bar().position, m_form->Engine().Bar().maximum - 6);
  EXPECT_FALSE(m_form->Engine().Busy());
}

TEST_F(ClipListTest, CounterColumnsFollowTheCounterView) {
  TListForm& list = OpenWithList(Sample(TwoCameras()));
  auto* counter_view = m_form->findChild<QAction*>(QStringLiteral("NCount"));
  ASSERT_NE(counter_view, nullptr);
  for (const bool on : {false, true, false}) {
    counter_view->setChecked(on);
    list.hide();
    list.show();
    for (int c = 0; c < kClipColumnCount; ++c) {
      const auto column = static_cast<ClipColumn>(c);
      // The column's own width at least: a column widens where its caption or
      // texts need more in the list's font.
      const int width = IsCounterColumn(column) ? (on ? 60 : 0) : ClipColumnOf(column).width;
      const int shown = list.View()->isColumnHidden(c) ? 0 : list.View()->columnWidth(c);
      if (width == 0) {
        EXPECT_EQ(shown, 0) << "column " << c << " counter view " << on;
      } else {
        EXPECT_GE(shown, width) << "column " << c << " counter view " << on;
      }
    }
  }
  EXPECT_EQ(list.windowTitle(), QStringLiteral("Лист клипов"));
  const QAbstractItemModel* model = list.View()->model();
  for (int c = 0; c < kClipColumnCount; ++c) {
    EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString().toStdString(),
              ClipColumns()[c].caption);
  }
}

TEST_F(ClipListTest, PlacementAndColumnWidthsSurviveARestart) {
  TListForm& list = OpenWithList(Sample(TwoCameras()));
  EXPECT_EQ(list.size(), TListForm::kInitialSize.boundedTo(
                             QGuiApplication::primaryScreen()->availableGeometry().size()));
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  list.resize(700, 400);
  list.View()->setColumnWidth(static_cast<int>(ClipColumn::Km), 77);
  const int date_width = list.View()->columnWidth(static_cast<int>(ClipColumn::DateTime));
  DestroyForm();

  MakeForm();
  TListForm* again = m_form->CreateClipList();
  EXPECT_EQ(again->size(), QSize(700, 400));
  EXPECT_EQ(again->View()->columnWidth(static_cast<int>(ClipColumn::Km)), 77);
  EXPECT_EQ(again->View()->columnWidth(static_cast<int>(ClipColumn::DateTime)), date_width);
}

TEST_F(ClipListTest, HeaderClicksSortWithOneSharedDirection) {
  TListForm& list = OpenWithList(Sample(TwoCameras()));
  FilterAnswer answer([](TTimeFrm& dialog) { SetStep(dialog, 1); });
  m_form->N17Click();
  const ClipIndex& clips = m_form->Clips();
  ASSERT_EQ(clips.size(), 40u);

  // First click: ascending, so camera 1 comes first.
  ClickHeader(list, ClipColumn::Channel);
  EXPECT_TRUE(Cell(list, 0, ClipColumn::Channel).startsWith(QLatin1Char('1')));
  EXPECT_TRUE(Cell(list, 39, ClipColumn::Channel).startsWith(QLatin1Char('2')));
  // Second click, on another column: the direction is shared and inverts.
  ClickHeader(list, ClipColumn::DateTime);
  for (std::size_t i = 1; i < clips.size(); ++i)
    EXPECT_GE(clips[i - 1].DateTime, clips[i].DateTime) << i;
  EXPECT_EQ(Cell(list, 0, ClipColumn::DateTime).toStdString(),
            ClipCellText(clips[0], ClipColumn::DateTime));
  // Third: ascending by distance.
  ClickHeader(list, ClipColumn::Km);
  for (std::size_t i = 1; i < clips.size(); ++i)
    EXPECT_LE(clips[i - 1].Distance10, clips[i].Distance10) << i;
  EXPECT_LT(clips.front().Distance10, clips.back().Distance10);
  EXPECT_EQ(Cell(list, 39, ClipColumn::Km).toStdString(),
            ClipCellText(clips.back(), ClipColumn::Km));
}

TEST_F(ClipListTest, SelectionFollowsTheClipsThroughASort) {
  TListForm& list = OpenWithList(Sample(TwoCameras()));
  FilterAnswer answer([](TTimeFrm& dialog) { SetStep(dialog, 1); });
  m_form->N17Click();
  const ClipIndex& clips = m_form->Clips();
  ASSERT_EQ(clips.size(), 40u);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

  // The user picks rows 1, 4 and 6 (cameras 2, 1, 1) with Ctrl held, the
  // last click on row 6.
  for (const int row : {1, 4, 6}) {
    const QPoint at = list.View()->visualRect(list.View()->model()->index(row, 0)).center();
    QTest::mouseClick(list.View()->viewport(), Qt::LeftButton,
                      row == 1 ? Qt::NoModifier : Qt::ControlModifier, at);
  }
  ASSERT_EQ(SelectedRows(list), std::vector<int>({1, 4, 6}));
  const auto positions = [&](const std::vector<int>& rows) {
    std::set<std::int64_t> chosen;
    for (const int row : rows) chosen.insert(clips[static_cast<std::size_t>(row)].Position);
    return chosen;
  };
  const std::set<std::int64_t> chosen = positions({1, 4, 6});
  const std::int64_t focused = clips[6].Position;

  for (const ClipColumn column : {ClipColumn::Channel, ClipColumn::DateTime, ClipColumn::Km}) {
    ClickHeader(list, column);
    const std::vector<int> rows = SelectedRows(list);
    EXPECT_EQ(rows.size(), 3u) << static_cast<int>(column);
    EXPECT_EQ(positions(rows), chosen) << static_cast<int>(column);
    EXPECT_EQ(clips[static_cast<std::size_t>(list.View()->currentIndex().row())].Position, focused);
    EXPECT_EQ(clips[static_cast<std::size_t>(list.CurrentRow())].Position, focused);
    // Camera 1 first: its third and fourth clips, then camera 2's first.
    if (column == ClipColumn::Channel) {
      EXPECT_EQ(rows, std::vector<int>({2, 3, 20}));
    }
  }
}

TEST_F(ClipListTest, DoubleClickGoesToTheClip) {
  TListForm& list = OpenWithList(Sample(TwoCameras()));
  FilterAnswer answer([](TTimeFrm& dialog) { SetStep(dialog, 4); });
  m_form->N17Click();
  const ClipIndex& clips = m_form->Clips();
  ASSERT_GE(clips.size(), 6u);
  QSignalSpy seek_reset(m_form.get(), &TForm1::PanelSeekReset);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

  const QModelIndex row5 = list.View()->model()->index(5, 0);
  const QPoint at = list.View()->visualRect(row5).center();
  // A double click comes after the click of its first press.
  QTest::mouseClick(list.View()->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list.View()->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(list.CurrentRow(), 5);
  EXPECT_EQ(list.View()->currentIndex().row(), 5);
  const std::int64_t unit = clips[5].Position / kPackedUnitSize;
  // The clip's frame is shown and the main bar stands behind its two Units.
  EXPECT_EQ(m_form->Engine().Bar().position, unit + 2);
  EXPECT_EQ(m_form->Engine().PictureHeader().ExtractDateTime(), clips[5].DateTime);
  EXPECT_EQ(m_form->Engine().PictureHeader().Speed(), clips[5].SpeedValue);
  EXPECT_EQ(seek_reset.count(), 1);
}

TEST_F(ClipListTest, CtrlAAndSelectAllSelectEveryRow) {
  for (const bool by_key : {true, false}) {
    SCOPED_TRACE(by_key ? "Ctrl+A" : "Выбрать все");
    TListForm& list = OpenWithList(Sample(TwoCameras()));
    FilterAnswer answer([](TTimeFrm& dialog) { SetStep(dialog, 5); });
    m_form->N17Click();
    ASSERT_EQ(SelectedRows(list).size(), 1u);
    if (by_key) {
      QTest::keyClick(list.View(), Qt::Key_A, Qt::ControlModifier);
    } else {
      list.findChild<QAction*>(QStringLiteral("SelectAll1"))->trigger();
    }
    EXPECT_EQ(SelectedRows(list).size(), m_form->Clips().size());
    DestroyForm();
  }
}

TEST_F(ClipListTest, MenuAndToolbarOfferTheExportsAndThePlayBack) {
  TListForm& list = OpenWithList(Sample(TwoCameras()));
  const auto texts = [](const QList<QAction*>& actions) {
    QStringList list;
    for (const QAction* item : actions) {
      if (!item->isSeparator()) list << item->text();
    }
    return list;
  };
  const QStringList exports{QStringLiteral("Сохранить  *.AVI"), QStringLiteral("Сохранить *.WQ"),
                            QStringLiteral("Сохранить *.GPX"), QStringLiteral("Экспорт в *.xml")};
  EXPECT_EQ(texts(list.Menu()->actions()), exports + QStringList{QStringLiteral("Просмотреть")});
  EXPECT_EQ(texts(list.findChild<QToolBar*>(QStringLiteral("ToolBar1"))->actions()),
            QStringList({QStringLiteral("Выбрать все"), QStringLiteral("Просмотреть")}) + exports);
}

TEST_F(ClipListTest, PlaysTheSelectedClipsInTurnUntilRunIsCleared) {
  TListForm& list = OpenWithList(Sample(TwoCameras()));
  FilterAnswer answer([](TTimeFrm& dialog) { SetStep(dialog, 3); });
  m_form->N17Click();
  const ClipIndex& clips = m_form->Clips();
  ASSERT_GE(clips.size(), 4u);
  m_form->SetRate(99);  // ticks every 10 ms
  // Rows 1 and 3 selected; 0 and 2 are passed over.
  QItemSelectionModel* selection = list.View()->selectionModel();
  selection->clearSelection();
  for (int row : {1, 3}) {
    selection->select(list.View()->model()->index(row, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // Which row is focused whenever a frame is shown, and where the bar stands.
  std::vector<std::pair<int, std::int32_t>> shown;
  QObject::connect(m_form.get(), &TForm1::StatusLinesChanged, [&] {
    shown.emplace_back(list.View()->currentIndex().row(), m_form->Engine().Bar().position);
  });
  list.findChild<QAction*>(QStringLiteral("N1"))->trigger();
  EXPECT_EQ(list.PlaybackTimer()->interval(), 10);
  ASSERT_TRUE(WaitUntil([&] { return shown.size() >= 12; }));
  m_form->Engine().StopCommand();
  EXPECT_FALSE(list.PlaybackTimer()->isActive());
  const std::size_t after_stop = shown.size();

  // Three frames of clip 1, three of clip 3, then clip 1 again: each clip
  // starts at its own position, one record (two Units) after another; a
  // frame is presented once its header Unit is read.
  for (std::size_t i = 0; i < 12; ++i) {
    const std::size_t clip = (i / 3) % 2 == 0 ? 1 : 3;
    EXPECT_EQ(shown[i].first, static_cast<int>(clip)) << i;
    const std::int64_t first_unit = clips[clip].Position / kPackedUnitSize;
    EXPECT_EQ(shown[i].second, first_unit + 2 * static_cast<std::int64_t>(i % 3) + 1) << i;
  }
  EXPECT_EQ(SelectedRows(list), (std::vector<int>{1, 3}));
  QTest::qWait(60);
  EXPECT_EQ(shown.size(), after_stop);
}

TEST_F(ClipListTest, PlayBackWaitsWhileALongCommandOwnsThePosition) {
  TListForm& list = OpenWithList(Sample(TwoCameras()));
  FilterAnswer answer([](TTimeFrm& dialog) { SetStep(dialog, 3); });
  m_form->N17Click();
  m_form->SetRate(99);
  int shown = 0;
  QObject::connect(m_form.get(), &TForm1::StatusLinesChanged, [&] { ++shown; });
  m_form->Engine().SetBusy(true);
  list.findChild<QAction*>(QStringLiteral("N1"))->trigger();
  QTest::qWait(80);
  EXPECT_EQ(shown, 0);
  m_form->Engine().SetBusy(false);
  EXPECT_TRUE(WaitUntil([&] { return shown >= 2; }));
  m_form->Engine().Stop();
}

TEST_F(ClipListTest, StatusReportsFramesWithADayTheirMonthLacks) {
  auto bytes = BuildRecording({{0}, {1}, {0}, {1}, {0}});
  // The third record claims 31 April; the date bytes lie outside the CRC.
  FrameHeader header = MakeHeader(0, 5, 3);
  header.SetDateTime(DateTime{2012, 4, 31, 10, 0, 0});
  header.SealCrc();
  PutHeader(bytes, 2 * RecordBytes(false, false), header);
  OpenWithList(bytes);
  FilterAnswer answer([](TTimeFrm& dialog) { SetStep(dialog, 1); });
  const SearchOutcome outcome = m_form->N17Click();
  EXPECT_EQ(outcome.undated, 1);
  EXPECT_EQ(m_form->Clips().size(), 4u);
  EXPECT_TRUE(m_form->StatusText().contains(QStringLiteral("несуществующей датой: 1")))
      << m_form->StatusText().toStdString();
}

TEST_F(ClipListTest, StopEndsThePassAndShowsWhatWasFound) {
  TListForm& list = OpenWithList(Sample(TwoCameras()));
  FilterAnswer answer([this](TTimeFrm& dialog) {
    SetStep(dialog, 1);
    // Stop comes in while the pass reads.
    QTimer::singleShot(0, m_form.get(), [this] {
      m_form->findChild<QAction*>(QStringLiteral("StopPlay"))->trigger();
    });
  });
  const SearchOutcome outcome = m_form->N17Click();
  EXPECT_TRUE(outcome.ran);
  EXPECT_TRUE(outcome.stopped);
  ASSERT_GE(m_form->Clips().size(), 1u);
  EXPECT_LT(m_form->Clips().size(), 40u);
  EXPECT_TRUE(list.isVisible());
  EXPECT_EQ(list.View()->model()->rowCount(), static_cast<int>(m_form->Clips().size()));
  EXPECT_FALSE(m_form->Engine().Busy());
}

TEST_F(ClipListTest, ClosingTheFilterEmptiesTheListWithoutAPass) {
  TListForm& list = OpenWithList(Sample(TwoCameras()));
  {
    FilterAnswer answer([](TTimeFrm& dialog) { SetStep(dialog, 10); });
    m_form->N17Click();
  }
  const int rows = list.View()->model()->rowCount();
  ASSERT_GT(rows, 0);
  FilterAnswer closed(nullptr, false);
  const SearchOutcome outcome = m_form->N17Click();
  EXPECT_EQ(closed.shown, 1);
  EXPECT_FALSE(outcome.ran);
  EXPECT_TRUE(m_form->Clips().empty());
  // The window is left as it was; its rows have no entry and paint blank.
  EXPECT_EQ(list.View()->model()->rowCount(), rows);
  EXPECT_EQ(Cell(list, 0, ClipColumn::DateTime), QString());
}

TEST_F(ClipListTest, SearchButtonDoesNothingWithoutARecording) {
  MakeForm();
  TListForm* list = m_form->CreateClipList();
  FilterAnswer answer(nullptr, false);
  QTest::mouseClick(Find<QToolButton>("bbFind"), Qt::LeftButton);
  QTest::qWait(30);
  EXPECT_EQ(answer.shown, 0);
  EXPECT_FALSE(list->isVisible());
}

TEST_F(ClipListTest, LastClipFindsTheNewestFrameOfAWrappedCard) {
  SampleOptions options;
  options.cameras = 1;
  options.colour = false;
  options.card_size = std::int64_t{2048} * kPackedUnitSize;  // two Units a sample
  options.wrap = true;
  SampleSummary summary;
  const auto bytes = Sample(options, &summary);
  OpenWithList(bytes);
  const std::int32_t units = m_form->Engine().Bar().maximum;
  ASSERT_EQ(units, 2048);
  ASSERT_GT(summary.newest_unit, units / 4);
  ASSERT_LT(summary.newest_unit, units * 3 / 4);

  m_form->findChild<QAction*>(QStringLiteral("LastClip1"))->trigger();
  // To the sampling resolution, and the bar stands behind the record shown.
  const std::int32_t found_unit = m_form->Engine().Bar().position - 2;
  EXPECT_LE(found_unit, summary.newest_unit);
  EXPECT_LE(summary.newest_unit - found_unit, units / kLastClipSamples + 2);
  EXPECT_GE(m_form->Engine().PictureHeader().FrameCounter(), summary.last_counter - 2);
  EXPECT_FALSE(m_form->Engine().Busy());
}

}  // namespace
}  // namespace wq::test
