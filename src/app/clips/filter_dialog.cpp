#include "app/clips/filter_dialog.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "app/common/error_text.h"
#include "app/common/named_widgets.h"
#include "app/common/prompts.h"
#include "app/common/window_placement.h"
#include "core/recording/source.h"

namespace wq {

namespace {

// The date fields show the empty date of the date-time scale as the empty
// mask, so a field can hold "no date" as the core's state does.
const QDate kEmptyQDate(kEmptyDate.year, kEmptyDate.month, kEmptyDate.day);

// Hours and minutes, the first hour digit optional.
constexpr const char* kTimeMask = "09:99;_";
constexpr int kMaxTypedStepDigits = 4;

/// The step field: the arrows go up to 100000, typing stops at 4 digits.
class StepSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;

 protected:
  QValidator::State validate(QString& input, int& pos) const override {
    if (input.trimmed().size() > kMaxTypedStepDigits) return QValidator::Invalid;
    return QSpinBox::validate(input, pos);
  }
};

QDateEdit* DateField(QWidget* parent, const char* name) {
  auto* field = new QDateEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  field->setMinimumDate(kEmptyQDate);
  field->setSpecialValueText(
      QString::fromLatin1(kEmptyDateText.data(), static_cast<qsizetype>(kEmptyDateText.size())));
  field->setCalendarPopup(true);
  field->calendarWidget()->setWindowTitle(QStringLiteral("Выбор даты"));
  return field;
}

QLineEdit* TimeField(QWidget* parent, const char* name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setInputMask(QString::fromLatin1(kTimeMask));
  field->setMaxLength(5);
  field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 12);
  return field;
}

QSpinBox* SpeedField(QWidget* parent, const char* name) {
  auto* field = new QSpinBox(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setRange(0, 255);
  return field;
}

// A bounds group of the filter: "any" across the first row, then "from" and
// "to", each beside its field.
void LayOutBounds(QGroupBox* group, QCheckBox* any, QCheckBox* from, QWidget* from_field,
                  QCheckBox* to, QWidget* to_field) {
  auto* grid = new QGridLayout(group);
  grid->addWidget(any, 0, 0, 1, 2);
  grid->addWidget(from, 1, 0);
  grid->addWidget(from_field, 1, 1);
  grid->addWidget(to, 2, 0);
  grid->addWidget(to_field, 2, 1);
}

std::string DateText(const QDateEdit* field) {
  const QDate date = field->date();
  if (date == kEmptyQDate) return std::string(kEmptyDateText);
  return DateFieldText(DateTime{date.year(), date.month(), date.day(), 0, 0, 0});
}

void ShowDate(QDateEdit* field, const std::string& text) {
  const DateTime date = ReadDateField(text);
  field->setDate(QDate(date.year, date.month, date.day));
}

// The masked field's text with the optional hour digit left out shown as a
// blank, the way the core reads it.
std::string TimeText(const QLineEdit* field) {
  QString text = field->displayText();
  if (text.startsWith(QLatin1Char('_'))) text[0] = QLatin1Char(' ');
  return text.toStdString();
}

DateTime Today() {
  const QDate date = QDate::currentDate();
  return DateTime{date.year(), date.month(), date.day(), 0, 0, 0};
}

// Places sampled for the proposed dates, the first and the last included.
constexpr int kDateSamples = 64;
// Of three consecutive Units one starts a frame record (records are two or
// three Units long and follow one another).
constexpr int kUnitsPerDateSample = 3;

}  // namespace

std::optional<RecordingDates> SampleRecordingDates(RecordingSource& source) {
  const std::int64_t units = source.IsOpen() ? source.SizeInUnits() : 0;
  if (units <= 0) return std::nullopt;
  const std::int64_t saved = source.Position();
  const std::int64_t last_start = std::max<std::int64_t>(units - kUnitsPerDateSample, 0);
  std::optional<RecordingDates> dates;
  for (int sample = 0; sample < kDateSamples; ++sample) {
    const std::int64_t start = last_start * sample / (kDateSamples - 1);
    for (std::int64_t unit = start; unit < std::min(start + kUnitsPerDateSample, units); ++unit) {
      source.SetPosition(unit * source.UnitSize());
      source.UnitBuffer()[0] = 0;
      source.ReadUnit();
      if (!source.CheckHeader()) continue;
      const DateTime raw = source.Header().RawDateTime();
      // A day its month lacks is no date to propose.
      if (!DateTime::IsValidDate(raw.year, raw.month, raw.day)) continue;
      const DateTime day{raw.year, raw.month, raw.day, 0, 0, 0};
      if (!dates) {
        dates = RecordingDates{day, day};
      } else {
        dates->first = std::min(dates->first, day);
        dates->last = std::max(dates->last, day);
      }
      break;
    }
  }
  source.SetPosition(saved);
  return dates;
}

