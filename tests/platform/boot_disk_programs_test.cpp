// FORMAT and SYS, the DOS programs a boot disk is made with: a quick format that empties the
// disk, the disks it refuses and what it says then, its answers read from standard input; SYS
// copying the system from C: or nothing, and the batch file around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/processes.h"
#include "platform/standin/programs.h"
#include "tests/support/test_machine.h"

namespace plat::standin {
namespace {

using tolvane::test::TestMachine;

/// The test machine with a 1.44 MB floppy drive, one sector a cluster.
const std::string kMachine = std::string(tolvane::test::kDefaultMachineIni) +
                             "[drive A]\ntype=removable\ncapacity_kb=1440\nsectors_per_cluster=1\n";

/// The answers the library gives FORMAT: Y, Enter, Enter, Ctrl-C, Enter.
constexpr std::string_view kAnswers = "Y\r\r\x03\r";

// FORMAT writes this prompt first. Every Format output starts with it, and it appears again for
// each further disk.
constexpr std::string_view kInsert =
    "Insert new diskette for drive A:\r\nand press ENTER when ready...";

/// The programs, the command interpreter and the system on C:.
void InstallDos(TestMachine& m) {
  // RunCommandLine starts this file as the command interpreter. FORMAT.COM and SYS.COM only need
  // to exist.
  m.WriteFile("C:\\WINDOWS\\COMMAND.COM", "");
  m.WriteFile("C:\\WINDOWS\\COMMAND\\FORMAT.COM", "");
  m.WriteFile("C:\\WINDOWS\\COMMAND\\SYS.COM", "");
  // SYS copies this file to A:. The later test checks its text on the target, and hiding it makes
  // SYS fail.
  m.WriteFile("C:\\COMMAND.COM", "command interpreter");
  // These are the system files SYS transfers, including C:\MSDOS.SYS, which a later case deletes
  // to leave "No system on default drive".
  m.WriteDosSystemFiles();
}

/// Runs a command line through the command interpreter and returns its exit code.
std::uint32_t RunCommandLine(TestMachine& m, std::string_view command) {
  // /c makes the interpreter run the one command and end. The process's exit code is then the
  // command's own.
  std::unique_ptr<Process> process;
  EXPECT_EQ(m->processes().CreateProcess("C:\\WINDOWS\\command.com /c " + std::string(command), 0,
                                         7, process),
            0u);
  // If no process was created, kStillActive goes back instead of dereferencing null. Any
  // comparison with an expected exit code then fails.
  if (!process) return kStillActive;
  EXPECT_EQ(process->Wait(kInfinite), WaitResult::kObject0);
  return process->ExitCode();
}

class BootDiskProgramsTest : public ::testing::Test {
 protected:
  // extraIni is appended to the floppy machine, so a derived fixture can add a [program ...]
  // section. InstallDos runs for every fixture.
  explicit BootDiskProgramsTest(std::string extraIni = "") : m(kMachine + extraIni) {
    InstallDos(m);
  }

  std::uint32_t Run(std::string_view command) { return RunCommandLine(m, command); }

  /// Runs FORMAT A: /Q with `answers` as its input; its output.
  std::string Format(std::string_view answers) {
    // The answers go through a file because FORMAT reads them from standard input. Redirecting the
    // output to C:\OUT.TXT captures everything it says.
    m.WriteFile("C:\\IN.TXT", answers);
    // FORMAT is expected to end with 0 even when it aborts or says "Format terminated.". Only a
    // [program FORMAT] section changes the exit code.
    EXPECT_EQ(Run("format A: /q <C:\\IN.TXT >C:\\OUT.TXT"), 0u);
    return m.ReadFile("C:\\OUT.TXT");
  }

  /// A used floppy: a file, a read-only hidden file and a folder with a file.
  void FillFloppy() {
    // FillFloppy runs again over a floppy that may still be full. SECRET.SYS is read-only then, so
    // it is made normal before it is written.
    if (m.Exists("A:\\SECRET.SYS")) m->files().SetAttributes("A:\\SECRET.SYS", attr::kNormal);
    m.WriteFile("A:\\LETTER.TXT", std::string(5000, 'x'));
    m.WriteFile("A:\\OLD\\NOTES.TXT", "notes");
    m.WriteFile("A:\\SECRET.SYS", "s");
    // Read-only and hidden together make sure the format empties files that an ordinary delete
    // would refuse.
    ASSERT_EQ(m->files().SetAttributes("A:\\SECRET.SYS", attr::kReadOnly | attr::kHidden), 0u);
  }

