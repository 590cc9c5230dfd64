/*
 * Builds synthetic recordings tick by tick. On each tick of a common clock it reads per-camera
 * cause schedules and a route-wide GPS outage schedule, fills a FrameHeader for each camera, draws
 * the test scene with Canvas and encodes it into one record, then advances a simulated vehicle.
 * ImageWriter picks the Unit for each record and for each optional invalid gap Unit, goes round a
 * fixed-size card when wrapping, and passes the bytes to the SampleSink. All random choices come
 * from seeded SplitMix64 streams whose draws happen in a fixed order, so those choices depend only
 * on the options and the seed.
 */
#include "core/sample/sample_generator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/recording/frame_header.h"
#include "core/recording/layout.h"
#include "core/sample/sample_font.h"

namespace wq {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Where the route starts: 55 deg 45' N, 37 deg 36' E.
constexpr double kStartLatitude = 55.75;
constexpr double kStartLongitude = 37.6;
constexpr double kMetresPerDegree = 111195.0;  // one degree of a great circle
constexpr std::uint8_t kFlagsBase = 0x80;      // bit 7 as the recorder writes it
// Counter of the first record; each later record, on any camera, takes the next value, so counters
// run across cameras in their interleaved order.
constexpr std::uint32_t kFirstFrameCounter = 1000;
// ValidateSampleOptions rejects a card whose whole Units cannot hold this many records of the
// chosen layout.
constexpr int kMinCardRecords = 16;

// SplitMix64: small, fast and the same everywhere, unlike the standard
// library's distributions.
class Random {
 public:
  // The state is a plain counter: Next adds a fixed step to it and scrambles the sum, so one seed
  // always yields the same sequence.
  explicit Random(std::uint64_t seed) : m_state(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// 0 .. n-1
  int Below(int n) {
    // Scales the top 32 bits by n instead of taking a remainder, giving 0..n-1 for positive n: for
    // n = 4, top bits 0xC0000000 give (0xC0000000 * 4) >> 32 = 3.
    return static_cast<int>(((Next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
  }
  /// [lo, hi)
  double Uniform(double lo, double hi) {
    // The top 53 bits times 2^-53 fill a double's mantissa exactly and give a fraction in [0, 1),
    // which is then stretched to [lo, hi).
    return lo + (hi - lo) * static_cast<double>(Next() >> 11) * 0x1.0p-53;
  }
  // Uniform(0, 1) is below 1 and never below 0, so p = 1 is always true and p = 0 never.
  bool Chance(double p) { return Uniform(0, 1) < p; }

 private:
  std::uint64_t m_state;
};

// Gregorian rule: 2000 is leap because it divides by 400.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Counts whole days from 2000-01-01, then peels off whole years and months; expects s >= 0.
// Example: s = 366 * 86400 + 3661 leaves rest 3661, which gives 01:01:01, and the 366 days use up
// the leap year 2000, so the result is 2001-01-01.
DateTime FromSecondsSince2000(std::int64_t s) {
  DateTime t;
  std::int64_t days = s / 86400;
  std::int64_t rest = s % 86400;
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  t.year = 2000;
  while (days >= (IsLeap(t.year) ? 366 : 365)) days -= IsLeap(t.year) ? 366 : 365, ++t.year;
  t.month = 1;
  while (days >= DateTime::DaysInMonth(t.year, t.month))
    days -= DateTime::DaysInMonth(t.year, t.month), ++t.month;
  // days is now 0-based within the month.
  t.day = static_cast<int>(days) + 1;
  return t;
}

// --- drawing ------------------------------------------------------------------

struct Ycc {
  std::uint8_t y, cb, cr;
};

std::uint8_t Byte(double v) {
  // Rounds to nearest and clamps, so conversion results outside 0..255 saturate instead of
  // wrapping.
  return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Studio-range BT.601, the conversion the decoder's tables undo.
Ycc Rgb(double r, double g, double b) {
  // Example: white (250, 250, 250) gives Y = 16 + 219.859 * 250 / 256 ≈ 230.7, which rounds to
  // 231. The Cb and Cr coefficients each sum to zero, so Cb = Cr = 128, as for any grey.
  return {Byte(16 + (65.738 * r + 129.057 * g + 25.064 * b) / 256),
          Byte(128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256),
          Byte(128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256)};
}

struct Rgb3 {
  double r, g, b;
};
// Blends in RGB before converting: f = 0 gives a and f = 1 gives b.
Ycc Mix(Rgb3 a, Rgb3 b, double f) {
  return Rgb(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f);
}
Ycc Solid(Rgb3 c) { return Rgb(c.r, c.g, c.b); }

struct Palette {
  // Seven RGB colours of one camera's scene, components 0..255.
  Rgb3 sky_top, sky_bottom, ground, kerb_a, kerb_b, ball, box;
};

// One look per camera, told apart by colour and, in monochrome, by brightness.
constexpr Palette kPalettes[4] = {
    {{40, 90, 200},
     {150, 200, 250},
     {70, 80, 70},
     {230, 230, 230},
     {200, 30, 30},
     {250, 220, 40},
     {20, 30, 80}},
    {{200, 70, 30},
     {250, 190, 110},
     {90, 60, 40},
     {240, 240, 240},
     {30, 30, 30},
     {40, 200, 230},
     {80, 30, 10}},
    {{20, 120, 90},
     {160, 230, 190},
     {50, 90, 40},
     {250, 250, 250},
     {230, 160, 0},
     {220, 40, 200},
     {10, 60, 40}},
    {{90, 40, 150},
     {210, 170, 240},
     {50, 50, 90},
     {255, 255, 255},
     {30, 160, 60},
     {250, 140, 20},
     {50, 20, 80}},
};
constexpr Rgb3 kWhite = {250, 250, 250};

// Draws into the luma plane at full resolution and into the stored chroma
// planes at half resolution; shapes on even coordinates cover whole chroma
// samples.
class Canvas {
 public:
  // Keeps a reference to the picture, which must outlive the canvas; with colour false only luma
  // is drawn and the chroma planes keep what the caller put there.
  Canvas(ScenePicture& p, bool colour) : m_p(p), m_colour(colour) {}

  void FillRect(int x, int y, int w, int h, Ycc c) {
    Span(m_p.luma.data(), kEncoderWidth, kEncoderHeight, x, y, x + w, y + h, c.y);
    if (!m_colour) return;
    // Chroma bounds round outward: x = 3, w = 4 covers luma 3..6 and gives chroma columns 1..3,
    // which is luma 2..7, so odd edges bleed colour by one pixel while even x and w map exactly.
    const int x0 = x >> 1, y0 = y >> 1, x1 = (x + w + 1) >> 1, y1 = (y + h + 1) >> 1;
    Span(m_p.cb.data(), kStoredChromaWidth, kStoredChromaHeight, x0, y0, x1, y1, c.cb);
    Span(m_p.cr.data(), kStoredChromaWidth, kStoredChromaHeight, x0, y0, x1, y1, c.cr);
  }

  void FillCircle(double cx, double cy, double r, Ycc c) {
    Disc(m_p.luma.data(), kEncoderWidth, kEncoderHeight, cx, cy, r, c.y);
    if (!m_colour) return;
    // Chroma gets the same disc with centre and radius halved.
    Disc(m_p.cb.data(), kStoredChromaWidth, kStoredChromaHeight, cx / 2, cy / 2, r / 2, c.cb);
    Disc(m_p.cr.data(), kStoredChromaWidth, kStoredChromaHeight, cx / 2, cy / 2, r / 2, c.cr);
  }

  /// Text in the sample font, each glyph pixel a `scale` square, 1 pixel of
  /// space between glyphs.
  void Text(int x, int y, int scale, const std::string& text, Ycc c) {
    for (char ch : text) {
      // Each of the seven row bytes holds five columns; mask 0x10 >> col tests bit 4 for the
      // leftmost column down to bit 0 for the rightmost.
      const std::uint8_t* rows = SampleGlyph(ch);
      for (int r = 0; r < kGlyphHeight; ++r)
        for (int col = 0; col < kGlyphWidth; ++col)
          if (rows[r] & (0x10 >> col)) FillRect(x + col * scale, y + r * scale, scale, scale, c);
      x += (kGlyphWidth + 1) * scale;
    }
  }
  static int TextWidth(int scale, std::size_t chars) {
    // Leaves out the space after the last glyph: 8 characters at scale 4 give 8 * 24 - 4 = 188
    // pixels.
    return chars == 0 ? 0 : static_cast<int>(chars) * (kGlyphWidth + 1) * scale - scale;
  }

 private:
  // Fills the half-open rectangle [x0, x1) x [y0, y1) after clipping to the plane, so shapes
  // partly or wholly off the picture are allowed.
  static void Span(std::uint8_t* plane, int width, int height, int x0, int y0, int x1, int y1,
                   std::uint8_t v) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    // A width that is empty or fully clipped returns here; otherwise memset would get a negative
    // size cast to a huge size_t.
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y)
      std::memset(plane + y * width + x0, v, static_cast<std::size_t>(x1 - x0));
  }
  // Pixels whose centres lie inside the circle.
  static void Disc(std::uint8_t* plane, int width, int height, double cx, double cy, double r,
                   std::uint8_t v) {
    // Limits the rows to those the circle can reach and to the plane.
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - r)));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(cy + r)));
    for (int y = y0; y <= y1; ++y) {
      const double dy = y + 0.5 - cy;
      if (dy * dy > r * r) continue;
      const double dx = std::sqrt(r * r - dy * dy);
      // Picks the integer x whose centre x + 0.5 lies within cx ± dx. Example: cx = 10, r = 2, dy
      // = 0.5 gives dx ≈ 1.936, so x0 = ceil(7.564) = 8 and x1 = floor(11.436) = 11, the pixels
      // with centres 8.5..11.5.
      const int x0 = static_cast<int>(std::ceil(cx - dx - 0.5));
      const int x1 = static_cast<int>(std::floor(cx + dx - 0.5));
      // x1 is inclusive, so the span ends at x1 + 1; Span clips whatever lies off the plane.
      Span(plane, width, height, x0, y, x1 + 1, y + 1, v);
    }
  }

  ScenePicture& m_p;
  bool m_colour;
};

