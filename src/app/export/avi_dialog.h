#pragma once
// The AVI dialog `TAviDlgForm` ("Сохранение AVI"): the file name and the
// parameters of a video export (a name ending in ".mp4" writes MP4), the
// codec dialog `TCodecDlg` that offers the codecs a compressed AVI export
// can use, and `TMp4CodecDlg`, the codec dialog of an MP4 export with its
// quality. The rules (proportions, defaults, names, the build of the
// parameters) are the core's (avi_property.h, mp4_settings.h).

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/export/avi_property.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace wq {

class Prompts;

class TAviDlgForm : public QDialog {
  Q_OBJECT

 public:
  /// A dialog showing `values`; `prompts` asks for the file and answers the
  /// name checks; `help` runs "О программе".
  TAviDlgForm(const AviDialogValues& values, Prompts& prompts, std::function<void()> help,
              QWidget* parent = nullptr);

  /// The controls as they stand.
  AviDialogValues Values() const;
  /// The proportion width / height that the size fields keep.
  double Proportion() const { return m_proportion; }

  /// The dialog becomes active: the proportion is taken from the size
  /// fields and "Кадров в секунду" proposes the playback rate.
  void Activate(int playback_rate);
  /// The rate proposed each time the dialog becomes active (set before
  /// showing it).
  void SetPlaybackRate(int rate) { m_playback_rate = rate; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ChooseFile();
  void Save();
  void WidthChanged(int width);
  void HeightChanged(int height);
  void SetValues(const AviDialogValues& values);

  Prompts& m_prompts;
  std::function<void()> m_help;
  double m_proportion = 1.0;
  bool m_chosen_here = false;
  int m_playback_rate = 0;

  QLineEdit* edFileName = nullptr;
  QPushButton* btView = nullptr;
  QComboBox* cbPixelFormat = nullptr;
  QSpinBox* seDelay = nullptr;
  QSpinBox* seWidth = nullptr;
  QSpinBox* seHeight = nullptr;
  QCheckBox* cbProportions = nullptr;
  QCheckBox* cbCompression = nullptr;
  QCheckBox* cbMultipl = nullptr;
  QPushButton* btnDefault = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* btOk = nullptr;
  QPushButton* btCancel = nullptr;
};

/// The file dialog's filters of the AVI dialog: AVI, MP4 (the save dialog
/// adds "All Files").
inline constexpr char kVideoFileFilter[] = "AVI Files (*.avi);;MP4 Files (*.mp4)";

/// The codec dialog: the codecs of this build, one a line; the chosen one's
/// code, or nothing when cancelled.
class TCodecDlg : public QDialog {
  Q_OBJECT

 public:
  /// Offers the codecs with the one of `handler` selected (0: Motion JPEG).
  explicit TCodecDlg(std::int32_t handler, QWidget* parent = nullptr);
  /// The code of the codec selected.
  std::int32_t Handler() const;

  /// Shows the dialog; the chosen code, or nothing when cancelled.
  static std::optional<std::int32_t> Choose(std::int32_t handler, QWidget* parent);

 private:
  QListWidget* lbCodecs = nullptr;
};

/// The codec dialog of an MP4 export: "H.264 (MP4)", the one codec, and its
/// quality "Качество" 1..100.
class TMp4CodecDlg : public QDialog {
  Q_OBJECT

 public:
  /// Offers `quality` (brought into 1..100).
  explicit TMp4CodecDlg(int quality, QWidget* parent = nullptr);
  int Quality() const;

  /// Shows the dialog; the quality chosen, or nothing when cancelled.
  static std::optional<int> Choose(int quality, QWidget* parent);

 private:
  QListWidget* lbCodecs = nullptr;
  QSpinBox* seQuality = nullptr;
};

}  // namespace wq
