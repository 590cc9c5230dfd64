#pragma once
// Ties a control to the settings key it keeps: the control takes the stored
// value (brought into the key's range) when it is bound, and every bound
// control writes its value back on Save(), in the order it was bound, so a
// window names each key once and the file keeps its order of keys.

#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "core/platform/ini_file.h"
#include "core/platform/ini_keys.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QSlider;
class QSpinBox;

namespace wq {

class SettingBinder {
 public:
  /// `ini` outlives the binder.
  explicit SettingBinder(IniFile& ini) : m_ini(ini) {}

  /// A check box (or any checkable button): checked state.
  void Bind(QAbstractButton* box, const BoolKey& key);
  /// A checkable action: checked state.
  void Bind(QAction* action, const BoolKey& key);
  /// A combo box: the chosen index. A stored index the combo does not hold
  /// gives the key's default.
  void Bind(QComboBox* combo, const IntKey& key);
  /// A spin box or slider: its value, in the key's range.
  void Bind(QSpinBox* spin, const IntKey& key);
  void Bind(QSlider* slider, const IntKey& key);
  /// Any other integer a window keeps (a column's width, ...): `apply` takes
  /// the stored value now, `current` gives the value to write. Both are
  /// called only while the window that binds them exists.
  void Bind(const IntKey& key, const std::function<void(int)>& apply, std::function<int()> current);
  /// A value a window keeps in a variable of its own (a dialog's state that
  /// its rules settle before the controls show it): `value` takes the
  /// stored value now and is written from on Save(); it lives as long as
  /// the binder.
  void Bind(bool& value, const BoolKey& key);
  void Bind(int& value, const IntKey& key);
  void Bind(std::string& value, const TextKey& key);
  /// A checkable action whose check follows another setting (an item that
  /// mirrors a combo's choice, ...): left as it is when bound, its check is
  /// still written on Save(), so the file keeps the key.
  void BindWriteOnly(QAction* action, const BoolKey& key);

  /// Writes the value of every bound control that still exists.
  void Save() const;

 private:
  IniFile& m_ini;
  std::vector<std::function<void(IniFile&)>> m_savers;
};

}  // namespace wq
