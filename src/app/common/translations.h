#pragma once
// Qt's own texts (standard buttons, dialog captions) in Russian, like every
// other text of the program.

class QCoreApplication;

namespace wq {

/// Loads qtbase_ru from Qt's translation folder into `app`, so standard
/// buttons read "Да", "Нет", "Отмена". False when the translation is missing
/// (the buttons then stay in English).
bool InstallRussianQtTranslation(QCoreApplication& app);

/// Makes Russian the default locale, so date pickers, month names and number
/// formats are Russian whatever the machine's locale.
void UseRussianLocale();

}  // namespace wq