std::string TwoDigits(int v) {
  // Always two characters, with the tens digit taken modulo 10: 7 gives 07 and 2012 gives 12.
  return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10);
}

// --- the vehicle -----------------------------------------------------------------

// A car driving through town: cruising, slowing and signalling for right-
// angle turns, stopping at lights. Positions integrate speed and course, so
// odometer, speed, course and track agree.
class Vehicle {
 public:
  // All draws go through the given stream, in an order that the whole route depends on.
  explicit Vehicle(Random& random) : m_random(random) {
    // Starts along one of four axes, tilted by up to 20 degrees; adding 360 before fmod maps a
    // heading of -10 to 350.
    m_heading = 90.0 * random.Below(4) + random.Uniform(-20, 20);
    m_heading = std::fmod(m_heading + 360.0, 360.0);
    // The reported distance starts between 12,000,000 and 15,999,999.
    m_odometer_start = 12000000 + static_cast<std::uint32_t>(random.Below(4000000));
    // Already under way when the recording starts.
    StartCruise();
    // Setting the speed to the target skips accelerating from 0.
    m_speed = m_target;
  }

  // Runs one step of dt seconds through the phase state machine, then moves the car at its new
  // speed along its new heading, so position and odometer follow speed and course.
  void Step(double dt) {
    switch (m_phase) {
      case Phase::Cruise:
        Approach(m_target, dt);
        if ((m_left -= dt) <= 0) NextManoeuvre();
        break;
      case Phase::Signal:
        Approach(kTurnSpeed, dt);
        // After 3 seconds of signalling at turning speed, the 90-degree turn starts.
        if ((m_left -= dt) <= 0) m_phase = Phase::Turn, m_turn_left = 90;
        break;
      case Phase::Turn: {
        Approach(kTurnSpeed, dt);
        // Turns at most 15 degrees per second and never past the remaining angle, so at 5 fps a
        // turn takes 90 / 3 = 30 steps; the 1e-9 test absorbs rounding left by the subtractions.
        const double turn = std::min(m_turn_left, kTurnRate * dt);
        m_heading = std::fmod(m_heading + m_turn_dir * turn + 360.0, 360.0);
        if ((m_turn_left -= turn) <= 1e-9) {
          m_indicators = 0;
          ++m_turns;
          StartCruise();
        }
        break;
      }
      case Phase::Braking:
        Approach(0, dt);
        // Exact zero is reached because Approach clamps to the target instead of overshooting it.
        if (m_speed == 0) {
          m_phase = Phase::Stopped;
          m_left = m_random.Uniform(3, 9);
          ++m_stops;
          // Each stop adds 0 to 5 to each of these two counters.
          m_boarded += static_cast<std::uint16_t>(m_random.Below(6));
          m_alighted += static_cast<std::uint16_t>(m_random.Below(6));
        }
        break;
      case Phase::Stopped:
        if ((m_left -= dt) <= 0) StartCruise();
        break;
    }
    // Heading is a compass course (0 north, 90 east), so sin gives the east part and cos the north
    // part.
    const double h = m_heading * kPi / 180.0;
    m_east += m_speed * dt * std::sin(h);
    m_north += m_speed * dt * std::cos(h);
    m_odometer += m_speed * dt;
  }

