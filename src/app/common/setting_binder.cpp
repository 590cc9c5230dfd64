/*
 * Each Bind reads its key from the shared IniFile into the control or variable at once, then
 * appends a saver closure to m_savers. Save replays those closures in binding order against the
 * same IniFile. Controls and actions are held through QPointer, so one destroyed before Save is
 * skipped. Bound variables are captured by reference and callbacks by value, with no such check.
 */
#include "app/common/setting_binder.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QSlider>
#include <QSpinBox>

namespace wq {

void SettingBinder::Bind(QAbstractButton* box, const BoolKey& key) {
  box->setChecked(key.Read(m_ini));
  // The key is copied into the closure, so the saver does not depend on the caller's key object.
  m_savers.push_back([box = QPointer<QAbstractButton>(box), key](IniFile& ini) {
    if (box) key.Write(ini, box->isChecked());
  });
}

void SettingBinder::Bind(QAction* action, const BoolKey& key) {
  action->setChecked(key.Read(m_ini));
  m_savers.push_back([action = QPointer<QAction>(action), key](IniFile& ini) {
    if (action) key.Write(ini, action->isChecked());
  });
}

void SettingBinder::Bind(QComboBox* combo, const IntKey& key) {
  const int index = key.Read(m_ini);
  // The key's range and the combo's items are declared apart; an index
  // beyond the items would leave the combo with no choice at all.
  combo->setCurrentIndex(index < combo->count() ? index : key.fallback);
  m_savers.push_back([combo = QPointer<QComboBox>(combo), key](IniFile& ini) {
    if (combo) key.Write(ini, combo->currentIndex());
  });
}

void SettingBinder::Bind(QSpinBox* spin, const IntKey& key) {
  spin->setValue(key.Read(m_ini));
  m_savers.push_back([spin = QPointer<QSpinBox>(spin), key](IniFile& ini) {
    if (spin) key.Write(ini, spin->value());
  });
}

void SettingBinder::Bind(QSlider* slider, const IntKey& key) {
  slider->setValue(key.Read(m_ini));
  m_savers.push_back([slider = QPointer<QSlider>(slider), key](IniFile& ini) {
    if (slider) key.Write(ini, slider->value());
  });
}

void SettingBinder::Bind(const IntKey& key, const std::function<void(int)>& apply,
                         std::function<int()> current) {
  // `apply` is used only here and not kept; `current` is moved into the saver and called on every
  // Save.
  apply(key.Read(m_ini));
  m_savers.push_back(
      [key, current = std::move(current)](IniFile& ini) { key.Write(ini, current()); });
}

void SettingBinder::Bind(bool& value, const BoolKey& key) {
  value = key.Read(m_ini);
  // The variable is captured by reference, so Save writes whatever it holds at that moment.
  m_savers.push_back([&value, key](IniFile& ini) { key.Write(ini, value); });
}

void SettingBinder::Bind(int& value, const IntKey& key) {
  value = key.Read(m_ini);
  m_savers.push_back([&value, key](IniFile& ini) { key.Write(ini, value); });
}

void SettingBinder::Bind(std::string& value, const TextKey& key) {
  value = key.Read(m_ini);
  m_savers.push_back([&value, key](IniFile& ini) { key.Write(ini, value); });
}

void SettingBinder::BindWriteOnly(QAction* action, const BoolKey& key) {
  // Nothing is read here, so the action keeps whatever check its owner gives it.
  m_savers.push_back([action = QPointer<QAction>(action), key](IniFile& ini) {
    if (action) key.Write(ini, action->isChecked());
  });
}

void SettingBinder::Save() const {
  for (const auto& save : m_savers) save(m_ini);
}

}  // namespace wq
