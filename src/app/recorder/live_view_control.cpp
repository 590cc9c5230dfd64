/*
 * Adapts the core LiveView to the main window. It creates the view lazily on the station's current
 * link and stops playback before a live run. As the view's host, it draws pictures in the form,
 * shows refusals through the prompts, and re-emits running state and each received picture as
 * signals.
 */
#include "app/recorder/live_view_control.h"

#include "app/common/prompts.h"
#include "app/player/main_window.h"
#include "app/recorder/recorder_station.h"
#include "core/recorder/link.h"

namespace wq {

LiveViewControl::LiveViewControl(TForm1& form, Prompts& prompts)
    : QObject(&form), m_form(form), m_prompts(prompts) {
  setObjectName(QStringLiteral("LiveViewControl"));
}

LiveViewControl::~LiveViewControl() = default;

LiveView& LiveViewControl::View() {
  RecorderLink& link = RecorderStation::Instance().Link();
  // The view is rebuilt on first use or after the station's link changed, as when a simulator is
  // attached. It is never rebuilt while the old view is active, so a running loop keeps its
  // object.
  if (!m_view || (m_link != &link && !m_view->Active())) {
    m_link = &link;
    LiveViewHost& host = *this;
    m_view = std::make_unique<LiveView>(link, host);
  }
  return *m_view;
}

void LiveViewControl::Start() {
  LiveView& view = View();
  if (view.Active()) return;
  // Playback stops first, through its own command.
  PlaybackEngine& engine = m_form.Engine();
  // ToggleRun is called only when playback is running, so a stopped engine is never started by
  // this.
  if (engine.Run()) engine.ToggleRun();
  view.Run();
}

void LiveViewControl::RequestStop() { View().RequestStop(); }

bool LiveViewControl::Running() const { return m_view && m_view->Running(); }

bool LiveViewControl::StopRequested() const { return m_view && m_view->StopRequested(); }

void LiveViewControl::ChannelChosen(int channel) {
  if (m_view) m_view->SendChannel(channel);
}

void LiveViewControl::LockButtons(bool lock) {
  // While the view runs the link is open for it; opening it again would cut
  // the picture stream.
  if (View().LockButtonsOnLiveLink(lock)) return;
  ProgramTransferUi ui(m_prompts, &m_form);
  RecorderStation& station = RecorderStation::Instance();
  station.Transfer(ui).LockButtons(lock);
}

void LiveViewControl::RunningChanged(bool running) { emit RunningStateChanged(running); }

void LiveViewControl::ShowMessage(RecorderMessage message) {
  m_prompts.Refusal(&m_form, QString::fromUtf8(RecorderMessageText(message)));
}

void LiveViewControl::DrawPicture(const std::uint8_t* picture, const FrameHeader& header) {
  m_form.ShowLivePicture(picture, header);
}

void LiveViewControl::PictureReceived(const FrameHeader& header, bool drawn) {
  emit LivePicture(header, drawn);
}

}  // namespace wq