  double Latitude() const { return kStartLatitude + m_north / kMetresPerDegree; }
  double Longitude() const {
    // East metres are scaled by the cosine of the start latitude, because a degree of longitude
    // shrinks away from the equator: at 55.75 degrees one degree spans about 111195 * 0.563 ≈
    // 62,600 m.
    return kStartLongitude + m_east / (kMetresPerDegree * std::cos(kStartLatitude * kPi / 180.0));
  }
  int SpeedKmh() const { return static_cast<int>(std::lround(m_speed * 3.6)); }
  std::uint8_t AzimuthHalf() const {
    // Course in 2-degree steps, 0..179, wrapping near north: heading 359 gives lround(179.5) =
    // 180, which modulo 180 is 0.
    return static_cast<std::uint8_t>(std::lround(m_heading / 2.0) % 180);
  }
  double Odometer() const { return m_odometer; }
  std::uint32_t Distance() const {
    // Adds the whole metres driven to the random starting reading.
    return m_odometer_start + static_cast<std::uint32_t>(m_odometer);
  }
  std::uint8_t Indicators() const { return m_indicators; }
  std::uint16_t Stops() const { return m_stops; }
  std::uint16_t Boarded() const { return m_boarded; }
  std::uint16_t Alighted() const { return m_alighted; }
  std::uint16_t Turns() const { return m_turns; }

