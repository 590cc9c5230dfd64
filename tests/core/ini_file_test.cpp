// The settings store: reading with defaults, writing in order, values kept
// verbatim, saving without harming the old file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/platform/ini_file.h"

namespace wq {
namespace {

namespace fs = std::filesystem;

// Reads the file as raw bytes, so the CR LF line ends that Save writes are compared exactly and
// not translated on the way in.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each on-disk test its own folder under the system temp directory, named after the test, so
// no two tests touch the same files.
class IniFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name depends only on the test's name, so a rerun gets the same folder; remove_all
    // first clears anything an interrupted earlier run left there.
    m_dir =
        fs::temp_directory_path() /
        ("wq_ini_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    // Gives the owner full rights on the folder before removing it, so a permission taken away
    // during a test cannot keep remove_all from cleaning up.
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(m_dir);
  }
  // Set in SetUp; every on-disk test builds its paths from it.
  fs::path m_dir;
};

// Only UnPuck is present. Every other read names either a missing key in a present section or a
// missing section, and each of them returns the default it was given.
TEST(IniFile, MissingKeysAndSectionsGiveTheDefaults) {
  const IniFile ini = IniFile::Parse("[AviSave]\nUnPuck=0\n");
  EXPECT_FALSE(ini.ReadBool("AviSave", "UnPuck", true));
  EXPECT_TRUE(ini.ReadBool("AviSave", "PBShow", true));
  EXPECT_EQ(ini.ReadInteger("TrkSave", "CorrectionValue", 100), 100);
  EXPECT_EQ(ini.ReadString("AviSave", "AviPath", "/opt/wq"), "/opt/wq");
  EXPECT_FALSE(ini.Has("Avi", "Handler"));
}

TEST(IniFile, ReadsNumbersAndBooleansOrFallsBack) {
  const IniFile ini = IniFile::Parse(
      "[S]\n"
      "a= 42 \n"
      "b=-7\n"
      "c=+3\n"
      "d=12abc\n"
      "e=\n"
      "f=99999999999\n"
      "t=1\n"
      "u=5\n"
      "z=0\n"
      "w=true\n");
  // Each row pairs a key with what ReadInteger must return when the default is -1. The -1 rows are
  // values that must be rejected whole: d has trailing letters, e is empty, and f exceeds a 32-bit
  // int. None of them may give a partial or wrapped number.
  const struct {
    const char* key;
    int value;
  } numbers[] = {{"a", 42}, {"b", -7}, {"c", 3}, {"d", -1}, {"e", -1}, {"f", -1}};
  // Streaming the key into the failure message lets a failing row name itself.
  for (const auto& n : numbers) EXPECT_EQ(ini.ReadInteger("S", n.key, -1), n.value) << n.key;
  // Any nonzero integer reads as true: both 1 and 5 do, and only 0 reads as false.
  EXPECT_TRUE(ini.ReadBool("S", "t", false));
  EXPECT_TRUE(ini.ReadBool("S", "u", false));
  EXPECT_FALSE(ini.ReadBool("S", "z", true));
  // Not a number: the default stands, whichever it is.
  EXPECT_TRUE(ini.ReadBool("S", "w", true));
  EXPECT_FALSE(ini.ReadBool("S", "w", false));
}

TEST(IniFile, ValuesKeepCommasSemicolonsAndEqualsSigns) {
  IniFile ini;
  // The value holds a semicolon, a comma and an '=' sign. Reading it back whole shows that only
  // the first '=' on the line splits key from value, and that nothing else in the line is taken as
  // a comment or a separator.
  ini.WriteString("AviSave", "AviPath", "/media/card/a;b,c=d");
  ini.WriteString("TForm1", "Props", "cboxSIZE.ItemIndex,cboxCANEL.ItemIndex;N2.Checked");
  // Text gives the serialized form and Parse reads it back, so the round trip needs no file.
  const IniFile back = IniFile::Parse(ini.Text());
  EXPECT_EQ(back.ReadString("AviSave", "AviPath", ""), "/media/card/a;b,c=d");
  EXPECT_EQ(back.ReadString("TForm1", "Props", ""),
            "cboxSIZE.ItemIndex,cboxCANEL.ItemIndex;N2.Checked");
}

// Sections and keys come out in the order they were first written. PBShow joins AviSave even
// though TrkSave was written in between, and every line ends in CR LF.
TEST(IniFile, WritesInOrderWithCrLfAndUpdatesInPlace) {
  IniFile ini;
  ini.WriteBool("AviSave", "UnPuck", true);
  ini.WriteInteger("AviSave", "T_left", 0);
  ini.WriteBool("TrkSave", "LLView", false);
  ini.WriteBool("AviSave", "PBShow", false);
  ini.WriteBool("AviSave", "UnPuck", false);  // existing key keeps its place
  EXPECT_EQ(ini.Text(),
            "[AviSave]\r\nUnPuck=0\r\nT_left=0\r\nPBShow=0\r\n"
            "[TrkSave]\r\nLLView=0\r\n");
  // Sections and Keys list names in the same order as Text writes them.
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"AviSave", "TrkSave"}));
  EXPECT_EQ(ini.Keys("AviSave"), (std::vector<std::string>{"UnPuck", "T_left", "PBShow"}));
}

