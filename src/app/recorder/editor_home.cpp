/*
 * Builds the process-wide settings menu over the station's data, routing its exchanges through the
 * forwarding member.
 */
#include "app/recorder/editor_home.h"

#include "app/recorder/recorder_station.h"

namespace wq {

EditorHome::EditorHome(RecorderStation& station)
    : m_station(station),
      m_menu(station.description, station.block, station.rows, station.editor, m_forward) {}

EditorHome& EditorHome::Program() {
  static EditorHome home(RecorderStation::Instance());
  return home;
}

}  // namespace wq
