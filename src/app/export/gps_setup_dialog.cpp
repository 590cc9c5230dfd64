/*
 * Builds the modal GPS track settings dialog, fills it from a TrackSetupState and reads it back as
 * one through State(). The three interval kinds form one button group whose ids are the kind
 * values, and each click on a kind re-enables only the value and unit controls that kind uses.
 * Edit ties it together: it loads the state from TrackSettings, runs the dialog, and on
 * "Сохранить" writes the edited state back through SaveTrackSetup.
 */
#include "app/export/gps_setup_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/common/named_widgets.h"

namespace wq {

namespace {

// A named spin box limited to [minimum, maximum]; later setValue calls clamp into that range, so a
// stored value outside it comes back from State() as the nearest bound.
QSpinBox* Spin(QWidget* parent, const char* name, int minimum, int maximum) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setRange(minimum, maximum);
  return spin;
}

// The items' order is the meaning of the index kept in the state (0 is the first unit), so
// reordering them changes what stored settings mean.
QComboBox* Units(QWidget* parent, const char* name, const QStringList& items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->addItems(items);
  return combo;
}

}  // namespace

TGPSsetup::TGPSsetup(const TrackSetupState& state, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TGPSsetup"));
  setWindowTitle(QStringLiteral("GPS setup"));
  setModal(true);

  auto* group = new QGroupBox(QStringLiteral("Интервал точек сохранения"), this);
  group->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1 = new QButtonGroup(this);
  // Index i is both the button's id in RadioGroup1 and the stored kind value (0 time, 1 distance,
  // 2 frames), so names, texts and the kind rules must stay in this order.
  const char* kind_names[3] = {"rbTime", "rbDist", "rbKadr"};
  const QString kind_texts[3] = {QStringLiteral("Время"), QStringLiteral("Дистанция"),
                                 QStringLiteral("Кол-во кадров  *  10")};
  for (int i = 0; i < 3; ++i) {
    m_kinds[i] = new QRadioButton(kind_texts[i], group);
    m_kinds[i]->setObjectName(QString::fromLatin1(kind_names[i]));
    RadioGroup1->addButton(m_kinds[i], i);
  }
  cbTimeInt = Units(group, "cbTimeInt",
                    {QStringLiteral("сек"), QStringLiteral("мин"), QStringLiteral("час")});
  seTimeValue =
      Spin(group, "seTimeValue", TrackSetupState::kTimeValueMin, TrackSetupState::kTimeValueMax);
  cbDistInt = Units(group, "cbDistInt", {QStringLiteral("м"), QStringLiteral("Kм")});
  seDistValue =
      Spin(group, "seDistValue", TrackSetupState::kDistValueMin, TrackSetupState::kDistValueMax);
  seKadrValue =
      Spin(group, "seKadrValue", TrackSetupState::kKadrValueMin, TrackSetupState::kKadrValueMax);
  // One row per kind: its radio button, value and unit; the frame count has no unit column.
  auto* grid = new QGridLayout(group);
  grid->addWidget(m_kinds[0], 0, 0);
  grid->addWidget(seTimeValue, 0, 1);
  grid->addWidget(cbTimeInt, 0, 2);
  grid->addWidget(m_kinds[1], 1, 0);
  grid->addWidget(seDistValue, 1, 1);
  grid->addWidget(cbDistInt, 1, 2);
  grid->addWidget(m_kinds[2], 2, 0);
  grid->addWidget(seKadrValue, 2, 1);

  cbKorr = NamedCheckBox(this, "cbKorr", QStringLiteral("Коррекция ошибок по координатам %"));
  seKorr = Spin(this, "seKorr", TrackSetupState::kKorrMin, TrackSetupState::kKorrMax);
  // The track's times are UTC: the frames' time less the hours the
  // recorder's clock runs ahead of it.
  auto* utc_label = new QLabel(QStringLiteral("Часы регистратора опережают UTC на"), this);
  seUtcOffset = new QDoubleSpinBox(this);
  seUtcOffset->setObjectName(QStringLiteral("seUtcOffset"));
  // With one decimal and the half-hour step the arrows move 3.0 → 3.5 → 4.0.
  seUtcOffset->setRange(kMinUtcOffset, kMaxUtcOffset);
  seUtcOffset->setSingleStep(kUtcOffsetStep);
  seUtcOffset->setDecimals(1);
  seUtcOffset->setSuffix(QStringLiteral(" ч"));
  utc_label->setBuddy(seUtcOffset);
  // A typed value goes onto the half-hour steps, as the settings keep it.
  connect(seUtcOffset, &QDoubleSpinBox::editingFinished, this,
          [this] { seUtcOffset->setValue(track_keys::kUtcOffset.Bound(seUtcOffset->value())); });
  cbView = NamedCheckBox(this, "cbView", QStringLiteral("Вывод изображения на экран"));
  CheckBox1 = NamedCheckBox(this, "CheckBox1", QStringLiteral("Показывать координаты "));
  CheckBox2 = NamedCheckBox(this, "CheckBox2", QStringLiteral("Показывать трек на карте G."));

  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("btCancel"));
  auto* save = new QPushButton(QStringLiteral("Сохранить"), this);
  save->setObjectName(QStringLiteral("btOk"));
  save->setDefault(true);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(save, &QPushButton::clicked, this, &QDialog::accept);

  auto* korr = new QHBoxLayout;
  korr->addWidget(cbKorr);
  korr->addWidget(seKorr);
  korr->addStretch();
  auto* utc = new QHBoxLayout;
  utc->addWidget(utc_label);
  utc->addWidget(seUtcOffset);
  utc->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(save);
  auto* column = new QVBoxLayout(this);
  column->addWidget(group);
  column->addLayout(korr);
  column->addLayout(utc);
  column->addWidget(cbView);
  column->addWidget(CheckBox1);
  column->addWidget(CheckBox2);
  column->addLayout(buttons);
  // A fixed frame: the dialog keeps the size its controls ask for.
  column->setSizeConstraint(QLayout::SetFixedSize);

  // A stored kind outside 0..2 (say 5 or -1) falls back to time, which also keeps the m_kinds
  // index in bounds.
  const int kind = state.RadioGroup1 >= 0 && state.RadioGroup1 < 3 ? state.RadioGroup1 : 0;
  m_kinds[kind]->setChecked(true);
  cbTimeInt->setCurrentIndex(state.cbTimeInt);
  // Values come from the state as stored; any outside the spin boxes' ranges are clamped here.
  seTimeValue->setValue(state.seTimeValue);
  cbDistInt->setCurrentIndex(state.cbDistInt);
  seDistValue->setValue(state.seDistValue);
  seKadrValue->setValue(state.seKadrValue);
  cbKorr->setChecked(state.cbKorr);
  seKorr->setValue(state.seKorr);
  seUtcOffset->setValue(state.seUtcOffset);
  cbView->setChecked(state.cbView);
  CheckBox1->setChecked(state.CheckBox1);
  CheckBox2->setChecked(state.CheckBox2);
  // idClicked fires only on user clicks, not on the setChecked above, so the explicit
  // UpdateEnabled call sets the initial enabled state.
  connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { UpdateEnabled(); });
  UpdateEnabled();
}

