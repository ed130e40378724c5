// The command interpreter's own commands, batch files and the machine's restart.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/standin/programs.h"
#include "platform/standin/restart.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

// C:\DOCS holds A.TXT, B.TXT, C.DOC, the read-only RO.TXT and the hidden HID.TXT; C:\EMPTY is
// an empty folder; C:\Y.TXT answers Y.
void WriteDocs(TestMachine& m) {
  m.WriteFile("C:\\DOCS\\A.TXT", "alpha");
  m.WriteFile("C:\\DOCS\\B.TXT", "beta");
  m.WriteFile("C:\\DOCS\\C.DOC", "gamma");
  m.WriteFile("C:\\DOCS\\RO.TXT", "ro");
  m.WriteFile("C:\\DOCS\\HID.TXT", "hid");
  m.WriteFile("C:\\Y.TXT", "Y\r\n");
  // CTRLZ.TXT has a Ctrl-Z (0x1A) inside its text; type stops there, so its case expects only
  // "text".
  m.WriteFile("C:\\CTRLZ.TXT", "text\x1Arest");
  m.MakeFolder("C:\\EMPTY");
  // SetAttributes returns an error code, zero on success. kArchive is passed with each so the
  // files keep the archive bit that the attrib cases expect.
  ASSERT_EQ(m->files().SetAttributes("C:\\DOCS\\RO.TXT", attr::kReadOnly | attr::kArchive), 0u);
  ASSERT_EQ(m->files().SetAttributes("C:\\DOCS\\HID.TXT", attr::kHidden | attr::kArchive), 0u);
}

std::uint32_t AttributesOf(TestMachine& m, std::string_view path) {
  // Starting from attr::kInvalid makes a missing path, such as C:\EMPTY after rd, read as
  // kInvalid. The call's error code is ignored.
  std::uint32_t attributes = attr::kInvalid;
  m->files().GetAttributes(path, attributes);
  return attributes;
}

