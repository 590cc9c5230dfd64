/*
 * Builds the three modal dialogs of a video export: the main AVI/MP4 form, the AVI codec picker
 * and the MP4 quality picker. The main form is filled from an AviDialogValues and read back
 * through Values(). Between those calls it keeps the width and height in step through
 * m_proportion. It also checks the file name before accepting. Each codec dialog is shown through
 * its static Choose, which runs it modally on the stack and returns the selection, or nothing when
 * the user cancels.
 */
#include "app/export/avi_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/common/named_widgets.h"
#include "app/common/prompts.h"
#include "core/export/avi_codec.h"
#include "core/export/mp4_settings.h"

namespace wq {

namespace {

// Both size fields share the same range, the four-character limit and the width, so the width and
// height controls stay alike.
QSpinBox* SizeSpin(QWidget* parent, const char* name) {
  auto* spin = Named(new QSpinBox(parent), name);
  spin->setRange(kAviDialogMinSize, kAviDialogMaxSize);
  // At most four typed characters; the arrows still reach the whole range.
  if (QLineEdit* edit = spin->findChild<QLineEdit*>()) edit->setMaxLength(4);
  spin->setMaximumWidth(90);
  return spin;
}

}  // namespace

TAviDlgForm::TAviDlgForm(const AviDialogValues& values, Prompts& prompts,
                         std::function<void()> help, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_help(std::move(help)) {
  setObjectName(QStringLiteral("TAviDlgForm"));
  setWindowTitle(QStringLiteral("Сохранение AVI"));
  setModal(true);

  auto* name_group = new QGroupBox(QStringLiteral("Имя файла"), this);
  edFileName = Named(new QLineEdit(name_group), "edFileName");
  edFileName->setReadOnly(true);
  edFileName->setMinimumWidth(300);
  btView = Named(new QPushButton(QStringLiteral("..."), name_group), "btView");
  btView->setMaximumWidth(32);
  auto* name_row = new QHBoxLayout(name_group);
  name_row->addWidget(edFileName);
  name_row->addWidget(btView);

  auto* params = new QGroupBox(QStringLiteral("Параметры"), this);
  cbPixelFormat = Named(new QComboBox(params), "cbPixelFormat");
  cbPixelFormat->addItems({QStringLiteral("Среднее (16 бит)"), QStringLiteral("Высокое (24 бит)"),
                           QStringLiteral("Самое высокое (32 бита)")});
  seDelay = Named(new QSpinBox(params), "seDelay");
  seDelay->setRange(kAviDialogMinRate, kAviDialogMaxRate);
  seWidth = SizeSpin(params, "seWidth");
  seHeight = SizeSpin(params, "seHeight");
  cbProportions =
      Named(new QCheckBox(QStringLiteral("Сохранять пропорции"), params), "cbProportions");
  cbCompression =
      Named(new QCheckBox(QStringLiteral("Применить компрессию"), params), "cbCompression");
  cbMultipl =
      Named(new QCheckBox(QStringLiteral("Компоновать камеры в один кадр"), params), "cbMultipl");
  auto* form = new QFormLayout(params);
  form->addRow(QStringLiteral("Качество"), cbPixelFormat);
  form->addRow(QStringLiteral("Кадров в секунду"), seDelay);
  form->addRow(QStringLiteral("Ширина"), seWidth);
  form->addRow(QStringLiteral("Высота"), seHeight);
  form->addRow(cbProportions);
  form->addRow(cbCompression);
  form->addRow(cbMultipl);

  btnDefault = Named(new QPushButton(QStringLiteral("Параметры по умолчанию"), this), "btnDefault");
  btnHelp = Named(new QPushButton(QStringLiteral("Помощь"), this), "btnHelp");
  btOk = Named(new QPushButton(QStringLiteral("Сохранить"), this), "btOk");
  btCancel = Named(new QPushButton(QStringLiteral("Отмена"), this), "btCancel");
  btOk->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnDefault);
  buttons->addWidget(btnHelp);
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btCancel);

  auto* column = new QVBoxLayout(this);
  column->addWidget(name_group);
  column->addWidget(params);
  column->addLayout(buttons);
  // A fixed frame.
  column->setSizeConstraint(QLayout::SetFixedSize);

