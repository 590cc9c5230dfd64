#pragma once
// The program's live view ("Сквозной канал"): starts the core's picture loop
// on the process's recorder link from the main window's and the floating
// panel's buttons, draws every picture in the main window, shows the stop
// button while it runs, and passes the camera choices and the button lock to
// the recorder. The loop runs inside Start on the window's thread and lets
// the event loop run once per picture, so the window stays alive and the
// stop button ends it.

#include <QObject>
#include <memory>

#include "core/recorder/live_view.h"

namespace wq {

class Prompts;
class RecorderLink;
class TForm1;

class LiveViewControl : public QObject, private LiveViewHost {
  Q_OBJECT

 public:
  /// Draws into `form`, shows its messages through `prompts`; both outlive it.
  LiveViewControl(TForm1& form, Prompts& prompts);
  ~LiveViewControl() override;

  /// "Сквозной канал": playback stops first, then the view runs until the
  /// stop button (or any command that asks it to stop) ends it; returns
  /// then. Ignored while a view runs or winds down.
  void Start();
  /// The stop button "Остановить", and every command that asks a running
  /// live view to stop.
  void RequestStop();
  /// The stop button shows.
  bool Running() const;
  bool StopRequested() const;

  /// "Канал 1".."Канал 4" chosen (`channel` 0..3): the recorder switches to
  /// it too while the view runs.
  void ChannelChosen(int channel);
  /// "Блокировать" / "Разблокировать": 0xD0 or 0xD1 on the link; nothing is
  /// shown when no recorder answers.
  void LockButtons(bool lock);

  /// The core view on the station's link (made on first use).
  LiveView& View();

 signals:
  /// The stop button is to show (true) or hide.
  void RunningStateChanged(bool running);
  /// Every picture the recorder sent, drawn or dropped, with the frame header
  /// made of its first 27 sectors' words as they came: the navigator follows
  /// the position from here while it is visible.
  void LivePicture(const wq::FrameHeader& header, bool drawn);

 private:
  void RunningChanged(bool running) override;
  void ShowMessage(RecorderMessage message) override;
  void DrawPicture(const std::uint8_t* picture, const FrameHeader& header) override;
  void PictureReceived(const FrameHeader& header, bool drawn) override;

  TForm1& m_form;
  Prompts& m_prompts;
  // The station may put a simulated recorder in the bridge's place, which
  // makes a new link: the view follows the link in use.
  RecorderLink* m_link = nullptr;
  std::unique_ptr<LiveView> m_view;
};

}  // namespace wq
