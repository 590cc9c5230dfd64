// No exchange with the recorder allocates: the link's areas, the simulated
// recorder's queue and the text rows are all allocated beforehand. Counted
// through the global operator new of this test program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "recorder_fixture.h"

namespace {
// Counts calls to the replaced scalar operator new below. Relaxed ordering suffices because only
// the total is read, before and after the measured calls.
std::atomic<long> g_allocations{0};
}  // namespace

// Replaces the program-wide operator new so each allocation adds one to the counter. A zero-byte
// request still asks malloc for one byte, so a distinct non-null pointer comes back. A failed
// malloc throws bad_alloc, as a throwing operator new must.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Array new forwards to the scalar form, so each array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
// Every delete form frees, matching the malloc above; the sized forms ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace wq::test {
namespace {

// For each of the two recorder models, everything is built first. Then the six exchanges run, and
// the count they add must be zero.
TEST(RecorderAllocations, ReadAndWriteAllocateNothing) {
  struct Case {
    std::uint8_t code;
    const char* text;
  };
  for (const auto& c : {Case{0x12, "KTD Time_G 1.0"}, Case{0xA3, "KTD-WQ4"}}) {
    SCOPED_TRACE(c.text);
    SimulatedRecorder recorder;
    recorder.SetModel(c.code, c.text);
    VirtualClockHost host;
    RecorderLink link(recorder, host);
    RecorderDescription description;
    SettingsBlock block;
    GsmTextRows rows;
    rows.mails[0].Assign("someone@example.com");
    EditorState editor;
    editor.operator_changed = true;
    NotingUi ui;
    // Reserved before the count starts, so the noting UI's first appends during the exchanges do
    // not grow its vectors and get counted as allocations.
    ui.messages.reserve(16);
    ui.enabled_calls.reserve(16);
    ui.clock_shown.reserve(4);
    SettingsTransfer transfer(link, description, block, rows, editor, ui);

    // Taken after every object is built, so only the six exchanges below are measured.
    const long before = g_allocations.load();
    ASSERT_EQ(transfer.Read(), ReadOutcome::Succeeded);
    ASSERT_TRUE(transfer.Write());
    ASSERT_TRUE(transfer.SelectChannel(1));
    ASSERT_TRUE(transfer.SendZones());
    ASSERT_TRUE(transfer.ReadZones());
    ASSERT_TRUE(transfer.SetClock({2031, 12, 31, 23, 59, 58}));
    EXPECT_EQ(g_allocations.load() - before, 0);
  }
}

// Shows the replacement is in effect; without it the zero count above would pass without proving
// anything.
TEST(RecorderAllocations, TheCounterSeesAnAllocation) {
  const long before = g_allocations.load();
  auto* p = new int(5);
  EXPECT_EQ(g_allocations.load() - before, 1);
  delete p;
}

}  // namespace
}  // namespace wq::test