  // SetValues runs before the connects below, so filling the fields never reaches WidthChanged or
  // HeightChanged.
  SetValues(values);

  connect(btView, &QPushButton::clicked, this, &TAviDlgForm::ChooseFile);
  connect(btOk, &QPushButton::clicked, this, &TAviDlgForm::Save);
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  // A null help callback makes the button do nothing, not throw.
  connect(btnHelp, &QPushButton::clicked, this, [this] {
    if (m_help) m_help();
  });
  // The defaults start from the current controls, so any field that ApplyAviDialogDefaults leaves
  // untouched keeps what the user typed.
  connect(btnDefault, &QPushButton::clicked, this, [this] {
    AviDialogValues v = Values();
    ApplyAviDialogDefaults(v);
    SetValues(v);
  });
  // The ratio is retaken on every click, checking or unchecking, from the sizes shown at that
  // moment; for example, 640 by 480 gives 1.333…, which the later size changes then keep.
  connect(cbProportions, &QCheckBox::clicked, this,
          [this] { m_proportion = static_cast<double>(seWidth->value()) / seHeight->value(); });
  connect(seWidth, &QSpinBox::valueChanged, this, &TAviDlgForm::WidthChanged);
  connect(seHeight, &QSpinBox::valueChanged, this, &TAviDlgForm::HeightChanged);
}

void TAviDlgForm::SetValues(const AviDialogValues& values) {
  // Setting the fields is not a user's change: the sizes do not follow.
  const QSignalBlocker bw(seWidth), bh(seHeight);
  // Only the two size fields are blocked, because only their valueChanged signals are connected to
  // handlers that would rescale the other field.
  edFileName->setText(QString::fromStdString(values.file_name));
  cbPixelFormat->setCurrentIndex(values.pixel_format_index);
  seDelay->setValue(values.rate);
  seWidth->setValue(values.width);
  seHeight->setValue(values.height);
  cbProportions->setChecked(values.proportions);
  cbCompression->setChecked(values.compression);
  cbMultipl->setChecked(values.multipl);
}

AviDialogValues TAviDlgForm::Values() const {
  AviDialogValues v;
  v.file_name = edFileName->text().toStdString();
  v.pixel_format_index = cbPixelFormat->currentIndex();
  v.rate = seDelay->value();
  v.width = seWidth->value();
  v.height = seHeight->value();
  v.proportions = cbProportions->isChecked();
  v.compression = cbCompression->isChecked();
  v.multipl = cbMultipl->isChecked();
  return v;
}

// Called from showEvent on each show, so the ratio matches the sizes shown. A non-positive rate,
// including the default 0 when SetPlaybackRate was never called, leaves the rate field as
// SetValues left it.
void TAviDlgForm::Activate(int playback_rate) {
  m_proportion = static_cast<double>(seWidth->value()) / seHeight->value();
  if (playback_rate > 0) seDelay->setValue(playback_rate);
}

void TAviDlgForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Activate(m_playback_rate);
}

void TAviDlgForm::ChooseFile() {
  // The current text is passed as the starting name, so the file dialog opens on the proposed
  // folder and name.
  const QString chosen =
      m_prompts.SaveFile(this, edFileName->text(), QString::fromLatin1(kVideoFileFilter));
  // An empty result means the file dialog was cancelled, so the name and m_chosen_here stay as
  // they were.
  if (chosen.isEmpty()) return;
  // A name ending in ".mp4" keeps it and writes MP4; any other is an AVI.
  edFileName->setText(QString::fromStdString(WithVideoExtension(chosen.toStdString())));
  // Save reads this flag to skip its own replace question, because the file dialog has already
  // asked.
  m_chosen_here = true;
}

void TAviDlgForm::Save() {
  const QString name = edFileName->text();
  // The file dialog asked already when the name was chosen there.
  if (!m_chosen_here && !name.isEmpty() && QFileInfo::exists(name) &&
      !m_prompts.ConfirmReplace(
          this, QStringLiteral("Данный файл уже имеется на диске \n\rЗаменить имеющийся файл?"))) {
    return;
  }
  if (name.isEmpty()) {
    m_prompts.Refusal(this, QStringLiteral("Введено неправильное имя файла"));
    return;
  }
  // The name is normalized before accept(), so Values() read after exec() returns the name with
  // its extension.
  edFileName->setText(QString::fromStdString(WithVideoExtension(name.toStdString())));
  accept();
}