// The lower-case names in the file match a mixed-case lookup. A write with yet another spelling
// updates that entry, while Text keeps the spelling first read.
TEST(IniFile, LookupIgnoresCaseAndKeepsTheWrittenSpelling) {
  IniFile ini = IniFile::Parse("[trksave]\nllview=0\n");
  EXPECT_FALSE(ini.ReadBool("TrkSave", "LLView", true));
  ini.WriteBool("TRKSAVE", "LLVIEW", true);
  EXPECT_EQ(ini.Text(), "[trksave]\r\nllview=1\r\n");
}

// The leading mark is skipped and both names and values are trimmed. Lines starting with ';' or
// '#' and lines without '=' give no key, and a repeated key keeps its first value. A repeated [A]
// header adds to the first A, and the unclosed "[broken" starts no section, so y=3 also lands in
// A.
TEST(IniFile, ParsesCrLfBomCommentsBlanksAndRepeats) {
  const IniFile ini = IniFile::Parse(
      "\xEF\xBB\xBF; written by hand\r\n"
      "[A]\r\n"
      "  key  =  spaced value  \r\n"
      "; a comment=not a key\r\n"
      "# another\r\n"
      "\r\n"
      "no equals sign\r\n"
      "key=second is ignored\r\n"
      "[B]\r\n"
      "x=1\r\n"
      "[A]\r\n"
      "later=2\r\n"
      "[broken\r\n"
      "y=3");
  // Blanks around both name and value are trimmed; the inner blank stays.
  EXPECT_EQ(ini.ReadString("A", "key", ""), "spaced value");
  EXPECT_FALSE(ini.Has("A", "; a comment"));
  // later and y follow the [B] block in the text, yet they join the first A in order rather than
  // starting a second A.
  EXPECT_EQ(ini.Keys("A"), (std::vector<std::string>{"key", "later", "y"}));
  EXPECT_EQ(ini.ReadInteger("B", "x", 0), 1);
  // Comments and stray lines survive a round trip.
  const std::string text = ini.Text();
  // The mark is gone from the written text, but the comment that followed it still sits directly
  // before the header.
  EXPECT_NE(text.find("; written by hand\r\n[A]\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("; a comment=not a key\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("no equals sign\r\n"), std::string::npos) << text;
}

TEST(IniFile, LineBreaksInAValueCannotAddKeys) {
  IniFile ini;
  // Writing turns each CR and each LF into one space. The lone LF therefore gives one space and
  // the CR LF gives two, so the value stays on one line and cannot start a section or a key.
  ini.WriteString("AviSave", "AviPath", "/tmp/a\n[Evil]\r\nkey=1");
  const IniFile back = IniFile::Parse(ini.Text());
  EXPECT_EQ(back.Sections(), std::vector<std::string>{"AviSave"});
  EXPECT_EQ(back.ReadString("AviSave", "AviPath", ""), "/tmp/a [Evil]  key=1");
}

TEST(IniFile, AWrittenValueIsWhatTheSavedFileReadsBack) {
  // Reading trims the blanks around a value, so the store keeps a written
  // value as the next start will read it.
  for (const char* value : {" padded ", "a line break at the end\n", "\tx\r\n", "  "}) {
    IniFile ini;
    ini.WriteString("Navigator", "TileUrl", value);
    // Whatever the store holds right after the write must equal what a parse of its own text
    // holds. This covers padding, trailing line breaks and "  ", which trims to nothing.
    EXPECT_EQ(ini.Value("Navigator", "TileUrl"),
              IniFile::Parse(ini.Text()).Value("Navigator", "TileUrl"))
        << value;
  }
}

TEST(IniFile, RepeatedByteOrderMarksAreAllSkipped) {
  // Two marks in a row are both skipped, and Text writes neither back.
  const IniFile ini = IniFile::Parse("\xEF\xBB\xBF\xEF\xBB\xBF[A]\r\na=1\r\n");
  EXPECT_EQ(ini.Sections(), std::vector<std::string>{"A"});
  EXPECT_EQ(ini.Text(), "[A]\r\na=1\r\n");
}

TEST(IniFile, AByteOrderMarkAtTheStartOfALineIsDroppedAsAtTheStartOfTheFile) {
  // Found by fuzzing: a line written back first in the file began with the
  // mark, which the next reading dropped, so the file read differently.
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"\t\xEF\xBB\xBF=", "\t=\r\n"},
      {" \xEF\xBB\xBF a=1", "a=1\r\n"},
      {"[]\n\xEF\xBB\xBF#=", "[]\r\n#=\r\n"},  // a comment, not the key "#"
      {"[A]\r\n\xEF\xBB\xBF\xEF\xBB\xBF b = 2", "[A]\r\nb=2\r\n"},
      {"a=1\n\xEF\xBB\xBF[B]\nb=2", "a=1\r\n[B]\r\nb=2\r\n"},
      {"a=\xEF\xBB\xBF", "a=\xEF\xBB\xBF\r\n"},  // inside a value it is the value's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    // Each case gives the exact text that parsing and writing must produce. A mark after leading
    // blanks, or at the start of a later line, is dropped just as at the start of the file.
    const IniFile ini = IniFile::Parse(c.text);
    EXPECT_EQ(ini.Text(), c.written);
    // Writing must be stable: parsing the written text and writing it again gives the same bytes.
    EXPECT_EQ(IniFile::Parse(ini.Text()).Text(), ini.Text());
  }
}

