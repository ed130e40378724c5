// Runs the built `tolvane` as a person or a script would, on machines in a temporary folder of
// the test's own, and reads what it left: its output, its exit code, the machine's files and
// logs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvane::test {

/// The local time at which the test machines' discrete clock starts.
inline constexpr std::string_view kTestClock = "1999-11-10 14:05:00";

struct RunResult {
  int code = -1;
  std::string out;
  std::string err;
};

class TolvaneRunner {
 public:
  /// Makes the temporary folder.
  TolvaneRunner();
  /// Removes it (unless TOLVANE_KEEP_TEST_MACHINES is set).
  ~TolvaneRunner();
  TolvaneRunner(const TolvaneRunner&) = delete;
  TolvaneRunner& operator=(const TolvaneRunner&) = delete;

  /// The temporary folder.
  const std::string& folder() const { return folder_; }
  /// The test's machine: <folder>/machine.
  std::string machine() const { return folder_ + "/machine"; }

  /// Runs tolvane with the arguments, standard input from /dev/null, without TOLVANE_MACHINE and
  /// with XDG_DATA_HOME in the temporary folder;
  /// with `script`, TOLVANE_UI_SCRIPT names a file holding it; `environment` adds NAME=value
  /// settings.
  RunResult Run(const std::vector<std::string>& arguments, std::string_view script = {},
                const std::vector<std::string>& environment = {});
  /// Runs tolvane --machine <machine> with the arguments.
  RunResult OnMachine(const std::vector<std::string>& arguments, std::string_view script = {});
  /// `tolvane machine init <machine> --clock kTestClock`, checked to succeed.
  void InitMachine();

  /// The host path of a DOS path of the machine, taken literally:
  /// "C:\VNTL\CPS\000001" is <machine>/drives/C/VNTL/CPS/000001.
  std::string HostPath(std::string_view dosPath) const;
  /// A host file of the machine folder ("log/ui.log"), or of a drive by DOS path; empty when
  /// missing.
  std::string MachineFile(std::string_view relative) const;
  std::string DriveFile(std::string_view dosPath) const;
  bool DriveExists(std::string_view dosPath) const;
  /// Writes a file of a drive by DOS path, making its folders (what the engine or a program
  /// would have written).
  void WriteDriveFile(std::string_view dosPath, std::string_view text) const;
  /// Replaces a host file of the machine folder.
  void WriteMachineFile(std::string_view relative, std::string_view text) const;
  /// A key of section CPC of the machine's cpc.ini ("" when missing).
  std::string IniValue(std::string_view key) const;
  /// Sets a key of section CPC of the machine's cpc.ini, as a user editing it would.
  void SetIniValue(std::string_view key, std::string_view value) const;
  /// Sets a key of machine.ini, engine.ini or registry.ini (a file of the machine folder).
  void SetMachineKey(std::string_view file, std::string_view section, std::string_view key,
                     std::string_view value) const;
  /// The number of the checkpoint the engine records (engine.ini).
  std::string EngineCheckpoint() const;

 private:
  std::string folder_;
  int runs_ = 0;
};

}  // namespace tolvane::test
