/*
 * Runs the built tolvane program through the shell inside a temporary folder of its own, then
 * reads back what the run left there. Run builds a single shell command per call. It clears the
 * environment, can add a script file, appends the single-quoted program path and arguments, and
 * sends output and errors to numbered files in the folder. The other methods map DOS paths and
 * machine-relative names to host files under <folder>/machine. They also edit cpc.ini and the
 * machine's INI files through IniText. The constructor makes the folder that every later call
 * writes into, and the destructor deletes it.
 */
#include "tests/frontend/tolvane_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/standin/host_io.h"
#include "platform/standin/ini_text.h"

namespace tolvane::test {

namespace fs = std::filesystem;

namespace {

// Wraps text in single quotes for the shell. Each embedded quote becomes '\'', which closes the
// quote, adds an escaped quote and reopens, so it's becomes 'it'\''s'.
std::string Quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string ReadHost(const std::string& path) {
  std::string text;
  // The result of ReadHostFile is ignored, and whatever it left in text is returned.
  plat::standin::ReadHostFile(path, text);
  return text;
}

void WriteHost(const std::string& path, std::string_view text) {
  // Binary mode writes the bytes unchanged, and trunc replaces any earlier content; failures to
  // open or write are not reported.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
}

/// The exit code in the status std::system returns: the shell's exit code in bits 8 to 15
/// when it ended normally (low 7 bits 0).
int ExitCode(int status) {
  // A status of -1 means the shell could not be started, and nonzero low bits mean a signal ended
  // it. Both map to -1, which no real exit code can equal. For example, status 512 gives exit code
  // 2.
  if (status == -1 || (status & 0x7F) != 0) return -1;
  return (status >> 8) & 0xFF;
}

}  // namespace

TolvaneRunner::TolvaneRunner() {
  // mkdtemp rewrites the six X's in place, so the string's own buffer is passed, and afterwards it
  // holds the new folder's name.
  std::string pattern = (fs::temp_directory_path() / "tolvane-front-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder";
    return;
  }
  folder_ = pattern;
}

TolvaneRunner::~TolvaneRunner() {
  if (!folder_.empty() && std::getenv("TOLVANE_KEEP_TEST_MACHINES") == nullptr) {
    std::error_code ec;
    // Owner permissions are added back first so that remove_all can enter and delete folders a
    // test locked, such as one set to no permissions. Errors go to ec and are ignored.
    for (auto& entry : fs::recursive_directory_iterator(folder_, ec)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(folder_, ec);
  }
}

RunResult TolvaneRunner::Run(const std::vector<std::string>& arguments, std::string_view script,
                             const std::vector<std::string>& environment) {
  // Each run gets its own prefix (run1, run2, ...), so the script, output and error files of
  // earlier runs in the same test are kept.
  const std::string run = folder_ + "/run" + std::to_string(++runs_);
  // The demo machine, when a run makes one, goes into the test's folder, never the user's.
  std::string command =
      "env -u TOLVANE_MACHINE -u TOLVANE_UI_SCRIPT XDG_DATA_HOME=" + Quote(folder_ + "/data");
  // An empty script sets no TOLVANE_UI_SCRIPT, and the env -u above keeps an inherited one from
  // reaching the program.
  if (!script.empty()) {
    WriteHost(run + ".script", script);
    command += " TOLVANE_UI_SCRIPT=" + Quote(run + ".script");
  }
  // These settings come after the defaults on the env line, so a setting such as XDG_DATA_HOME
  // given here replaces the one above.
  for (const std::string& setting : environment) command += " " + Quote(setting);
  command += " " + Quote(TOLVANE_PROGRAM);
  for (const std::string& argument : arguments) command += " " + Quote(argument);
  // Standard input from /dev/null means the program never waits on a terminal for input.
  command += " </dev/null >" + Quote(run + ".out") + " 2>" + Quote(run + ".err");
  RunResult result;
  result.code = ExitCode(std::system(command.c_str()));
  result.out = ReadHost(run + ".out");
  result.err = ReadHost(run + ".err");
  return result;
}

RunResult TolvaneRunner::OnMachine(const std::vector<std::string>& arguments,
                                   std::string_view script) {
  // The --machine option goes ahead of the caller's arguments, before the command word.
  std::vector<std::string> all = {"--machine", machine()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return Run(all, script);
}

void TolvaneRunner::InitMachine() {
  RunResult result = Run({"machine", "init", machine(), "--clock", std::string(kTestClock)});
  ASSERT_EQ(result.code, 0) << result.err;
}

std::string TolvaneRunner::MachineFile(std::string_view relative) const {
  return ReadHost(machine() + "/" + std::string(relative));
}

std::string TolvaneRunner::HostPath(std::string_view dosPath) const {
  // The drive is the first character as given. The first two characters, letter and colon, are
  // dropped, so dosPath needs at least two. Backslashes become slashes.
  std::string path = machine() + "/drives/" + std::string(1, dosPath[0]);
  for (char c : dosPath.substr(2)) path += c == '\\' ? '/' : c;
  return path;
}

std::string TolvaneRunner::DriveFile(std::string_view dosPath) const {
  return ReadHost(HostPath(dosPath));
}

bool TolvaneRunner::DriveExists(std::string_view dosPath) const {
  std::error_code ec;
  return fs::exists(HostPath(dosPath), ec);
}

void TolvaneRunner::WriteDriveFile(std::string_view dosPath, std::string_view text) const {
  const std::string path = HostPath(dosPath);
  std::error_code ec;
  // Folder-creation errors are ignored; the write that follows then just leaves no file.
  fs::create_directories(fs::path(path).parent_path(), ec);
  WriteHost(path, text);
}

void TolvaneRunner::WriteMachineFile(std::string_view relative, std::string_view text) const {
  WriteHost(machine() + "/" + std::string(relative), text);
}

namespace {
constexpr std::string_view kCpcIni = "C:\\Program Files\\Tolvane\\cpc.ini";
}  // namespace

std::string TolvaneRunner::IniValue(std::string_view key) const {
  plat::standin::IniText ini(DriveFile(kCpcIni));
  return ini.Get("CPC", key).value_or("");
}

void TolvaneRunner::SetIniValue(std::string_view key, std::string_view value) const {
  plat::standin::IniText ini(DriveFile(kCpcIni));
  // The whole cpc.ini is rewritten with IniText's text after the one key is set.
  ini.Set("CPC", key, value);
  WriteDriveFile(kCpcIni, ini.Text());
}

void TolvaneRunner::SetMachineKey(std::string_view file, std::string_view section,
                                  std::string_view key, std::string_view value) const {
  plat::standin::IniText ini(MachineFile(file), file == "machine.ini");
  ini.Set(section, key, value);
  WriteMachineFile(file, ini.Text());
}

std::string TolvaneRunner::EngineCheckpoint() const {
  return plat::standin::IniText(MachineFile("engine.ini")).Get("engine", "checkpoint").value_or("");
}

}  // namespace tolvane::test
