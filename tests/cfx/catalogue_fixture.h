// A started library on an installed machine, for the tests of the checkpoint catalogue and of
// checkpoint creation: C: and D: monitored, checkpoint 7 current (unless the engine state says
// otherwise), the discrete clock at 10 November 1999 14:05 (DOS date 276a, time 70a0), and
// helpers to build checkpoint folders, answer boxes and read what the machine did.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frame/library_state.h"
#include "frame/lifecycle/startup.h"
#include "frame/text_format.h"
#include "platform/files.h"
#include "platform/standin/desktop.h"
#include "platform/standin/host_io.h"
#include "platform/standin/scripted_user.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {

using NameList = std::vector<std::string>;
using Lines = std::vector<std::string>;

/// A header as creation writes it at the machine's start time.
inline std::string HeaderNow(std::string_view description) {
  return "276a 70a0\t" + std::string(description);
}

class CatalogueSetup {
 public:
  explicit CatalogueSetup(std::string_view machineIni = tolvane::test::kDefaultMachineIni,
                          std::string_view engineIni = tolvane::test::kEngineState)
      : machine(machineIni, engineIni) {}

  /// Start-up, as a front end's CFX_Initialize(0).
  void Start() { ASSERT_EQ(CFX_Initialize(state, plat::HWnd::kNone), 0); }

  plat::Files& files() { return machine->files(); }

  /// A live checkpoint folder as creation and the engine leave it: CPC.HDR, the parent marker
  /// (none for parent -1), DIRS with one file, FILES with `dataBytes` in one file.
  void WriteCheckpoint(std::string_view folder, std::string_view header, int parent,
                       std::size_t dataBytes = 10) {
    const std::string f(folder);
    machine.WriteFile(f + "\\CPC.HDR", header);
    if (parent >= 0) {
      machine.WriteFile(f + Format("\\%06X.PAR", static_cast<unsigned>(parent)), "");
    }
    machine.WriteFile(f + "\\DIRS\\00000001.DIR", "dir");
    machine.WriteFile(f + "\\FILES\\DATA.DAT", std::string(dataBytes, 'x'));
  }

  /// The names in a folder, without . and .., as the machine lists them.
  NameList Names(std::string_view folder) {
    std::vector<plat::FindData> found;
    NameList names;
    if (files().Find(std::string(folder) + "\\*.*", found) != 0) return names;
    for (const auto& entry : found) {
      if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
    }
    return names;
  }

  /// The lines of CPCERR.LOG, without their line ends.
  Lines ErrorLog() { return SplitLines(machine.Log()); }
  /// The lines of a log of the machine folder (engine.log, restarts.log).
  Lines MachineLog(std::string_view name) {
    std::string text;
    plat::standin::ReadHostFile(machine.folder() + "/log/" + std::string(name), text);
    return SplitLines(text);
  }
  std::string UiLog() {
    std::string text;
    plat::standin::ReadHostFile(machine.folder() + "/log/ui.log", text);
    return text;
  }
  /// How often `text` occurs in ui.log.
  std::size_t UiLogCount(std::string_view text) {
    const std::string log = UiLog();
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
      ++count;
    }
    return count;
  }

  /// Adds lines to the scripted user's script.
  void Script(std::string_view lines) {
    std::string error;
    auto& desktop = static_cast<plat::standin::Desktop&>(machine->ui());
    ASSERT_TRUE(desktop.scriptedUser().Add(lines, error)) << error;
  }

  tolvane::test::InstalledMachine machine;
  LibraryState state{machine.machine()};

 private:
  static Lines SplitLines(const std::string& text) {
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }
};

class CatalogueTest : public ::testing::Test, public CatalogueSetup {};

}  // namespace cfx