TTimeFrm::TTimeFrm(IniFile& ini, Prompts& prompts, bool recording_open, SearchSettings& settings,
                   QWidget* parent, std::optional<RecordingDates> dates)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_ini(ini),
      m_prompts(prompts),
      m_settings(settings),
      m_dates(dates),
      m_binder(ini) {
  setObjectName(QStringLiteral("TTimeFrm"));
  setWindowTitle(QStringLiteral("Фильтр"));
  setModal(true);
  BuildControls();
  // Closing by the close box must leave no mode.
  m_settings.FillBySpeedCamera = false;
  m_settings.FillByDateTime = false;
  btnFillList->setEnabled(recording_open);
  btnApplySearch->setEnabled(recording_open);
  RestoreStore();
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  RestoreScreenPlacement();
}

void TTimeFrm::RestoreScreenPlacement() {
  WindowPlacement placement;
  if (!placement.ReadPosition(m_ini, kSection)) return;  // first shown centred over the main window
  // The fixed size is known once the layout has run. The frame is not known
  // before the dialog is shown: the main window's stands for it, so that the
  // bottom row with "Заполнить лист" stays on the screen too.
  ensurePolished();
  layout()->activate();
  const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  QSize frame(0, 0);
  if (owner != nullptr && owner->isVisible()) frame = owner->frameGeometry().size() - owner->size();
  move(FitPosition(placement.left, placement.top, size() + frame,
                   AvailableArea(owner != nullptr ? owner : this)));
}

