/*
 * Lists the removable devices the finder returns; each item keeps its device path under kPathRole
 * and is disabled when its size is 0, and OK is enabled only while a selected item carries a path.
 * A folder picked with the folder button is mapped to its whole device by the resolver and
 * selected, and is added to the list when the scan missed it; the dialog is then accepted. The
 * finder and the resolver can be swapped out through the constructor.
 */
#include "app/common/drive_dialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace wq {

namespace {

// Items show a label followed by the path; the path alone is kept under this role for DevicePath
// and ChooseFolder.
constexpr int kPathRole = Qt::UserRole;

}  // namespace

TDriveDlg::TDriveDlg(QWidget* parent, DeviceFinder finder, FolderResolver resolver)
    : QDialog(parent), m_finder(std::move(finder)), m_resolver(std::move(resolver)) {
  // Empty functions fall back to the system lookups, so both members can be called from here on.
  if (!m_finder) m_finder = [] { return FindRemovableDevices(); };
  if (!m_resolver) m_resolver = [](const std::string& path) { return WholeDeviceForPath(path); };

  setObjectName(QStringLiteral("TDriveDlg"));
  setWindowTitle(QStringLiteral("Открыть Диск"));
  auto* label = new QLabel(QStringLiteral("Съемные диски:"), this);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("lbDrives"));
  auto* refresh = new QPushButton(QStringLiteral("Обновить"), this);
  refresh->setObjectName(QStringLiteral("btnRefresh"));
  auto* folder = new QPushButton(QStringLiteral("Папка на карте..."), this);
  folder->setObjectName(QStringLiteral("btnFolder"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  m_ok = buttons->button(QDialogButtonBox::Ok);

  auto* side = new QHBoxLayout;
  side->addWidget(refresh);
  side->addWidget(folder);
  side->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_list);
  layout->addLayout(side);
  layout->addWidget(buttons);
  resize(420, 260);

  connect(refresh, &QPushButton::clicked, this, &TDriveDlg::Refresh);
  connect(folder, &QPushButton::clicked, this, &TDriveDlg::BrowseFolder);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &TDriveDlg::UpdateOk);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  Refresh();
}

void TDriveDlg::Refresh() {
  m_list->clear();
  for (const RemovableDevice& device : m_finder()) {
    auto* item = new QListWidgetItem(QString::fromStdString(DeviceLabel(device)) +
                                         QStringLiteral("  ") + QString::fromStdString(device.path),
                                     m_list);
    item->setData(kPathRole, QString::fromStdString(device.path));
    // A reader without a card has nothing to open.
    if (device.size == 0) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
  }
  // Preselects the first enabled device, leaving nothing chosen when every device is empty or none
  // was found.
  for (int i = 0; i < m_list->count(); ++i) {
    if (m_list->item(i)->flags() & Qt::ItemIsEnabled) {
      m_list->setCurrentRow(i);
      break;
    }
  }
  UpdateOk();
}

QString TDriveDlg::DevicePath() const {
  const QListWidgetItem* item = m_list->currentItem();
  // currentItem can stay set after the selection is cleared, so the item must also be selected to
  // count.
  return item != nullptr && item->isSelected() ? item->data(kPathRole).toString() : QString();
}

bool TDriveDlg::ChooseFolder(const QString& folder) {
  const auto device = m_resolver(folder.toStdString());
  if (!device) return false;
  const QString path = QString::fromStdString(*device);
  for (int i = 0; i < m_list->count(); ++i) {
    // Paths are compared as plain strings, so the resolver's result matches an existing entry only
    // when it is spelled the way the finder spells its paths.
    if (m_list->item(i)->data(kPathRole).toString() == path) {
      m_list->setCurrentRow(i);
      return true;
    }
  }
  // A folder may lie on a card the scan did not list (a reader the kernel
  // does not call removable); the device is offered all the same.
  auto* item = new QListWidgetItem(path, m_list);
  item->setData(kPathRole, path);
  m_list->setCurrentItem(item);
  return true;
}

void TDriveDlg::BrowseFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Папка на карте"));
  if (folder.isEmpty()) return;
  if (ChooseFolder(folder)) {
    // A device found for the folder ends the dialog at once, just as OK would.
    accept();
  } else {
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("Папка не находится на диске: ") + folder);
  }
}

// Runs on every selection change and after each refresh.
void TDriveDlg::UpdateOk() { m_ok->setEnabled(!DevicePath().isEmpty()); }

}  // namespace wq
