#include "core/recorder/editor/editor_session.h"

#include "core/recorder/wqs_file.h"

namespace wq {

ReadOutcome EditorSession::Read() {
  // An exchange left early may have kept the link open.
  m_link.CloseLink();
  ReadOutcome outcome = m_transfer.ReadBase();
  m_menu.TextRows().Deselect();
  m_menu.SetChannel(0);
  m_menu.TakeTimerPeriodFromBlock();
  if (outcome == ReadOutcome::Succeeded && !m_transfer.ReadExtra()) outcome = ReadOutcome::Failed;
  if (m_description.offline) {
    m_transfer.ApplyFactorySettings();
    // The factory table clears the timer; the row must show what the block
    // holds, or the next step would write the earlier period back.
    m_menu.TakeTimerPeriodFromBlock();
  }
  m_menu.Render();
  return outcome;
}

ReadOutcome EditorSession::Open() { return Read(); }

ReadOutcome EditorSession::ReadAgain() {
  const ReadOutcome outcome = Read();
  if (outcome == ReadOutcome::Succeeded && !m_description.offline)
    m_ui.ShowMessage(RecorderMessage::ReadSucceeded);
  return outcome;
}

void EditorSession::Load(const std::string& path) {
  m_transfer.LoadFile(path);
  // A loaded file's timer shows as it is held in the file.
  m_menu.TakeTimerPeriodFromBlock();
  m_menu.Render();
}

std::string EditorSession::Save(const std::string& path) {
  const std::string name = WqsFileName(path);
  m_transfer.SaveFile(name);
  return name;
}

bool EditorSession::Write() {
  const bool written = m_transfer.Write();
  m_menu.Render();
  return written;
}

}  // namespace wq