 private:
  enum class Phase { Cruise, Signal, Turn, Braking, Stopped };
  static constexpr double kTurnSpeed = 18 / 3.6;  // m/s
  static constexpr double kTurnRate = 15;         // degrees per second
  static constexpr double kAccelerate = 1.5;      // m/s^2
  static constexpr double kBrake = 2.5;           // m/s^2

  // Sets a target of 30 to 70 km/h, stored in m/s and held for 6 to 20 seconds; Approach reaches
  // it gradually.
  void StartCruise() {
    m_phase = Phase::Cruise;
    m_target = m_random.Uniform(30, 70) / 3.6;
    m_left = m_random.Uniform(6, 20);
  }

  // Uses r to choose: below 0.45 signal and turn (45%), below 0.7 brake to a stop (25%), otherwise
  // cruise on with a new target (30%).
  void NextManoeuvre() {
    const double r = m_random.Uniform(0, 1);
    if (r < 0.45) {
      m_phase = Phase::Signal;
      m_turn_dir = m_random.Chance(0.5) ? -1 : 1;
      // Direction -1 lowers the heading and lights bit 0; +1 raises it and lights bit 1.
      m_indicators = m_turn_dir < 0 ? 1 : 2;  // bit 0 left, bit 1 right
      m_left = 3;
    } else if (r < 0.7) {
      m_phase = Phase::Braking;
    } else {
      StartCruise();
    }
  }

  void Approach(double target, double dt) {
    // Moves the speed toward the target by at most 1.5 m/s² up or 2.5 m/s² down and lands exactly
    // on it: braking at dt = 0.2 loses 0.5 m/s per step.
    if (m_speed < target)
      m_speed = std::min(target, m_speed + kAccelerate * dt);
    else
      m_speed = std::max(target, m_speed - kBrake * dt);
  }

  Random& m_random;
  Phase m_phase = Phase::Cruise;
  // m_left counts down the seconds left in a Cruise, Signal or Stopped phase; m_turn_left counts
  // down the degrees still to turn.
  double m_speed = 0, m_target = 0, m_left = 0, m_turn_left = 0, m_heading = 0;
  int m_turn_dir = 1;
  // Metres east and north of the start and metres driven, all integrated from speed.
  double m_east = 0, m_north = 0, m_odometer = 0;
  std::uint32_t m_odometer_start = 0;
  std::uint8_t m_indicators = 0;
  std::uint16_t m_stops = 0, m_boarded = 0, m_alighted = 0, m_turns = 0;
};

// Stretches without a GPS fix (tunnels, town canyons), alternately reported
// as blanks and as 0xFF bytes.
class FixSchedule {
 public:
  // The first outage begins 3 to 8 seconds in.
  explicit FixSchedule(Random& random) : m_random(random) { m_next = random.Uniform(3, 8); }
  /// 0: fix; 1: blanks; 2: 0xFF bytes. Time must not go backwards.
  int At(double t) {
    // Moves to the next window once t is past the current end and at or past the next start,
    // looping if t skipped several windows; each window lasts 2 to 5 s and the next begins 15 to
    // 40 s after it ends.
    while (t >= m_end && t >= m_next) {
      m_start = m_next;
      m_end = m_start + m_random.Uniform(2, 5);
      m_next = m_end + m_random.Uniform(15, 40);
      // Kinds alternate, and starting at 2 makes the first outage report blanks.
      m_kind = m_kind == 1 ? 2 : 1;
    }
    // Start and end of -1 make every time before the first window a fix.
    return t >= m_start && t < m_end ? m_kind : 0;
  }

 private:
  Random& m_random;
  double m_start = -1, m_end = -1, m_next = 0;
  int m_kind = 2;
};

