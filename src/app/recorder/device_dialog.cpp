/*
 * Builds the fixed-size "Выбор устройства" dialog. It has a product group where WQ-Auto and WQ-GSM
 * are exclusive and WQ-GPS can be checked alongside either, a two-or-four channel choice, and an
 * Ok button that accepts. RunDeviceDialog shows it modally and calls ApplyTo only when it is
 * accepted, so closing it any other way leaves the recorder description as it was.
 */
#include "app/recorder/device_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace wq {

TDevDlg::TDevDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TDevDlg"));
  setWindowTitle(QStringLiteral("Выбор устройства"));
  // Fixed border, only the system menu with its close box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  m_radio_group1 = new QGroupBox(QStringLiteral("Изделие"), this);
  m_radio_group1->setObjectName(QStringLiteral("RadioGroup1"));
  m_auto = new QRadioButton(QStringLiteral("WQ-Auto"), m_radio_group1);
  m_gsm = new QRadioButton(QStringLiteral("WQ-GSM"), m_radio_group1);
  // "WQ-GPS" stands beside the "WQ-Auto" item but is no item of the group.
  m_radio_button1 = new QRadioButton(QStringLiteral("WQ-GPS"), m_radio_group1);
  m_radio_button1->setObjectName(QStringLiteral("RadioButton1"));
  // Not auto-exclusive and left out of the button group, so it can be checked together with either
  // product button.
  m_radio_button1->setAutoExclusive(false);
  auto* products = new QButtonGroup(m_radio_group1);
  products->addButton(m_auto, 0);
  products->addButton(m_gsm, 1);
  auto* group1_layout = new QGridLayout(m_radio_group1);
  group1_layout->addWidget(m_auto, 0, 0);
  group1_layout->addWidget(m_radio_button1, 0, 1);
  group1_layout->addWidget(m_gsm, 1, 0);
  // WQ-Auto and "2" start checked, so ApplyTo on an untouched dialog gives WQ-Auto, the
  // two-channel layout and no GPS.
  m_auto->setChecked(true);
  // Any click on WQ-Auto or WQ-GSM clears WQ-GPS through RadioGroup1Click, so GPS has to be
  // checked after the product is chosen.
  connect(products, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });

  m_radio_group2 = new QGroupBox(QStringLiteral("Количество каналов"), this);
  m_radio_group2->setObjectName(QStringLiteral("RadioGroup2"));
  m_two = new QRadioButton(QStringLiteral("2"), m_radio_group2);
  m_four = new QRadioButton(QStringLiteral("4"), m_radio_group2);
  auto* group2_layout = new QGridLayout(m_radio_group2);  // two columns
  group2_layout->addWidget(m_two, 0, 0);
  group2_layout->addWidget(m_four, 0, 1);
  m_two->setChecked(true);

  // Its state is not read: the editor goes offline however the dialog closes.
  m_check_box1 = new QCheckBox(QStringLiteral("Работать автономно"), this);
  m_check_box1->setObjectName(QStringLiteral("CheckBox1"));
  m_check_box1->setChecked(true);

  m_button1 = new QPushButton(QStringLiteral("Ok"), this);
  m_button1->setObjectName(QStringLiteral("Button1"));
  m_button1->setDefault(true);
  connect(m_button1, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_radio_group1);
  layout->addWidget(m_radio_group2);
  layout->addWidget(m_check_box1);
  layout->addWidget(m_button1, 0, Qt::AlignHCenter);
  // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TDevDlg::RadioGroup1Click() { m_radio_button1->setChecked(false); }

void TDevDlg::ApplyTo(RecorderDescription& description) const {
  // The channel buttons are auto-exclusive within their group box and one starts checked, so "4"
  // unchecked always means "2".
  description.layout_offset = m_four->isChecked() ? kLayout4Channel : kLayout2Channel;
  description.product = m_gsm->isChecked() ? Product::WqGsm : Product::WqAuto;
  description.gps = m_radio_button1->isChecked();
}

void RunDeviceDialog(QWidget* parent, RecorderDescription& description) {
  TDevDlg dialog(parent);
  if (dialog.exec() == QDialog::Accepted) dialog.ApplyTo(description);
}

}  // namespace wq