void TTimeFrm::BuildControls() {
  auto* date_group = new QGroupBox(QStringLiteral("Дата"), this);
  date_group->setObjectName(QStringLiteral("gbDate"));
  cbDateAny = NamedCheckBox(date_group, "cbDateAny", "Любая");
  cbDateFrom = NamedCheckBox(date_group, "cbDateFrom", "От");
  DateEditFrom = DateField(date_group, "DateEditFrom");
  cbDateTo = NamedCheckBox(date_group, "cbDateTo", "До");
  DateEditTo = DateField(date_group, "DateEditTo");
  LayOutBounds(date_group, cbDateAny, cbDateFrom, DateEditFrom, cbDateTo, DateEditTo);

  auto* time_group = new QGroupBox(QStringLiteral("Время"), this);
  time_group->setObjectName(QStringLiteral("gbTime"));
  cbTimeAny = NamedCheckBox(time_group, "cbTimeAny", "Любое");
  cbTimeFrom = NamedCheckBox(time_group, "cbTimeFrom", "От");
  mEditTimeFrom = TimeField(time_group, "mEditTimeFrom");
  cbTimeTo = NamedCheckBox(time_group, "cbTimeTo", "До");
  mEditTimeTo = TimeField(time_group, "mEditTimeTo");
  LayOutBounds(time_group, cbTimeAny, cbTimeFrom, mEditTimeFrom, cbTimeTo, mEditTimeTo);

  auto* speed_group = new QGroupBox(QStringLiteral("Скорость"), this);
  speed_group->setObjectName(QStringLiteral("gbSpeed"));
  cbSpeedAny = NamedCheckBox(speed_group, "cbSpeedAny", "Любая");
  cbSpeedFrom = NamedCheckBox(speed_group, "cbSpeedFrom", "От");
  seSpeedFrom = SpeedField(speed_group, "seSpeedFrom");
  cbSpeedTo = NamedCheckBox(speed_group, "cbSpeedTo", "До");
  seSpeedTo = SpeedField(speed_group, "seSpeedTo");
  LayOutBounds(speed_group, cbSpeedAny, cbSpeedFrom, seSpeedFrom, cbSpeedTo, seSpeedTo);

  auto* camera_group = new QGroupBox(QStringLiteral("Камера"), this);
  camera_group->setObjectName(QStringLiteral("gbKam"));
  cbKamAny = NamedCheckBox(camera_group, "cbKamAny", "Любая");
  auto* camera_grid = new QGridLayout(camera_group);
  camera_grid->addWidget(cbKamAny, 0, 0, 1, 4);
  constexpr const char* kKamNames[4] = {"cbKam1", "cbKam2", "cbKam3", "cbKam4"};
  constexpr const char* kKamTexts[4] = {"1", "2", "3", "4"};
  for (int i = 0; i < 4; ++i) {
    cbKam[i] = NamedCheckBox(camera_group, kKamNames[i], kKamTexts[i]);
    camera_grid->addWidget(cbKam[i], 1, i);
  }

  auto* step_label = new QLabel(QStringLiteral("Шаг поиска:"), this);
  seStepValue = new StepSpinBox(this);
  seStepValue->setObjectName(QStringLiteral("seStepValue"));
  seStepValue->setRange(1, kMaxSearchStep);
  step_label->setBuddy(seStepValue);
  auto* frames_label = new QLabel(QStringLiteral("кадров"), this);
  btnFillList = new QPushButton(QStringLiteral("Заполнить лист"), this);
  btnFillList->setObjectName(QStringLiteral("btnFillList"));
  btnFillList->setDefault(true);
  // The bounds step of "Заполнить лист"; it has never been shown to the user.
  btnApplySearch = new QPushButton(QStringLiteral("Найти"), this);
  btnApplySearch->setObjectName(QStringLiteral("btnApplySearch"));
  btnApplySearch->setToolTip(QStringLiteral("Применить фильтры"));
  btnApplySearch->setVisible(false);

  auto* groups = new QGridLayout;
  groups->addWidget(date_group, 0, 0);
  groups->addWidget(time_group, 0, 1);
  groups->addWidget(speed_group, 1, 0);
  groups->addWidget(camera_group, 1, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(step_label);
  bottom->addWidget(seStepValue);
  bottom->addWidget(frames_label);
  bottom->addStretch(1);
  bottom->addWidget(btnApplySearch);
  bottom->addWidget(btnFillList);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(bottom);

  for (QCheckBox* any : {cbDateAny, cbTimeAny, cbSpeedAny, cbKamAny}) {
    connect(any, &QCheckBox::clicked, this, [this] { BoxClicked(FilterBox::Any); });
  }
  for (QCheckBox* other : {cbDateFrom, cbDateTo, cbTimeFrom, cbTimeTo, cbSpeedFrom, cbSpeedTo,
                           cbKam[0], cbKam[1], cbKam[2], cbKam[3]}) {
    connect(other, &QCheckBox::clicked, this, [this] { BoxClicked(FilterBox::Other); });
  }
  connect(btnFillList, &QPushButton::clicked, this, &TTimeFrm::FillListClick);
}

FilterDialogState TTimeFrm::State() const {
  FilterDialogState s;
  s.cbDateAny = cbDateAny->isChecked();
  s.cbDateFrom = cbDateFrom->isChecked();
  s.cbDateFromEnabled = cbDateFrom->isEnabled();
  s.DateEditFrom = DateText(DateEditFrom);
  s.DateEditFromEnabled = DateEditFrom->isEnabled();
  s.cbDateTo = cbDateTo->isChecked();
  s.cbDateToEnabled = cbDateTo->isEnabled();
  s.DateEditTo = DateText(DateEditTo);
  s.DateEditToEnabled = DateEditTo->isEnabled();
  s.cbTimeAny = cbTimeAny->isChecked();
  s.cbTimeFrom = cbTimeFrom->isChecked();
  s.cbTimeFromEnabled = cbTimeFrom->isEnabled();
  s.mEditTimeFrom = TimeText(mEditTimeFrom);
  s.mEditTimeFromEnabled = mEditTimeFrom->isEnabled();
  s.cbTimeTo = cbTimeTo->isChecked();
  s.cbTimeToEnabled = cbTimeTo->isEnabled();
  s.mEditTimeTo = TimeText(mEditTimeTo);
  s.mEditTimeToEnabled = mEditTimeTo->isEnabled();
  s.cbSpeedAny = cbSpeedAny->isChecked();
  s.cbSpeedFrom = cbSpeedFrom->isChecked();
  s.cbSpeedTo = cbSpeedTo->isChecked();
  s.SpeedControlsEnabled = seSpeedFrom->isEnabled();
  s.seSpeedFrom = seSpeedFrom->value();
  s.seSpeedTo = seSpeedTo->value();
  s.cbKamAny = cbKamAny->isChecked();
  for (int i = 0; i < 4; ++i) s.cbKam[static_cast<std::size_t>(i)] = cbKam[i]->isChecked();
  s.KamBoxesEnabled = cbKam[0]->isEnabled();
  s.seStepValue = seStepValue->value();
  return s;
}

void TTimeFrm::ShowState(const FilterDialogState& s) {
  cbDateAny->setChecked(s.cbDateAny);
  cbDateFrom->setChecked(s.cbDateFrom);
  cbDateFrom->setEnabled(s.cbDateFromEnabled);
  ShowDate(DateEditFrom, s.DateEditFrom);
  DateEditFrom->setEnabled(s.DateEditFromEnabled);
  cbDateTo->setChecked(s.cbDateTo);
  cbDateTo->setEnabled(s.cbDateToEnabled);
  ShowDate(DateEditTo, s.DateEditTo);
  DateEditTo->setEnabled(s.DateEditToEnabled);
  cbTimeAny->setChecked(s.cbTimeAny);
  cbTimeFrom->setChecked(s.cbTimeFrom);
  cbTimeFrom->setEnabled(s.cbTimeFromEnabled);
  mEditTimeFrom->setText(QString::fromStdString(s.mEditTimeFrom));
  mEditTimeFrom->setEnabled(s.mEditTimeFromEnabled);
  cbTimeTo->setChecked(s.cbTimeTo);
  cbTimeTo->setEnabled(s.cbTimeToEnabled);
  mEditTimeTo->setText(QString::fromStdString(s.mEditTimeTo));
  mEditTimeTo->setEnabled(s.mEditTimeToEnabled);
  cbSpeedAny->setChecked(s.cbSpeedAny);
  cbSpeedFrom->setChecked(s.cbSpeedFrom);
  cbSpeedTo->setChecked(s.cbSpeedTo);
  seSpeedFrom->setValue(s.seSpeedFrom);
  seSpeedTo->setValue(s.seSpeedTo);
  for (QWidget* control :
       std::initializer_list<QWidget*>{cbSpeedFrom, cbSpeedTo, seSpeedFrom, seSpeedTo}) {
    control->setEnabled(s.SpeedControlsEnabled);
  }
  cbKamAny->setChecked(s.cbKamAny);
  for (int i = 0; i < 4; ++i) {
    cbKam[i]->setChecked(s.cbKam[static_cast<std::size_t>(i)]);
    cbKam[i]->setEnabled(s.KamBoxesEnabled);
  }
  seStepValue->setValue(s.seStepValue);
}

void TTimeFrm::BoxClicked(FilterBox kind) {
  FilterDialogState state = State();
  ApplyRules(state, kind);
  ShowState(state);
}

void TTimeFrm::ApplyRules(FilterDialogState& state, FilterBox kind) const {
  // The rules fill a date field that comes on empty with one date: the
  // recording's first day, which the "До" field then trades for its last.
  const bool to_was_empty = state.DateEditTo == kEmptyDateText;
  ApplyFilterRules(state, kind, m_dates ? m_dates->first : Today());
  if (m_dates && to_was_empty && state.DateEditTo != kEmptyDateText)
    state.DateEditTo = DateFieldText(m_dates->last);
}

void TTimeFrm::FillListClick() {
  try {
    FillList(State(), m_settings);
  } catch (const std::exception& error) {
    // A time that is none, or a step out of range: the settings are
    // untouched and keep no mode, so no pass runs.
    reject();
    ShowError(m_prompts, parentWidget(), error);
    return;
  }
  accept();
}

// ---- The store ------------------------------------------------------------------------

namespace {

// The store keeps part of FilterDialogState; a missing key gives the
// state's own default.
const FilterDialogState kDefaults;

struct StoredBool {
  const char* key;
  bool FilterDialogState::*member;
};

constexpr StoredBool kStoredBools[] = {
    {"cbDateAny.Checked", &FilterDialogState::cbDateAny},
    {"cbDateFrom.Checked", &FilterDialogState::cbDateFrom},
    {"cbDateTo.Checked", &FilterDialogState::cbDateTo},
    {"cbTimeAny.Checked", &FilterDialogState::cbTimeAny},
    {"cbTimeFrom.Checked", &FilterDialogState::cbTimeFrom},
    {"cbTimeTo.Checked", &FilterDialogState::cbTimeTo},
    {"DateEditFrom.Enabled", &FilterDialogState::DateEditFromEnabled},
    {"DateEditTo.Enabled", &FilterDialogState::DateEditToEnabled},
    {"mEditTimeFrom.Enabled", &FilterDialogState::mEditTimeFromEnabled},
    {"mEditTimeTo.Enabled", &FilterDialogState::mEditTimeToEnabled},
    {"cbSpeedAny.Checked", &FilterDialogState::cbSpeedAny},
    {"cbSpeedFrom.Checked", &FilterDialogState::cbSpeedFrom},
    {"cbSpeedTo.Checked", &FilterDialogState::cbSpeedTo},
    // Both keys keep the one enabled state of the four speed controls.
    {"seSpeedFrom.Enabled", &FilterDialogState::SpeedControlsEnabled},
    {"seSpeedTo.Enabled", &FilterDialogState::SpeedControlsEnabled},
    {"cbKamAny.Checked", &FilterDialogState::cbKamAny},
};

struct StoredText {
  const char* key;
  std::string FilterDialogState::*member;
};

constexpr StoredText kStoredTexts[] = {
    {"DateEditFrom.Text", &FilterDialogState::DateEditFrom},
    {"DateEditTo.Text", &FilterDialogState::DateEditTo},
    {"mEditTimeFrom.Text", &FilterDialogState::mEditTimeFrom},
    {"mEditTimeTo.Text", &FilterDialogState::mEditTimeTo},
};

struct StoredInt {
  const char* key;
  int FilterDialogState::*member;
  int min;
  int max;
};

constexpr StoredInt kStoredInts[] = {
    {"seStepValue.Value", &FilterDialogState::seStepValue, 1, kMaxSearchStep},
    {"seSpeedFrom.Value", &FilterDialogState::seSpeedFrom, 0, 255},
    {"seSpeedTo.Value", &FilterDialogState::seSpeedTo, 0, 255},
};

constexpr const char* kKamKeys[4] = {"cbKam1.Checked", "cbKam2.Checked", "cbKam3.Checked",
                                     "cbKam4.Checked"};

}  // namespace

void TTimeFrm::RestoreStore() {
  FilterDialogState& s = m_stored;
  for (const StoredBool& item : kStoredBools)
    m_binder.Bind(s.*item.member, BoolKey{kSection, item.key, kDefaults.*item.member});
  for (const StoredText& item : kStoredTexts)
    m_binder.Bind(s.*item.member, TextKey{kSection, item.key, kDefaults.*item.member});
  for (const StoredInt& item : kStoredInts) {
    m_binder.Bind(s.*item.member, IntKey{kSection, item.key, kDefaults.*item.member, item.min,
                                         item.max, OutOfRange::Clamp});
  }
  for (std::size_t i = 0; i < s.cbKam.size(); ++i)
    m_binder.Bind(s.cbKam[i], BoolKey{kSection, kKamKeys[i], kDefaults.cbKam[i]});
  // Restoring a box counts as its click: the enabling rules bring the
  // states the store does not keep (the "От"/"До" boxes, the camera boxes)
  // in line with the restored "any" boxes.
  FilterDialogState shown = s;
  ApplyRules(shown, FilterBox::Any);
  ShowState(shown);
}

void TTimeFrm::SaveStore() {
  m_stored = State();
  m_binder.Save();
}

void TTimeFrm::done(int result) {
  SaveStore();
  // The dialog's size is fixed: its position is all of its placement.
  PlacementOf(*this).WritePosition(m_ini, kSection);
  QDialog::done(result);
}

}  // namespace wq