// Each camera records on its timer and now and then for an event: motion
// mostly, sometimes an alarm or a duplet.
class CauseSchedule {
 public:
  CauseSchedule(Random& random, int camera) : m_random(random) {
    // Each camera's first event is staggered by a further 0.7 s.
    m_next = random.Uniform(1, 6) + 0.7 * camera;
  }
  // Every camera's schedule draws from one stream, so the results depend on calling At for the
  // cameras in the same order each tick.
  int At(double t) {
    while (t >= m_end && t >= m_next) {
      m_start = m_next;
      m_end = m_start + m_random.Uniform(1, 3.5);
      m_next = m_end + m_random.Uniform(4, 14);
      const int r = m_random.Below(4);
      // Gives cause 2 with chance 1/2, and 3 or 5 with chance 1/4 each.
      m_cause = r < 2 ? 2 : r == 2 ? 3 : 5;
    }
    // Outside an event window the cause is 6.
    return t >= m_start && t < m_end ? m_cause : 6;
  }

 private:
  Random& m_random;
  double m_start = -1, m_end = -1, m_next = 0;
  int m_cause = 6;
};

// Places records and gaps on the image, going round a card when asked.
class ImageWriter {
 public:
  // m_erased is 16 Units of 0xFF, the largest chunk Erase writes at once.
  ImageWriter(SampleSink& sink, int unit_size, std::int64_t card_units, bool wrap)
      : m_sink(sink),
        m_unit(unit_size),
        m_card_units(card_units),
        m_wrap(wrap),
        m_erased(static_cast<std::size_t>(unit_size) * 16, 0xFF) {}

  /// Where the next item of `units` Units goes. On a wrapped card an item
  /// that does not fit before the end goes to Unit 0; the Units left behind
  /// keep what they held, erased ones if never written.
  std::int64_t Place(int units) {
    // card_units of 0 means no card, so items follow one another without limit.
    if (m_card_units > 0 && m_cursor + units > m_card_units) {
      if (!m_wrap)
        throw SampleOptionsError("the recording does not fit the card of " +
                                 std::to_string(m_card_units * m_unit) +
                                 " bytes; give a larger card, fewer seconds, or --wrap");
      // Erases only from the highest Unit written, or from the cursor if that is beyond it, to the
      // card end, so Units between cursor and m_high keep older records. Example: on a 100-Unit
      // card with cursor and m_high at 99, a 3-Unit record erases Unit 99 and goes to Unit 0 in
      // pass 1.
      Erase(std::max(m_cursor, m_high), m_card_units);
      m_cursor = 0;
      ++m_pass;
    }
    const std::int64_t at = m_cursor;
    m_cursor += units;
    // m_high is one past the furthest Unit ever placed, which sets the image length.
    m_high = std::max(m_high, m_cursor);
    return at;
  }

  void Write(std::int64_t unit, const std::uint8_t* data, std::size_t bytes) {
    // The byte offset is the Unit index times the Unit size.
    m_sink.WriteAt(unit * m_unit, data, bytes);
  }

  /// Erases what the card holds beyond anything written; returns the image size.
  std::int64_t Finish() {
    // After a wrap m_high already equals the card size, so this writes nothing.
    if (m_card_units > 0) Erase(m_high, m_card_units);
    // Without a card the image ends at the last Unit placed.
    return std::max(m_high, m_card_units) * m_unit;
  }

  std::int64_t Cursor() const { return m_cursor; }
  std::int64_t Pass() const { return m_pass; }

 private:
  void Erase(std::int64_t from, std::int64_t to) {
    // Erases in chunks of 16 Units; the last chunk is shortened to end exactly at `to`.
    const std::int64_t chunk = static_cast<std::int64_t>(m_erased.size()) / m_unit;
    for (std::int64_t u = from; u < to; u += chunk) {
      const std::int64_t n = std::min(chunk, to - u);
      m_sink.WriteAt(u * m_unit, m_erased.data(), static_cast<std::size_t>(n * m_unit));
    }
    m_high = std::max(m_high, to);
  }

  SampleSink& m_sink;
  std::int64_t m_unit;
  std::int64_t m_card_units;
  bool m_wrap;
  std::vector<std::uint8_t> m_erased;
  std::int64_t m_cursor = 0;
  std::int64_t m_high = 0;
  std::int64_t m_pass = 0;
};

}  // namespace

// Grows the buffer to cover the write; resize zero-fills any skipped bytes, and a later write over
// the same offsets replaces the earlier bytes.
void MemorySampleSink::WriteAt(std::int64_t offset, const std::uint8_t* data, std::size_t size) {
  const auto end = static_cast<std::size_t>(offset) + size;
  if (m_bytes.size() < end) m_bytes.resize(end);
  std::memcpy(m_bytes.data() + offset, data, size);
}