TEST(IniFile, EraseKeyAndSection) {
  IniFile ini = IniFile::Parse("[A]\na=1\nb=2\n[B]\nc=3\n");
  ini.EraseKey("A", "a");
  // Section lookup ignores case, so "b" removes B along with its key. Erasing from a missing
  // section does nothing.
  ini.EraseSection("b");
  ini.EraseKey("Missing", "a");
  EXPECT_EQ(ini.Text(), "[A]\r\nb=2\r\n");
}

// Load of a missing file gives an empty store. Save then creates the file, and the non-ASCII value
// comes back byte for byte, both on disk and through a fresh Load.
TEST_F(IniFileOnDisk, MissingFileIsEmptyAndSaveCreatesIt) {
  const fs::path path = m_dir / "wqplay.ini";
  IniFile ini = IniFile::Load(path.string());
  EXPECT_TRUE(ini.Sections().empty());
  ini.WriteString("AviSave", "AviPath", "/home/Пользователь/видео");
  // ASSERT here because the checks that follow all read the saved file.
  ASSERT_TRUE(ini.Save(path.string()));
  EXPECT_EQ(ReadAll(path), "[AviSave]\r\nAviPath=/home/Пользователь/видео\r\n");
  EXPECT_EQ(IniFile::Load(path.string()).ReadString("AviSave", "AviPath", ""),
            "/home/Пользователь/видео");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator{}), 1);
}

