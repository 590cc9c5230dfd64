// Where the program finds its documents and keeps its settings, in the build
// tree (everything beside the executable) and in an installed tree
// (<prefix>/bin and <prefix>/share/wqplay).
#include "app/common/program_paths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app_fixture.h"

namespace wq::test {
namespace {

void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

class ProgramPaths : public AppTest {
 protected:
  QString Path(const char* relative) const { return m_dir.filePath(QString::fromLatin1(relative)); }
};

TEST_F(ProgramPaths, DocumentsBesideTheExecutableComeFirstThenTheInstalledDataFolder) {
  const struct {
    bool beside;
    bool installed;
    const char* expected;  // below the temporary folder
  } cases[] = {
      {true, true, "bin/wqplay.pdf"},
      {false, true, "share/wqplay/wqplay.pdf"},
      // Found nowhere: the place beside the executable, which the viewer's
      // complaint then names.
      {false, false, "bin/wqplay.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    QDir(Path("bin")).removeRecursively();
    QDir(Path("share")).removeRecursively();
    QDir().mkpath(Path("bin"));
    if (c.beside) Touch(Path("bin/wqplay.pdf"));
    if (c.installed) Touch(Path("share/wqplay/wqplay.pdf"));
    EXPECT_EQ(ProgramDocumentPath(Path("bin"), QStringLiteral("wqplay.pdf")),
              QDir::cleanPath(Path(c.expected)));
  }
}

TEST_F(ProgramPaths, WritingIsTriedInTheFolderItself) {
  EXPECT_TRUE(CanWriteIn(m_dir.path()));
  // Nothing is left behind by the try.
  EXPECT_TRUE(QDir(m_dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .isEmpty());
  EXPECT_FALSE(CanWriteIn(Path("missing")));
  Touch(Path("plain-file"));
  EXPECT_FALSE(CanWriteIn(Path("plain-file")));
  // No one, not even the administrator, makes files in /proc.
  EXPECT_FALSE(CanWriteIn(QStringLiteral("/proc")));
}

TEST_F(ProgramPaths, SettingsStayBesideAWritableProgramOtherwiseInTheConfigurationFolder) {
  const QString config = Path("home/.config/WQplay");
  const QString name = QStringLiteral("wqplay.ini");
  // The build tree or a copied folder: beside the executable.
  QDir().mkpath(Path("build/app"));
  EXPECT_EQ(ConfigurationFilePath(Path("build/app"), config, name), Path("build/app/wqplay.ini"));
  EXPECT_FALSE(QFileInfo::exists(config));
  // A folder no one can write in: the configuration folder, made for it.
  EXPECT_EQ(ConfigurationFilePath(QStringLiteral("/proc"), config, name),
            QDir(config).filePath(name));
  EXPECT_TRUE(QFileInfo(config).isDir());
  // An installed tree, even one its user could write in.
  QDir().mkpath(Path("prefix/bin"));
  QDir().mkpath(Path("prefix/share/wqplay"));
  EXPECT_EQ(ConfigurationFilePath(Path("prefix/bin"), config, name), QDir(config).filePath(name));
}

TEST_F(ProgramPaths, AnInstalledWindowOpensTheManualAndReadMeFromItsDataFolder) {
  Touch(Path("prefix/share/wqplay/wqplay.pdf"));
  Touch(Path("prefix/share/wqplay/ReadMe.txt"));
  QDir().mkpath(Path("prefix/bin"));
  TForm1 form(m_ini, m_prompts, nullptr, Path("prefix/bin"));
  form.findChild<QAction*>(QStringLiteral("About1"))->trigger();
  form.findChild<QAction*>(QStringLiteral("ReadMe1"))->trigger();
  EXPECT_EQ(m_prompts.documents, (std::vector<QString>{Path("prefix/share/wqplay/wqplay.pdf"),
                                                       Path("prefix/share/wqplay/ReadMe.txt")}));
}

TEST_F(ProgramPaths, ExportsAreProposedBesideAWritableProgramOtherwiseInTheUsersFolders) {
  const QString home = Path("home");
  QDir().mkpath(home);
  QDir().mkpath(Path("build/app"));
  QDir().mkpath(Path("prefix/bin"));
  QDir().mkpath(Path("prefix/share/wqplay"));
  EXPECT_EQ(DefaultSaveFolder(Path("build/app"), home), Path("build/app"));
  for (const QString& program : {QStringLiteral("/proc"), Path("prefix/bin")}) {
    SCOPED_TRACE(program.toStdString());
    const QString folder = DefaultSaveFolder(program, home);
    EXPECT_NE(folder, program);
    EXPECT_TRUE(CanWriteIn(folder)) << folder.toStdString();
  }
}

TEST_F(ProgramPaths, AnInstalledProgramsAviFolderIsNotItsOwn) {
  // With no `AviPath` stored, the AVI export proposes its files in the
  // save folder and creates it: never <prefix>/bin.
  QDir().mkpath(Path("prefix/bin"));
  QDir().mkpath(Path("prefix/share/wqplay"));
  m_form = std::make_unique<TForm1>(m_ini, m_prompts, nullptr, Path("prefix/bin"));
  const QString avi = QString::fromStdString(m_form->CurrentAviSettings().avi_path);
  EXPECT_FALSE(avi.startsWith(Path("prefix"))) << avi.toStdString();
  EXPECT_TRUE(CanWriteIn(avi)) << avi.toStdString();

  m_form = std::make_unique<TForm1>(m_ini, m_prompts, nullptr, Path("prefix"));
  EXPECT_EQ(QString::fromStdString(m_form->CurrentAviSettings().avi_path), Path("prefix"));
}

}  // namespace
}  // namespace wq::test