// Does nothing while proportions are off, so each field then changes on its own.
void TAviDlgForm::WidthChanged(int width) {
  if (!cbProportions->isChecked()) return;
  const AviFrameSize size = FollowWidth(width, m_proportion);
  // Both fields are blocked while the pair is written back; otherwise setting the height would
  // call HeightChanged, which would rescale the width again.
  const QSignalBlocker bw(seWidth), bh(seHeight);
  seWidth->setValue(size.width);
  seHeight->setValue(size.height);
}

// Mirrors WidthChanged, with the height as the given side.
void TAviDlgForm::HeightChanged(int height) {
  if (!cbProportions->isChecked()) return;
  const AviFrameSize size = FollowHeight(height, m_proportion);
  const QSignalBlocker bw(seWidth), bh(seHeight);
  seWidth->setValue(size.width);
  seHeight->setValue(size.height);
}

// Each list item carries its codec's handler in Qt::UserRole, so Handler() needs no lookup by
// position.
TCodecDlg::TCodecDlg(std::int32_t handler, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TCodecDlg"));
  setWindowTitle(QStringLiteral("Сжатие видео"));
  setModal(true);
  lbCodecs = Named(new QListWidget(this), "lbCodecs");
  const AviCodecInfo* current = FindAviCodec(handler);
  for (const AviCodecInfo& codec : AviCodecs()) {
    auto* item = new QListWidgetItem(QString::fromUtf8(codec.description), lbCodecs);
    item->setData(Qt::UserRole, codec.handler);
    // The item is selected only when FindAviCodec knows the given handler; an unknown handler
    // leaves the list without a selection for the fallback below.
    if (current && current->handler == codec.handler) lbCodecs->setCurrentItem(item);
  }
  // With nothing matched, the first codec is offered, so OK always returns a real handler unless
  // the list is empty.
  if (!lbCodecs->currentItem() && lbCodecs->count() > 0) lbCodecs->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("buttons"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double-click both selects the item and accepts, so it picks that codec.
  connect(lbCodecs, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* column = new QVBoxLayout(this);
  column->addWidget(new QLabel(QStringLiteral("Кодек:"), this));
  column->addWidget(lbCodecs);
  column->addWidget(buttons);
}

std::int32_t TCodecDlg::Handler() const {
  const QListWidgetItem* item = lbCodecs->currentItem();
  // Returns 0 only when nothing is selected, which after the constructor happens only with an
  // empty codec list.
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

std::optional<std::int32_t> TCodecDlg::Choose(std::int32_t handler, QWidget* parent) {
  TCodecDlg dialog(handler, parent);
  // Any result other than Accepted, including closing the window, is treated as a cancel.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Handler();
}

TMp4CodecDlg::TMp4CodecDlg(int quality, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TMp4CodecDlg"));
  setWindowTitle(QStringLiteral("Сжатие видео"));
  setModal(true);
  lbCodecs = Named(new QListWidget(this), "lbCodecs");
  // The list holds a single entry: the MP4 export offers one codec, and only the quality can be
  // chosen.
  lbCodecs->addItem(QString::fromUtf8(kMp4CodecName.data(), kMp4CodecName.size()));
  lbCodecs->setCurrentRow(0);
  seQuality = Named(new QSpinBox(this), "seQuality");
  seQuality->setRange(kMp4MinQuality, kMp4MaxQuality);
  // Clamping before setValue makes an out-of-range stored quality show as the nearest limit; for
  // example, 150 shows as the maximum.
  seQuality->setValue(std::clamp(quality, kMp4MinQuality, kMp4MaxQuality));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("buttons"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(lbCodecs, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* quality_row = new QFormLayout;
  quality_row->addRow(QStringLiteral("Качество"), seQuality);
  auto* column = new QVBoxLayout(this);
  column->addWidget(new QLabel(QStringLiteral("Кодек:"), this));
  column->addWidget(lbCodecs);
  column->addLayout(quality_row);
  column->addWidget(buttons);
}

int TMp4CodecDlg::Quality() const { return seQuality->value(); }

std::optional<int> TMp4CodecDlg::Choose(int quality, QWidget* parent) {
  TMp4CodecDlg dialog(quality, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Quality();
}

}  // namespace wq