TrackSetupState TGPSsetup::State() const {
  TrackSetupState state;
  // checkedId() is -1 when no kind is checked; that is stored as the time kind so the value stays
  // in 0..2.
  state.RadioGroup1 = RadioGroup1->checkedId() < 0 ? 0 : RadioGroup1->checkedId();
  state.cbTimeInt = cbTimeInt->currentIndex();
  state.seTimeValue = seTimeValue->value();
  state.cbDistInt = cbDistInt->currentIndex();
  state.seDistValue = seDistValue->value();
  state.seKadrValue = seKadrValue->value();
  state.cbKorr = cbKorr->isChecked();
  state.seKorr = seKorr->value();
  // Holds the value after the editingFinished rounding, provided the user left the field before
  // saving.
  state.seUtcOffset = seUtcOffset->value();
  state.cbView = cbView->isChecked();
  state.CheckBox1 = CheckBox1->isChecked();
  state.CheckBox2 = CheckBox2->isChecked();
  return state;
}

// Works from the whole current state, so which controls a kind enables is decided only by
// TrackSetupState's rules, not here.
void TGPSsetup::UpdateEnabled() {
  const TrackSetupState state = State();
  cbTimeInt->setEnabled(state.TimeControlsEnabled());
  seTimeValue->setEnabled(state.TimeControlsEnabled());
  cbDistInt->setEnabled(state.DistControlsEnabled());
  seDistValue->setEnabled(state.DistControlsEnabled());
  seKadrValue->setEnabled(state.KadrControlsEnabled());
}

// The dialog lives on the stack for the one exec; "Отмена" or closing the window returns false
// before SaveTrackSetup, leaving `settings` untouched.
bool TGPSsetup::Edit(TrackSettings& settings, QWidget* parent) {
  TGPSsetup dialog(LoadTrackSetup(settings), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  SaveTrackSetup(dialog.State(), settings);
  return true;
}

}  // namespace wq