std::string HostText(const std::string& path) {
  // Reads a file of the host, not of the machine's drives, in binary so that the log's \n line
  // ends come back unchanged.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr std::uint32_t kA = attr::kArchive;
constexpr std::uint32_t kR = attr::kReadOnly;
constexpr std::uint32_t kH = attr::kHidden;

TEST(CommandInterpreter, InternalCommands) {
  struct Case {
    const char* line;
    std::string output;
    // What the drives hold after it: a file's text, or nullopt for a file that is not there.
    std::vector<std::pair<const char*, std::optional<std::string>>> files;
    std::vector<std::pair<const char*, std::uint32_t>> attributes;
  };
  // Outputs are compared byte for byte, so the eight leading spaces and the \r\n must match
  // exactly.
  const std::string copied1 = "        1 file(s) copied\r\n";
  const std::string copied0 = "        0 file(s) copied\r\n";
  // The question has no line end because the interpreter echoes the answer it reads after it. With
  // input from C:\Y.TXT the output goes on with "Y\r\n". With no input it ends in a bare "\r\n"
  // and nothing is deleted.
  const std::string question = "All files in directory will be deleted!\r\nAre you sure (Y/N)?";
  // Hidden HID.TXT is skipped by wildcard copy, del and ren, and del reports it as not found when
  // named. Several sources copied into one file are joined and count as one copy. A failed copy
  // prints its error, then 0 copied. Wildcard del deletes what it can and prints one Access denied
  // for the read-only file. ren keeps attributes, as RO.BAK shows, and refuses a target on another
  // drive. attrib -a leaves a hidden file as it was and prints a message.
  const Case cases[] = {
      // copy
      {"copy C:\\DOCS\\A.TXT D:\\", copied1, {{"D:\\A.TXT", "alpha"}}, {}},
      {"copy C:\\DOCS\\*.TXT D:\\",
       "C:\\DOCS\\A.TXT\r\nC:\\DOCS\\B.TXT\r\nC:\\DOCS\\RO.TXT\r\n        3 file(s) copied\r\n",
       {{"D:\\B.TXT", "beta"}, {"D:\\HID.TXT", std::nullopt}, {"D:\\C.DOC", std::nullopt}},
       {{"D:\\RO.TXT", kA}}},  // a copy is a new file: archive, not read-only
      {"copy C:\\DOCS D:\\",
       "C:\\DOCS\\A.TXT\r\nC:\\DOCS\\B.TXT\r\nC:\\DOCS\\C.DOC\r\nC:\\DOCS\\RO.TXT\r\n"
       "        4 file(s) copied\r\n",
       {{"D:\\C.DOC", "gamma"}},
       {}},
      {"copy C:\\DOCS\\A.TXT C:\\DOCS\\*.BAK", copied1, {{"C:\\DOCS\\A.BAK", "alpha"}}, {}},
      {"copy C:\\DOCS\\?.TXT D:\\ALL.TXT",
       ("C:\\DOCS\\A.TXT\r\nC:\\DOCS\\B.TXT\r\n" + copied1),
       {{"D:\\ALL.TXT", "alphabeta"}},
       {}},
      {"copy DOCS\\A.TXT A2.TXT", copied1, {{"C:\\A2.TXT", "alpha"}}, {}},
      {"copy C:\\DOCS\\A.TXT \"D:\\My Notes.txt\"", copied1, {{"D:\\My Notes.txt", "alpha"}}, {}},
      {"copy C:\\DOCS\\NONE.TXT D:\\",
       ("File not found - C:\\DOCS\\NONE.TXT\r\n" + copied0),
       {},
       {}},
      {"copy C:\\DOCS\\A.TXT C:\\DOCS",
       ("File cannot be copied onto itself\r\n" + copied0),
       {{"C:\\DOCS\\A.TXT", "alpha"}},
       {}},
      {"copy C:\\DOCS\\A.TXT C:\\DOCS\\RO.TXT",
       ("Access denied - C:\\DOCS\\RO.TXT\r\n" + copied0),
       {{"C:\\DOCS\\RO.TXT", "ro"}},
       {}},
      {"copy /Q C:\\DOCS\\A.TXT D:\\",
       "Invalid switch - /Q\r\n",
       {{"D:\\A.TXT", std::nullopt}},
       {}},
      {"copy", "Required parameter missing\r\n", {}, {}},
      // del
      {"del C:\\DOCS\\A.TXT", "", {{"C:\\DOCS\\A.TXT", std::nullopt}}, {}},
      {"erase C:\\DOCS\\*.TXT",
       "Access denied\r\n",
       {{"C:\\DOCS\\A.TXT", std::nullopt},
        {"C:\\DOCS\\B.TXT", std::nullopt},
        {"C:\\DOCS\\RO.TXT", "ro"},
        {"C:\\DOCS\\HID.TXT", "hid"},
        {"C:\\DOCS\\C.DOC", "gamma"}},
       {}},
      {"del C:\\DOCS\\RO.TXT", "Access denied\r\n", {{"C:\\DOCS\\RO.TXT", "ro"}}, {}},
      {"del C:\\DOCS\\HID.TXT", "File not found\r\n", {{"C:\\DOCS\\HID.TXT", "hid"}}, {}},
      {"del C:\\DOCS\\*.XYZ", "File not found\r\n", {}, {}},
      {"del C:\\DOCS\\*.*", (question + "\r\n"), {{"C:\\DOCS\\A.TXT", "alpha"}}, {}},
      {"del C:\\DOCS\\*.* <C:\\Y.TXT",
       (question + "Y\r\nAccess denied\r\n"),
       {{"C:\\DOCS\\A.TXT", std::nullopt},
        {"C:\\DOCS\\C.DOC", std::nullopt},
        {"C:\\DOCS\\RO.TXT", "ro"},
        {"C:\\DOCS\\HID.TXT", "hid"}},
       {}},
      {"del C:\\DOCS <C:\\Y.TXT",
       (question + "Y\r\nAccess denied\r\n"),
       {{"C:\\DOCS\\B.TXT", std::nullopt}},
       {}},
      {"del", "Required parameter missing\r\n", {}, {}},
      // ren
      {"ren C:\\DOCS\\A.TXT A.OLD",
       "",
       {{"C:\\DOCS\\A.OLD", "alpha"}, {"C:\\DOCS\\A.TXT", std::nullopt}},
       {}},
      {"rename C:\\DOCS\\*.TXT *.BAK",
       "",
       {{"C:\\DOCS\\A.BAK", "alpha"},
        {"C:\\DOCS\\B.BAK", "beta"},
        {"C:\\DOCS\\RO.BAK", "ro"},
        {"C:\\DOCS\\HID.TXT", "hid"},
        {"C:\\DOCS\\A.TXT", std::nullopt}},
       {{"C:\\DOCS\\RO.BAK", kR | kA}}},
      {"ren C:\\DOCS\\A.TXT B.TXT",
       "Duplicate file name or file not found\r\n",
       {{"C:\\DOCS\\A.TXT", "alpha"}, {"C:\\DOCS\\B.TXT", "beta"}},
       {}},
      {"ren C:\\DOCS\\Z.TXT Y.TXT", "Duplicate file name or file not found\r\n", {}, {}},
      {"ren C:\\DOCS\\A.TXT D:\\A.TXT",
       "Invalid parameter\r\n",
       {{"C:\\DOCS\\A.TXT", "alpha"}},
       {}},
      {"ren C:\\EMPTY FULL", "", {}, {{"C:\\FULL", attr::kDirectory}}},
      // type
      {"type C:\\DOCS\\A.TXT", "alpha", {}, {}},
      {"type C:\\DOCS\\HID.TXT", "hid", {}, {}},
      {"type CTRLZ.TXT", "text", {}, {}},
      {"type C:\\NONE.TXT", "File not found - C:\\NONE.TXT\r\n", {}, {}},
      {"type C:\\DOCS\\*.TXT", "Invalid filename or file not found\r\n", {}, {}},
      // echo and redirections
      {"echo hello", "hello\r\n", {}, {}},
      {"echo hello > C:\\OUT.TXT", "", {{"C:\\OUT.TXT", "hello \r\n"}}, {}},
      {"echo more>>C:\\DOCS\\A.TXT", "", {{"C:\\DOCS\\A.TXT", "alphamore\r\n"}}, {}},
      {"type C:\\DOCS\\A.TXT >>D:\\NEW.TXT", "", {{"D:\\NEW.TXT", "alpha"}}, {}},
      {"echo no > C:\\DOCS\\RO.TXT", "File creation error\r\n", {{"C:\\DOCS\\RO.TXT", "ro"}}, {}},
      {"echo", "ECHO is on\r\n", {}, {}},
      {"echo.", "\r\n", {}, {}},
      {"@echo quiet", "quiet\r\n", {}, {}},
      // md and rd
      {"md C:\\NEW", "", {}, {{"C:\\NEW", attr::kDirectory}}},
      {"mkdir D:\\NEW\\", "", {}, {{"D:\\NEW", attr::kDirectory}}},
      {"md C:\\DOCS", "Unable to create directory\r\n", {}, {}},
      {"md", "Required parameter missing\r\n", {}, {}},
      {"rd C:\\EMPTY", "", {}, {{"C:\\EMPTY", attr::kInvalid}}},
      {"rmdir C:\\DOCS", "Invalid path, not directory,\r\nor directory not empty\r\n", {}, {}},
      {"rd C:\\NONE", "Invalid path, not directory,\r\nor directory not empty\r\n", {}, {}},
      // attrib
      {"attrib C:\\DOCS\\*.TXT",
       "A          C:\\DOCS\\A.TXT\r\nA          C:\\DOCS\\B.TXT\r\nA   H      "
       "C:\\DOCS\\HID.TXT\r\n"
       "A    R     C:\\DOCS\\RO.TXT\r\n",
       {},
       {}},
      {"attrib +r C:\\DOCS\\A.TXT", "", {}, {{"C:\\DOCS\\A.TXT", kR | kA}}},
      {"attrib -R -a C:\\DOCS\\RO.TXT", "", {}, {{"C:\\DOCS\\RO.TXT", attr::kNormal}}},
      {"attrib -a C:\\DOCS\\*.TXT",
       "Not resetting hidden file C:\\DOCS\\HID.TXT\r\n",
       {},
       {{"C:\\DOCS\\A.TXT", attr::kNormal},
        {"C:\\DOCS\\RO.TXT", kR},
        {"C:\\DOCS\\HID.TXT", kH | kA}}},
      {"attrib -h +s C:\\DOCS\\HID.TXT", "", {}, {{"C:\\DOCS\\HID.TXT", attr::kSystem | kA}}},
      {"attrib +h C:\\DOCS\\B.TXT", "", {}, {{"C:\\DOCS\\B.TXT", kH | kA}}},
      {"attrib +x C:\\DOCS\\A.TXT",
       "Parameter format not correct - +x\r\n",
       {},
       {{"C:\\DOCS\\A.TXT", kA}}},
      {"attrib C:\\NONE.*", "File not found - C:\\NONE.*\r\n", {}, {}},
      // set
      {"set", "COMSPEC=C:\\WINDOWS\\COMMAND.COM\r\nPROMPT=$p$g\r\n", {}, {}},
      {"set FOO", "Syntax error\r\n", {}, {}},
      // a program that is not there
      {"C:\\NOSUCH", "Bad command or file name\r\n", {}, {}},
  };
  // Each case gets a fresh machine filled by WriteDocs, so deletions and renames in one case never
  // reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TestMachine m;
    WriteDocs(m);
    std::string output;
    // The return code is not checked here; ExitCodesAndErrorlevels covers it.
    RunCommand(m.machine(), c.line, output);
    EXPECT_EQ(output, c.output);
    for (const auto& [path, text] : c.files) {
      // A nullopt text means the path must be gone after the line. Any other text must be the
      // whole file.
      if (text) {
        EXPECT_EQ(m.ReadFile(path), *text) << path;
      } else {
        EXPECT_FALSE(m.Exists(path)) << path;
      }
    }
    for (const auto& [path, attributes] : c.attributes) {
      EXPECT_EQ(AttributesOf(m, path), attributes) << path;
    }
  }
}