void RenderScene(const SceneMoment& m, ScenePicture& picture) {
  // camera & 3 keeps the palette index within the four entries.
  const Palette& pal = kPalettes[m.camera & 3];
  Canvas canvas(picture, m.colour);
  // In monochrome Canvas draws only luma, so chroma is set once to the neutral 128.
  if (!m.colour) {
    std::fill(picture.cb.begin(), picture.cb.end(), std::uint8_t{128});
    std::fill(picture.cr.begin(), picture.cr.end(), std::uint8_t{128});
  }

  // Sky in bands of 8 rows: every 4x4 block stays within one band.
  constexpr int kHorizon = 144;
  // Draws 18 bands whose mix fraction band / 17 runs from exactly sky_top to exactly sky_bottom.
  // With the kerb and ground below, the background spans the full width down to kEncoderHeight and
  // repaints the reused picture first.
  for (int band = 0; band < kHorizon / 8; ++band)
    canvas.FillRect(0, band * 8, kEncoderWidth, 8,
                    Mix(pal.sky_top, pal.sky_bottom, band / (kHorizon / 8.0 - 1)));

  // The kerb on the horizon and the lane marks below it scroll with the
  // distance driven; front and left cameras see them run one way, the others
  // the other way.
  const int dir = m.camera % 2 == 0 ? 1 : -1;
  // fmod(odometer * 3, 32), truncated and doubled, gives an even shift of 0..62: at 10.5 m, 31.5
  // becomes 31 and then 62.
  const int kerb_shift =
      static_cast<int>(std::fmod(m.odometer * 3.0, 32.0)) * 2;  // even: whole chroma samples
  canvas.FillRect(0, kHorizon, kEncoderWidth, 16, Solid(pal.kerb_a));
  // Stripes 32 wide every 64 pixels start one period left of the picture, so a shift of up to 62
  // either way keeps the pattern unbroken at the left edge.
  for (int x = -64 + dir * kerb_shift; x < kEncoderWidth + 64; x += 64)
    canvas.FillRect(x, kHorizon, 32, 16, Solid(pal.kerb_b));
  canvas.FillRect(0, kHorizon + 16, kEncoderWidth, kEncoderHeight - kHorizon - 16,
                  Solid(pal.ground));
  // Lane marks move twice as far per metre as the kerb, with an even shift of 0..78 over an
  // 80-pixel period.
  const int lane_shift = static_cast<int>(std::fmod(m.odometer * 6.0, 40.0)) * 2;
  for (int x = -80 + dir * lane_shift; x < kEncoderWidth + 80; x += 80)
    canvas.FillRect(x, 192, 40, 8, Solid(kWhite));

  // A ball bouncing over the horizon.
  const double phase = m.seconds / 4.0 + m.camera * 0.25;
  // Phase 0 gives 1 (right), 1 gives 0 (left), 0.5 gives 0.5; phase rises by 1/4 per second, so
  // each crossing takes 4 s.
  const double across = std::abs(std::fmod(phase, 2.0) - 1.0);  // triangle wave 0..1
  const double hop = std::abs(std::sin(kPi * (m.seconds * 0.8 + m.camera * 0.3)));
  // x runs from 40 to 300, and y from 126 at a bounce up to 46 at the top of a hop.
  canvas.FillCircle(40 + across * 260, 126 - hop * 80, 18, Solid(pal.ball));

  // The camera number, large.
  const Ycc text = Solid(kWhite);
  canvas.FillRect(8, 8, 64, 100, Solid(pal.box));
  // The digit at scale 10 is 50 x 70 pixels inside the 64 x 100 box.
  canvas.Text(14, 14, 10, std::string(1, static_cast<char>('1' + (m.camera & 3))), text);
  canvas.Text(22, 90, 2, "CAM", text);

  // Date and speed at the top right, the running clock at the bottom.
  const DateTime& c = m.clock;
  const std::string date =
      std::to_string(c.year) + "-" + TwoDigits(c.month) + "-" + TwoDigits(c.day);
  const std::string speed = std::to_string(m.speed_kmh) + " KM/H";
  canvas.FillRect(206, 4, 130, 44, Solid(pal.box));
  canvas.Text(212, 10, 2, date, text);
  canvas.Text(212, 30, 2, speed, text);
  const std::string clock =
      TwoDigits(c.hour) + ":" + TwoDigits(c.minute) + ":" + TwoDigits(c.second);
  const int clock_width = Canvas::TextWidth(4, clock.size());
  // Centres the clock and rounds its left edge down to even, so the glyph squares of even scale 4
  // cover whole chroma samples.
  const int clock_x = (kEncoderWidth - clock_width) / 2 / 2 * 2;
  canvas.FillRect(clock_x - 8, 206, clock_width + 16, 42, Solid(pal.box));
  canvas.Text(clock_x, 214, 4, clock, text);
}