  bool FloppyIsFull() {
    return m.Exists("A:\\LETTER.TXT") && m.Exists("A:\\OLD\\NOTES.TXT") &&
           m.Exists("A:\\SECRET.SYS");
  }

  std::uint32_t FreeClustersOfA() {
    DiskFreeSpace space;
    EXPECT_EQ(m->volumes().GetDiskFreeSpace("A:\\", space), 0u);
    return space.freeClusters;
  }

  TestMachine m;
};

TEST_F(BootDiskProgramsTest, AQuickFormatEmptiesTheDiskAndSaysWhatDosSays) {
  FillFloppy();
  // At 512 bytes a cluster, LETTER.TXT's 5000 bytes round up to 10 clusters. NOTES.TXT and
  // SECRET.SYS take one each: 2880 - 12 = 2868.
  EXPECT_EQ(FreeClustersOfA(), 2880u - 10 - 1 - 1);  // a file's clusters go with it
  VolumeInformation volume;
  ASSERT_EQ(m->volumes().GetVolumeInformation("A:\\", volume), 0u);
  // Ten chars hold "XXXX-XXXX" and its terminator: the high 16 bits of the serial, a dash, then
  // the low 16 bits, as FORMAT prints them.
  char serial[10];
  std::snprintf(serial, sizeof serial, "%04X-%04X", volume.serialNumber >> 16,
                volume.serialNumber & 0xFFFF);

  // Tracing kAnswers: "Y\r" answers the insert prompt, which reads up to Enter. "\r" leaves the
  // label empty, and Ctrl-C at "another" is echoed as ^C. The last "\r" is never read. 1,474,560
  // bytes is 2880 units of 512.
  EXPECT_EQ(Format(kAnswers), std::string(kInsert) +
                                  "\r\nChecking existing disk format.\r\n"
                                  "QuickFormatting 1.44M\r\n"
                                  "Format complete.\r\n"
                                  "\r\nVolume label (11 characters, ENTER for none)? \r\n"
                                  "\r\n"
                                  "   1,474,560 bytes total disk space\r\n"
                                  "   1,474,560 bytes available on disk\r\n"
                                  "\r\n"
                                  "         512 bytes in each allocation unit.\r\n"
                                  "       2,880 allocation units available on disk.\r\n"
                                  "\r\n"
                                  "Volume Serial Number is " +
                                  serial +
                                  "\r\n"
                                  "\r\nQuickFormat another (Y/N)?^C\r\n");
  std::vector<FindData> left;
  // No entry at all is left in the root, not even the hidden read-only one. Every cluster is free
  // again.
  EXPECT_EQ(m->files().Find("A:\\*.*", left), err::kFileNotFound);
  EXPECT_EQ(FreeClustersOfA(), 2880u);
}

// Each case is one set of answers, whether the floppy ended up emptied, and how the output ends.
TEST_F(BootDiskProgramsTest, TheAnswersDecideHowFarItGoes) {
  struct Case {
    const char* name;
    std::string answers;
    bool emptied;
    std::string ending;
  } cases[] = {
      {"no input at all", "", false, "...\r\nAborting.\r\n"},
      {"no Enter for the disk", "Y", false, "...\r\nAborting.\r\n"},
      {"Ctrl-C for the disk", "\x03\r", false, "...^C\r\n"},
      {"no answer for the label", "\r", true, "? \r\nAborting.\r\n"},
      {"no answer for another disk", "\r\r", true, "(Y/N)?\r\nAborting.\r\n"},
      {"N for another disk", "\r\rN\r", true, "(Y/N)?\r\n"},
      {"a second disk", "\r\rY\r\r\r\x03", true, "(Y/N)?^C\r\n"},
  };
  // Every case refills the floppy first, so "emptied" reflects only that case's run of FORMAT.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillFloppy();
    const std::string output = Format(c.answers);
    EXPECT_TRUE(output.starts_with(kInsert)) << output;
    EXPECT_TRUE(output.ends_with(c.ending)) << output;
    // The floppy counts as emptied as soon as any one of its three entries is gone.
    EXPECT_EQ(!FloppyIsFull(), c.emptied);
  }
  FillFloppy();
  // Two disks formatted: two insert questions.
  const std::string twice = Format("\r\rY\r\r\r\x03");
  // The search for the second prompt starts one past the first, so finding it proves FORMAT asked
  // twice.
  EXPECT_NE(twice.find(kInsert, twice.find(kInsert) + 1), std::string::npos);
}

TEST_F(BootDiskProgramsTest, ADriveItCannotFormatIsLeftAsItIs) {
  FillFloppy();
  struct Case {
    const char* name;
    const char* key;
    const char* value;
    const char* says;
  } cases[] = {
      {"no disk", "media", "0", "Drive A: is not ready.\r\nFormat terminated.\r\n"},
      {"write-protected", "write_protected", "1",
       "Attempted write-protect violation\r\nFormat terminated.\r\n"},
      {"held by another program", "locked_by_other", "1",
       "The drive is currently in use by another application.\r\nFormat terminated.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each key makes the drive refuse: no media, write protection, or a lock held elsewhere.
    // FORMAT stops right after "Checking existing disk format.".
    ASSERT_TRUE(m->SetConfigValue("drive A", c.key, c.value));
    EXPECT_EQ(Format(kAnswers),
              std::string(kInsert) + "\r\nChecking existing disk format.\r\n" + c.says);
    // The key is set back before the next case: media returns to 1, the others to 0. The next case
    // then sees only its own key.
    ASSERT_TRUE(m->SetConfigValue("drive A", c.key, c.key == std::string("media") ? "1" : "0"));
    EXPECT_TRUE(FloppyIsFull());
  }
  // A drive another process of the machine has locked is in use too.
  std::unique_ptr<MachineLock> lock;
  // The lock named "drive-A", taken by this process, also makes FORMAT report the drive in use.
  ASSERT_EQ(m->threads().TryMachineLock("drive-A", lock), 0u);
  EXPECT_NE(Format(kAnswers).find("currently in use"), std::string::npos);
  EXPECT_TRUE(FloppyIsFull());
  // With the lock released, the same answers now format the floppy, as the next two checks show.
  lock.reset();

  EXPECT_EQ(Format(kAnswers).find("terminated"), std::string::npos);
  EXPECT_FALSE(FloppyIsFull());
  // Not a floppy, not a drive.
  m.WriteFile("C:\\IN.TXT", kAnswers);
  // C: is no floppy, so FORMAT terminates with exit code 0 and leaves C:\COMMAND.COM in place.
  EXPECT_EQ(Run("format C: /q <C:\\IN.TXT >C:\\OUT.TXT"), 0u);
  EXPECT_NE(m.ReadFile("C:\\OUT.TXT").find("Format terminated."), std::string::npos);
  EXPECT_TRUE(m.Exists("C:\\COMMAND.COM"));
  // A drive letter the machine lacks is refused before the insert prompt, so this line is the
  // whole output.
  EXPECT_EQ(Run("format Q: /q <C:\\IN.TXT >C:\\OUT.TXT"), 0u);
  EXPECT_EQ(m.ReadFile("C:\\OUT.TXT"), "Invalid drive specification\r\n");
}

class ConfiguredFormatTest : public BootDiskProgramsTest {
 protected:
  // The section's output replaces everything FORMAT says, followed by CRLF. Its exit value becomes
  // the exit code.
  ConfiguredFormatTest()
      : BootDiskProgramsTest("[program FORMAT]\noutput=Drive A: is currently in use\nexit=4\n") {}
};

TEST_F(ConfiguredFormatTest, ItsSectionSetsWhatItSaysAndItsExitCodeAndItTouchesNothing) {
  FillFloppy();
  m.WriteFile("C:\\IN.TXT", kAnswers);
  EXPECT_EQ(Run("format A: /q <C:\\IN.TXT >C:\\OUT.TXT"), 4u);
  EXPECT_EQ(m.ReadFile("C:\\OUT.TXT"), "Drive A: is currently in use\r\n");
  EXPECT_TRUE(FloppyIsFull());
}

TEST_F(BootDiskProgramsTest, SysCopiesTheSystemFromCOrNothing) {
  // With source C: and target A:, SYS succeeds with one line of output.
  EXPECT_EQ(Run("sys C: A: >C:\\OUT.TXT"), 0u);
  EXPECT_EQ(m.ReadFile("C:\\OUT.TXT"), "System transferred\r\n");
  // The transferred system files are read-only, hidden and system on the target.
  for (const char* name : {"A:\\IO.SYS", "A:\\MSDOS.SYS"}) {
    std::uint32_t attributes = 0;
    ASSERT_EQ(m->files().GetAttributes(name, attributes), 0u) << name;
    EXPECT_EQ(attributes, attr::kReadOnly | attr::kHidden | attr::kSystem) << name;
  }
  EXPECT_EQ(m.ReadFile("A:\\COMMAND.COM"), "command interpreter");
  // Again over the read-only system files, with the source given by default.
  EXPECT_EQ(Run("sys a:"), 0u);

  struct Case {
    const char* name;
    const char* command;
    std::uint32_t exitCode;
    const char* says;
  } failures[] = {
      {"no target", "sys", 1, "Required parameter missing\r\n"},
      {"no such target", "sys C: Q:", 1, "Invalid drive specification\r\n"},
      {"no such source", "sys Q: A:", 1, "Invalid drive specification\r\n"},
  };
  // Each failure leaves exit code 1 and a single message line.
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(std::string(c.command) + " >C:\\OUT.TXT"), c.exitCode);
    EXPECT_EQ(m.ReadFile("C:\\OUT.TXT"), c.says);
  }
}

