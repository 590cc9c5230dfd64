#pragma once
// Shared pieces of the window tests: a Prompts double that answers every
// question and records every message, small recordings written to a
// temporary folder, and a fixture that builds the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/common/prompts.h"
#include "app/player/main_window.h"
#include "core/platform/ini_file.h"

namespace wq::test {

class FakePrompts : public Prompts {
 public:
  bool Question(QWidget*, const QString& text) override {
    questions.push_back(text);
    return answer_yes;
  }
  void Error(QWidget*, const QString& text) override { errors.push_back(text); }
  void Warning(QWidget*, const QString& text) override { warnings.push_back(text); }
  void ExportError(QWidget*, const QString& text) override { export_errors.push_back(text); }
  bool ConfirmReplace(QWidget*, const QString& text) override {
    replace_questions.push_back(text);
    return answer_yes;
  }
  void Refusal(QWidget*, const QString& text) override { refusals.push_back(text); }
  QString OpenRecordingFile(QWidget*, const QString&) override {
    ++file_dialogs;
    return file_to_open;
  }
  QString ChooseDrive(QWidget*) override {
    ++drive_dialogs;
    return drive_to_open;
  }
  QString SaveFile(QWidget*, const QString& proposed, const QString& filter) override {
    save_proposals.push_back(proposed);
    save_filters.push_back(filter);
    return file_to_save;
  }
  void OpenDocument(const QString& path) override { documents.push_back(path); }

  bool answer_yes = false;
  QString file_to_open;
  QString drive_to_open;
  std::vector<QString> questions;
  std::vector<QString> errors;
  std::vector<QString> warnings;
  std::vector<QString> export_errors;      ///< "Ошибка" boxes of the exports
  std::vector<QString> replace_questions;  ///< OK/Cancel before replacing a file
  std::vector<QString> refusals;           ///< error boxes with a Cancel button
  std::vector<QString> documents;
  QString file_to_save;  ///< the save dialog's answer (empty: cancelled)
  std::vector<QString> save_proposals;
  std::vector<QString> save_filters;
  int file_dialogs = 0;
  int drive_dialogs = 0;
};

/// One frame record of a test recording: a monochrome (or colour) picture of
/// camera `channel` whose left half has luma `left` and right half `right`.
struct TestFrame {
  int channel = 0;
  int left = 128;
  int right = 128;
  bool colour = false;
};

/// Changes the header of frame `index` before it is sealed and encoded.
using HeaderEdit = std::function<void(FrameHeader& header, int index)>;

/// A packed recording of `frames`, one record after the other from Unit 0,
/// each with the given `fps`; `edit`, when given, fills in more of each
/// header (time, GPS position, odometer).
std::vector<std::uint8_t> BuildRecording(const std::vector<TestFrame>& frames, int fps = 5,
                                         const HeaderEdit& edit = {});

/// Lets the event loop run until `done` holds or `ms` have passed.
bool WaitUntil(const std::function<bool()>& done, int ms = 3000);

/// The grey level a pixel of the presented picture shows (its green byte).
int GreenAt(const QImage& image, int x, int y);

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Writes `bytes` to a file of the temporary folder and returns its path.
  QString WriteFile(const QString& name, const std::vector<std::uint8_t>& bytes);
  /// A conformance recording of tests/data.
  static QString DataFile(const char* name);

  /// Builds the main window over `m_ini` (no text renderer: the tests read
  /// pictures, not titles), runs the command line `args` when given, and
  /// shows the window unless told not to.
  TForm1& MakeForm(std::optional<QStringList> args = std::nullopt, bool show = true);
  /// Destroys the window, so that it writes its keys into `m_ini`.
  void DestroyForm();

  template <typename T>
  T* Find(const char* name) const {
    T* found = m_form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  QTemporaryDir m_dir;
  IniFile m_ini;
  FakePrompts m_prompts;
  std::unique_ptr<TForm1> m_form;
};

}  // namespace wq::test
