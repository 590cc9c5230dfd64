#pragma once
// The chooser behind "Открыть Диск": lists the removable drives (model and
// size) and also accepts a folder on a mounted card, which stands for that
// card's whole device. The card is then opened as a raw volume.

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/platform/removable_drives.h"

class QListWidget;
class QPushButton;

namespace wq {

class TDriveDlg : public QDialog {
  Q_OBJECT

 public:
  /// Lists the removable drives now present.
  using DeviceFinder = std::function<std::vector<RemovableDevice>()>;
  /// The whole device holding a folder, or nothing when it is on none.
  using FolderResolver = std::function<std::optional<std::string>(const std::string&)>;

  /// The defaults read the running system (sysfs and udev).
  explicit TDriveDlg(QWidget* parent = nullptr, DeviceFinder finder = {},
                     FolderResolver resolver = {});

  /// The device chosen: the selected list entry, or the one found for a
  /// folder. Empty while nothing is chosen.
  QString DevicePath() const;

  /// Reads the drives again into the list (the button "Обновить").
  void Refresh();
  /// Chooses the device that holds `folder`; false when the folder lies on
  /// no block device.
  bool ChooseFolder(const QString& folder);

 private:
  void BrowseFolder();
  void UpdateOk();

  DeviceFinder m_finder;
  FolderResolver m_resolver;
  QListWidget* m_list = nullptr;
  QPushButton* m_ok = nullptr;
};

}  // namespace wq