TEST(BootDiskProgramsAloneTest, SysCopiesNothingWhenItCannot) {
  struct Case {
    const char* name;
    const char* path;  // a file of C: hidden or deleted, or a key of [drive A] set
    const char* key;
    std::uint32_t exitCode;
    const char* says;
  } cases[] = {
      {"COMMAND.COM hidden", "C:\\COMMAND.COM", nullptr, 1,
       "Could not copy COMMAND.COM onto target disk\r\n"},
      {"MSDOS.SYS missing", "C:\\MSDOS.SYS", nullptr, 1, "No system on default drive\r\n"},
      {"write-protected", nullptr, "write_protected", 1, "Write protect error writing drive A\r\n"},
      {"no disk", nullptr, "media", 1, "Not ready reading drive A\r\n"},
      {"its section says so", nullptr, nullptr, 2, "System transfer not completed\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh machine, so a hidden, deleted or configured item cannot carry over.
    // Only the case with no path and no key adds [program SYS] exit=2.
    TestMachine fresh(kMachine + (c.path || c.key ? "" : "[program SYS]\nexit=2\n"));
    InstallDos(fresh);
    // A .COM file is hidden; SYS refuses to copy it. Any other file is made normal first, so its
    // attributes cannot block the delete.
    if (c.path != nullptr && std::string(c.path).ends_with(".COM")) {
      ASSERT_EQ(fresh->files().SetAttributes(c.path, attr::kHidden), 0u);
    } else if (c.path != nullptr) {
      ASSERT_EQ(fresh->files().SetAttributes(c.path, attr::kNormal), 0u);
      ASSERT_EQ(fresh->files().DeleteFile(c.path), 0u);
    }
    if (c.key != nullptr) {
      // media=0 takes the disk out; write_protected=1 protects it.
      ASSERT_TRUE(
          fresh->SetConfigValue("drive A", c.key, c.key == std::string("media") ? "0" : "1"));
    }
    EXPECT_EQ(RunCommandLine(fresh, "sys C: A: >C:\\OUT.TXT"), c.exitCode);
    EXPECT_EQ(fresh.ReadFile("C:\\OUT.TXT"), c.says);
    // Whatever the failure, neither the system nor the interpreter reaches A:.
    EXPECT_FALSE(fresh.Exists("A:\\IO.SYS"));
    EXPECT_FALSE(fresh.Exists("A:\\COMMAND.COM"));
  }
}

TEST_F(BootDiskProgramsTest, TheBatchAroundSysEndsWithZeroAndLeavesItsMarkOnlyOnSuccess) {
  // The batch runs SYS and skips the md when errorlevel reports a failure. A:\sys.ok therefore
  // marks a successful transfer.
  m.WriteFile("C:\\WINDOWS\\TEMP\\SYSIT.BAT",
              "C:\\WINDOWS\\command\\sys C: A:\r\nif errorlevel = 1 goto out\r\nmd A:\\sys.ok\r\n"
              ":out");
  // The batch itself ends with 0 both when SYS succeeds and when it fails.
  EXPECT_EQ(Run("C:\\WINDOWS\\TEMP\\SYSIT.BAT"), 0u);
  EXPECT_TRUE(m.Exists("A:\\sys.ok"));
  // The mark is removed so that the second run shows whether it appears again.
  ASSERT_EQ(m->files().RemoveDirectory("A:\\sys.ok"), 0u);
  // A hidden C:\COMMAND.COM makes SYS fail, as in the test above. The batch must then skip the md.
  ASSERT_EQ(m->files().SetAttributes("C:\\COMMAND.COM", attr::kHidden), 0u);
  EXPECT_EQ(Run("C:\\WINDOWS\\TEMP\\SYSIT.BAT"), 0u);
  EXPECT_FALSE(m.Exists("A:\\sys.ok"));
}

}  // namespace
}  // namespace plat::standin