TEST(CommandInterpreter, ExitCodesAndErrorlevels) {
  TestMachine m(
      "[system]\nwindows=C:\\WINDOWS\nclock=1999-11-10 14:05:00\nspeed=0\n"
      "[drive C]\ncapacity_kb=100000\n[program FAILS]\nexit=3\n");
  m.WriteFile("C:\\FAILS.EXE", "");
  m.WriteFile("C:\\WINDOWS\\COMMAND.COM", "");
  std::string deep;
  // Twenty nested "command /c" go beyond the interpreter's limit. The last case expects
  // "Insufficient memory" and code 1 for it.
  for (int i = 0; i < 20; ++i) deep += "command /c ";
  // A batch file whose program failed: its lines see errorlevel 3, and the interpreter's own
  // commands leave it as it was.
  m.WriteFile("C:\\RUN.BAT",
              "@echo off\r\nC:\\FAILS\r\necho after\r\nif errorlevel 3 echo three\r\n");
  // All cases share one machine and run in order. The errorlevel does not carry between RunCommand
  // calls: after the redirect case returns 1, "if not errorlevel 1" still holds on the next line.
  // A redirect from a missing file gives code 1, not FAILS's 3. RUN.BAT as a whole returns 0.
  struct Case {
    std::string line;
    std::uint32_t code;
    const char* output;
  } cases[] = {
      {"C:\\FAILS", 3, ""},
      {"@C:\\FAILS.EXE", 3, ""},
      {"C:\\NOSUCH", 1, "Bad command or file name\r\n"},
      {"echo hi", 0, "hi\r\n"},
      {"C:\\RUN.BAT", 0, "after\r\nthree\r\n"},
      {"C:\\FAILS <C:\\NONE.TXT", 1, "File not found\r\n"},
      {"if not errorlevel 1 if not errorlevel 1 echo twice", 0, "twice\r\n"},
      {"if errorlevel 1 echo never", 0, ""},
      // An interpreter started from the line runs within its limits.
      {"command /c C:\\FAILS", 3, ""},
      {deep + "echo deep", 1, "Insufficient memory\r\n"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(RunCommand(m.machine(), c.line, output), c.code) << c.line;
    EXPECT_EQ(output, c.output) << c.line;
  }
}

TEST(CommandInterpreter, BatchFilesEchoExpandAndTakeParameters) {
  TestMachine m;
  // Echo is on at the start, so each line without @ is echoed after a blank line and the C:\>
  // prompt. That includes "echo off" itself; the lines after it are not echoed.
  m.WriteFile("C:\\ECHO.BAT", "echo one\r\n@echo two\r\nrem quiet\r\necho off\r\necho three\r\n");
  // %name% finds Name, so variable names match in any case. %% gives %, while an unset variable
  // and a lone trailing % give nothing. "set NAME=" removes the variable, and %0 is the batch path
  // as typed.
  m.WriteFile("C:\\VARS.BAT",
              "@echo off\r\nset Name=World\r\necho Hello %name%! 100%% %UNSET%.\r\nset NAME=\r\n"
              "echo [%NAME%] %1-%2 from %0\r\nset\r\necho 50%\r\n");
  // A batch file named in a batch file takes its place: the first one does not go on.
  m.WriteFile("C:\\FIRST.BAT", "@echo off\r\necho first\r\nC:\\SECOND.BAT x\r\necho never\r\n");
  m.WriteFile("C:\\SECOND.BAT", "echo second %1\r\n");
  // One that starts itself runs until the lines run out.
  m.WriteFile("C:\\SELF.BAT", "@echo off\r\necho in\r\nC:\\SELF.BAT\r\n");
  struct Case {
    const char* line;
    std::string output;
  } cases[] = {
      {"C:\\ECHO.BAT",
       "\r\nC:\\>echo one\r\none\r\ntwo\r\n\r\nC:\\>rem quiet\r\n\r\nC:\\>echo off\r\nthree\r\n"},
      {"C:\\VARS.BAT x y",
       "Hello World! 100% .\r\n[] x-y from C:\\VARS.BAT\r\nCOMSPEC=C:\\WINDOWS\\COMMAND.COM\r\n"
       "PROMPT=$p$g\r\n50\r\n"},
      {"C:\\FIRST.BAT", "first\r\nsecond x\r\n"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(RunCommand(m.machine(), c.line, output), 0u) << c.line;
    EXPECT_EQ(output, c.output) << c.line;
  }
  std::string output;
  // The last argument bounds the run. SELF.BAT takes three lines per pass, so 30 gives ten passes,
  // each printing "in".
  EXPECT_EQ(RunCommand(m.machine(), "C:\\SELF.BAT", output, nullptr, 30), 0u);
  std::string tenTimes;
  for (int i = 0; i < 10; ++i) tenTimes += "in\r\n";
  EXPECT_EQ(output, tenTimes);
}

// The machine with the product's restore line at the top of AUTOEXEC.BAT, or without it.
constexpr std::string_view kRestartMachine =
    "[system]\nwindows=C:\\WINDOWS\nclock=1999-11-10 14:05:00\nspeed=0\n"
    "[drive C]\ncapacity_kb=100000\n[drive D]\ncapacity_kb=100000\n[program CCBOOTDR]\nboot=D\n";
// The line names the program through the 8.3 alias PROGRA~1, while the files are written under
// C:\Program Files. The log shows it resolved to CRESTORE.EXE.
constexpr std::string_view kRestoreLine =
    "C:\\PROGRA~1\\TOLVANE\\CRESTORE C:\\PROGRA~1\\TOLVANE\\CRESTORE.CMD\r\n";

TEST(Restart, RunsAutoexecBatOfTheBootDriveAndLogsWhatRan) {
  struct Case {
    const char* name;
    bool restoreLine;
    bool autoexec;
    std::string output;
    std::string log;
  } cases[] = {
      {"with the restore line", true, true, "ready\r\n",
       "restart D:\\AUTOEXEC.BAT\n"
       "restart ran C:\\PROGRA~1\\TOLVANE\\CRESTORE.EXE C:\\PROGRA~1\\TOLVANE\\CRESTORE.CMD: "
       "exit 0\n"},
      {"without it", false, true, "ready\r\n", "restart D:\\AUTOEXEC.BAT\n"},
      {"without AUTOEXEC.BAT", false, false, "", "restart D:\\AUTOEXEC.BAT missing\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh machine per case, since each restart runs AUTOEXEC.BAT and writes to the log.
    TestMachine m(kRestartMachine);
    m.WriteFile("C:\\Program Files\\Tolvane\\CRESTORE.EXE", "");
    m.WriteFile("C:\\Program Files\\Tolvane\\CRESTORE.CMD", "-r1 -c3 -n5 -dC\r\n");
    if (c.autoexec) {
      // The batch sets TEMP and makes the folder that %TEMP% expands to, so C:\TEMP exists exactly
      // when AUTOEXEC.BAT ran.
      m.WriteFile("D:\\AUTOEXEC.BAT", std::string(c.restoreLine ? kRestoreLine : "") +
                                          "@ECHO OFF\r\nSET TEMP=C:\\TEMP\r\nMD %TEMP%\r\n"
                                          "ECHO ready\r\n");
    }
    front_end::RestartReport report;
    std::string error;
    ASSERT_TRUE(Restart(m.machine(), report, error)) << error;
    EXPECT_EQ(report.autoexec, "D:\\AUTOEXEC.BAT");
    EXPECT_EQ(report.autoexecFound, c.autoexec);
    // With the line, the restore program's line is echoed: it comes before @ECHO OFF.
    EXPECT_EQ(report.output,
              (c.restoreLine ? "\r\nD:\\>" + std::string(kRestoreLine) : std::string()) + c.output);
    // Only the restore line starts a program; SET, MD and ECHO are the interpreter's own commands
    // and are not listed.
    EXPECT_EQ(report.programs.size(), c.restoreLine ? 1u : 0u);
    EXPECT_EQ(m.Exists("C:\\TEMP"), c.autoexec);
    // The log is a host file under the machine's folder: one line per restart and one per program
    // run, with its exit code.
    EXPECT_EQ(HostText(m.folder() + "/log/restarts.log"), c.log);
  }
}

TEST(Restart, WaitsForNoOtherProgramOfTheMachine) {
  TestMachine m(kRestartMachine);
  m.WriteFile("D:\\AUTOEXEC.BAT", "MD C:\\STARTED\r\n");
  // Another process that has the machine open holds its open lock shared, as this one does.
  const int other = ::open((m.folder() + "/locks/machine.open").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_SH), 0);
  front_end::RestartReport report;
  std::string error;
  // While another holder exists, the restart fails before doing anything: AUTOEXEC.BAT does not
  // run and no log is written.
  EXPECT_FALSE(Restart(m.machine(), report, error));
  EXPECT_EQ(error, "another program has the machine open: a restart would end it; close it first");
  EXPECT_FALSE(m.Exists("C:\\STARTED"));
  EXPECT_FALSE(std::filesystem::exists(m.folder() + "/log/restarts.log"));
  ::close(other);
  EXPECT_TRUE(Restart(m.machine(), report, error)) << error;
  EXPECT_TRUE(m.Exists("C:\\STARTED"));
}

}  // namespace
}  // namespace plat::standin