// Checks run in order and the first failure throws, so the message names the first bad option.
void ValidateSampleOptions(const SampleOptions& o) {
  if (o.cameras < 1 || o.cameras > 4) throw SampleOptionsError("cameras must be 1 to 4");
  if (o.fps < 1 || o.fps > 99) throw SampleOptionsError("fps must be 1 to 99");
  // seconds is checked only without wrap, because a wrapped card sets the length.
  if (!o.wrap && o.seconds < 1) throw SampleOptionsError("seconds must be at least 1");
  if (o.start.year < 2000 || o.start.year > 2099 || o.start.month < 1 || o.start.month > 12 ||
      !DateTime::IsValidDate(o.start.year, o.start.month, o.start.day) || o.start.hour < 0 ||
      o.start.hour > 23 || o.start.minute < 0 || o.start.minute > 59 || o.start.second < 0 ||
      o.start.second > 59)
    throw SampleOptionsError("the start must be a real date and time from 2000 to 2099");
  if (o.card_size < 0) throw SampleOptionsError("the card size cannot be negative");
  if (o.wrap && o.card_size == 0) throw SampleOptionsError("wrapping needs a card size");
  if (o.card_size > 0) {
    const int unit = UnitSize(o.unpacked);
    const std::int64_t need =
        static_cast<std::int64_t>(kMinCardRecords) * RecordBytes(o.colour, o.unpacked);
    // Only whole Units count: the size is rounded down before it is compared with 16 records.
    if (o.card_size / unit * unit < need)
      throw SampleOptionsError("a card must hold at least " + std::to_string(kMinCardRecords) +
                               " frame records: " + std::to_string(need) +
                               " bytes for this layout");
    // The summary's newest_unit is a 32-bit index, so the count of Units must fit in int32.
    if (o.card_size / unit > INT32_MAX)
      throw SampleOptionsError("the card has more Units than a Unit index can count");
  }
}