// A settings file that cannot be read gives an empty store and says why on
// stderr; it never ends the program. (Tests may run as root, so the failures
// are made with paths no permission can open: a folder, a file as a folder.)
TEST_F(IniFileOnDisk, UnreadableFileGivesAnEmptyStoreAndALineOnStderr) {
  // A plain file whose path is then used as if it were a folder, for the second case.
  std::ofstream(m_dir / "plain", std::ios::binary) << "[A]\r\nb=1\r\n";
  // A folder at the settings path, so opening that path as a file fails whoever runs the test.
  fs::create_directories(m_dir / "wqplay.ini");
  const struct {
    const char* what;
    fs::path path;
  } cases[] = {
      {"a folder named like the file", m_dir / "wqplay.ini"},
      {"a path whose parent is a file", m_dir / "plain" / "wqplay.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::testing::internal::CaptureStderr();
    IniFile ini;
    // Load must not throw; wrapping the assignment makes a throw fail this case rather than end
    // the test.
    EXPECT_NO_THROW(ini = IniFile::Load(c.path.string()));
    // Stderr is collected right after Load, so only Load's output is checked.
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ini.Sections().empty());
    // The empty store still answers every read with its default.
    EXPECT_EQ(ini.ReadInteger("A", "b", 7), 7);
    // The message must name the path that could not be read.
    EXPECT_NE(said.find(c.path.string()), std::string::npos) << said;
  }
}

// Unlike an unreadable file, a missing one is not reported: the captured stderr must be empty.
TEST_F(IniFileOnDisk, MissingFileSaysNothing) {
  ::testing::internal::CaptureStderr();
  IniFile::Load((m_dir / "wqplay.ini").string());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The test relies on Save creating its temporary file at the target path plus ".tmp" plus the
// process id. A folder at that name makes that step fail, and the existing file must keep its
// bytes.
TEST_F(IniFileOnDisk, FailedSaveKeepsTheOldFile) {
  const fs::path path = m_dir / "wqplay.ini";
  std::ofstream(path, std::ios::binary) << "[AviSave]\r\nPBShow=1\r\n";
  // The temporary file cannot be created: a folder stands in its place.
  fs::create_directories(fs::path(path.string() + ".tmp" + std::to_string(::getpid())) / "x");
  IniFile ini;
  ini.WriteBool("AviSave", "PBShow", false);
  EXPECT_FALSE(ini.Save(path.string()));
  EXPECT_EQ(ReadAll(path), "[AviSave]\r\nPBShow=1\r\n");
}

TEST_F(IniFileOnDisk, SaveOntoAFolderFailsAndLeavesNoTemporaryFile) {
  const fs::path path = m_dir / "wqplay.ini";
  // The target is a folder with content, which no file write can replace.
  fs::create_directories(path / "inside");
  IniFile ini;
  ini.WriteBool("AviSave", "PBShow", true);
  EXPECT_FALSE(ini.Save(path.string()));
  EXPECT_TRUE(fs::is_directory(path / "inside"));
  // The count of one shows that m_dir holds only the wqplay.ini folder, with no temporary file
  // left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator{}), 1);
}

TEST_F(IniFileOnDisk, SaveIntoAMissingFolderFails) {
  IniFile ini;
  ini.WriteBool("AviSave", "PBShow", true);
  // Save creates no missing parent folders; it just returns false.
  EXPECT_FALSE(ini.Save((m_dir / "no" / "such" / "wqplay.ini").string()));
}

}  // namespace
}  // namespace wq