SampleSummary GenerateSample(const SampleOptions& o, SampleSink& sink,
                             const std::function<void(double)>& progress) {
  ValidateSampleOptions(o);
  const int unit_size = UnitSize(o.unpacked);
  const int record_units = RecordUnits(o.colour);
  const int record_bytes = RecordBytes(o.colour, o.unpacked);
  // 0 when there is no card, which ImageWriter takes as unbounded.
  const std::int64_t card_units = o.card_size / unit_size;

  // Separate streams, so that turning one option on does not reshuffle the
  // route or the causes.
  Random route_random(o.seed * 4 + 0);
  Random event_random(o.seed * 4 + 1);
  Random gap_random(o.seed * 4 + 2);
  Random counter_random(o.seed * 4 + 3);
  // Vehicle and FixSchedule share route_random and draw from it in turn, so changing the draws of
  // either one shifts the other's.
  Vehicle vehicle(route_random);
  FixSchedule fix(route_random);
  std::vector<CauseSchedule> causes;
  for (int c = 0; c < o.cameras; ++c) causes.emplace_back(event_random, c);
  // power_ons is 1..60 and counter_base 0..2999, both fixed for the whole run.
  const std::uint16_t power_ons = static_cast<std::uint16_t>(1 + counter_random.Below(60));
  const std::uint16_t counter_base = static_cast<std::uint16_t>(counter_random.Below(3000));

  ImageWriter writer(sink, unit_size, card_units, o.wrap);
  ScenePicture picture;
  std::vector<std::uint8_t> record(static_cast<std::size_t>(record_bytes));
  std::vector<std::uint8_t> gap(static_cast<std::size_t>(unit_size));
  const std::int64_t start_seconds = o.start.SecondsSince2000();
  // Last second the loop accepts; going past it throws.
  const std::int64_t last_second = DateTime{2099, 12, 31, 23, 59, 59}.SecondsSince2000();
  // With wrap the record count is open, and the loop ends by card position instead.
  const std::int64_t total_records =
      o.wrap ? 0 : static_cast<std::int64_t>(o.seconds) * o.fps * o.cameras;
  const double dt = 1.0 / o.fps;

  SampleSummary summary;
  summary.first_counter = kFirstFrameCounter;
  std::uint32_t counter = kFirstFrameCounter;
  FrameHeader header;
  std::int64_t gaps_made = 0;
  bool done = false;
  for (std::int64_t tick = 0; !done; ++tick) {
    const double t = static_cast<double>(tick) * dt;
    // Integer division keeps fps ticks in one second: at 5 fps, ticks 0..4 share the start second.
    const std::int64_t now = start_seconds + tick / o.fps;
    if (now > last_second) throw SampleOptionsError("the recording would run past the year 2099");
    const DateTime clock = FromSecondsSince2000(now);
    const int fix_kind = fix.At(t);
    for (int camera = 0; camera < o.cameras; ++camera) {
      // Checked before each record, so a run can stop mid-tick: with wrap once pass 1 reaches half
      // the card, otherwise after seconds * fps * cameras records.
      if (o.wrap ? writer.Pass() >= 1 && writer.Cursor() >= card_units / 2
                 : summary.records >= total_records) {
        done = true;
        break;
      }
      const int cause = causes[camera].At(t);

      // Reset for each record, so fields set for one camera or option do not leak into the next
      // header.
      header = FrameHeader();
      header.SetFlags(static_cast<std::uint8_t>(
          kFlagsBase | camera | (o.cameras > 1 ? flag::kMultiChannel : 0) |
          (o.unpacked ? flag::kUnpacked : 0) | (o.colour ? flag::kColour : 0)));
      header.SetSpeedPresent(true);
      // Cause in the high byte and camera number 1..4 in the low byte: cause 6 on camera 0 gives
      // 0x0601.
      header.SetTitleKey(static_cast<std::uint16_t>((cause << 8) | (camera + 1)));
      header.SetFrameCounter(counter);
      header.SetDateTime(clock);
      header.SetFps(static_cast<std::uint8_t>(o.fps));
      header.SetCause(static_cast<std::uint8_t>(cause));
      // Clamped to 255 to fit the byte.
      header.SetSpeed(static_cast<std::uint8_t>(std::min(255, vehicle.SpeedKmh())));
      if (o.counter_view) {
        header.SetCounters({static_cast<std::uint16_t>(counter_base + vehicle.Stops()),
                            vehicle.Boarded(), vehicle.Alighted(), vehicle.Turns(), power_ons});
      } else {
        header.SetIndicators(vehicle.Indicators());
        // Kind 0 writes coordinates; 1 and 2 fill fields of 9 and 10 characters with spaces or
        // with 0xFF bytes.
        if (fix_kind == 0)
          header.SetGps(vehicle.Latitude(), vehicle.Longitude());
        else if (fix_kind == 1)
          header.SetGpsChars("         ", "          ");
        else
          header.SetGpsChars("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
                             "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF");
      }
      header.SetAzimuthHalf(vehicle.AzimuthHalf());
      header.SetDistance(vehicle.Distance());
      // Sealed only after the last field is set.
      header.SealCrc();

      SceneMoment moment;
      moment.camera = camera;
      moment.seconds = t;
      moment.clock = clock;
      moment.odometer = vehicle.Odometer();
      moment.speed_kmh = vehicle.SpeedKmh();
      moment.colour = o.colour;
      // The same picture buffer is redrawn for every camera and record.
      RenderScene(moment, picture);
      EncodeFrame(header, picture.Planes(), record.data());
      // A record that does not fit before the end of a wrapped card is placed at Unit 0.
      const std::int64_t at = writer.Place(record_units);
      writer.Write(at, record.data(), record.size());
      // Updated for every record, so it ends at the newest record's Unit.
      summary.newest_unit = static_cast<std::int32_t>(at);
      summary.last_counter = counter++;
      ++summary.records;

      // Invalid Units now and then: erased (0xFF), zeroed, and a header whose
      // CRC holds but whose Invalid flag is set. The first comes early so
      // that short samples show one.
      if (o.gaps && (summary.records == 3 || (summary.records > 3 && gap_random.Chance(0.08)))) {
        // Kinds cycle through 0xFF, zeroes and a rejected header; each run is 1 to 3 Units of one
        // kind.
        const int kind = static_cast<int>(gaps_made++ % 3);
        const int units = 1 + gap_random.Below(3);
        for (int u = 0; u < units; ++u) {
          std::fill(gap.begin(), gap.end(), kind == 0 ? 0xFF : 0x00);
          if (kind == 2) {
            // A copy of this record's sealed header, with the Invalid flag added and the CRC
            // sealed again, is scattered into the zeroed Unit.
            FrameHeader rejected = header;
            rejected.SetFlags(static_cast<std::uint8_t>(header.Flags() | flag::kInvalid));
            rejected.SealCrc();
            rejected.Scatter(gap.data());
          }
          // Each gap Unit is placed on its own, so on a wrapped card a run can split across the
          // card end and Unit 0.
          writer.Write(writer.Place(1), gap.data(), gap.size());
          ++summary.gap_units;
        }
      }
      // Reports every 16 records. With wrap the end point is 1.5 card lengths: pass 1 with the
      // cursor at half the card gives (card + card / 2) / (1.5 * card) = 1.
      if (progress && summary.records % 16 == 0)
        progress(
            o.wrap
                ? std::min(1.0, static_cast<double>(writer.Pass() * card_units + writer.Cursor()) /
                                    (1.5 * static_cast<double>(card_units)))
                : static_cast<double>(summary.records) / static_cast<double>(total_records));
    }
    // The vehicle advances once per tick, after all cameras, so every camera of a tick sees the
    // same speed and position.
    vehicle.Step(dt);
  }
  // Finish erases any unwritten card tail before the size is taken.
  summary.bytes = writer.Finish();
  if (progress) progress(1.0);
  return summary;
}

}  // namespace wq
