// A library state on a fresh machine for the removal tests: the product in C:\VNTL (so the
// error log is C:\VNTL\CPCERR.LOG), checkpoint roots ?:\VNTL\CPS, the system cursors loaded,
// and helpers to build checkpoint folders and read what the machine did.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "frame/library_state.h"
#include "frame/text_format.h"
#include "platform/files.h"
#include "platform/standin/desktop.h"
#include "platform/standin/host_io.h"
#include "platform/standin/scripted_user.h"
#include "platform/ui.h"
#include "tests/support/test_machine.h"

namespace cfx {

/// The machine, the state and the helpers, for a fixture or for one run of a loop.
class RemovalSetup {
 public:
  explicit RemovalSetup(std::string_view machineIni = tolvane::test::kDefaultMachineIni)
      : machine(machineIni) {
    state.frame.installPath.Set("C:\\PROGRA~1\\TOLVANE");
    state.frame.rootDir.Set("C:\\VNTL");
    state.frame.checkpointRoot.Set("C:\\VNTL\\CPS");
    machine.MakeFolder("C:\\VNTL");  // where the error log goes
    plat::Ui& ui = machine->ui();
    state.frame.arrowCursor = ui.LoadCursor(plat::idc::kArrow);
    state.frame.waitCursor = ui.LoadCursor(plat::idc::kWait);
  }

  plat::Files& files() { return machine->files(); }
  plat::standin::Desktop& desktop() { return static_cast<plat::standin::Desktop&>(machine->ui()); }

  /// A checkpoint folder as creation and the engine leave it, with `extra` files in FILES:
  /// CPC.HDR, the parent marker, a space marker, CPC.LOG, DIRS\00000001.DIR. 5 + extra files.
  void WriteCheckpoint(std::string_view folder, int parent, int extra = 0) {
    const std::string f(folder);
    machine.WriteFile(f + "\\CPC.HDR", "2b6a 7000\tA checkpoint");
    machine.WriteFile(f + Format("\\%06X.PAR", static_cast<unsigned>(parent)), "");
    machine.WriteFile(f + "\\00000800.spc", "");
    machine.WriteFile(f + "\\CPC.LOG", "log");
    machine.WriteFile(f + "\\DIRS\\00000001.DIR", "dir");
    machine.MakeFolder(f + "\\FILES");
    for (int i = 0; i < extra; ++i) machine.WriteFile(f + Format("\\FILES\\F%04d.DAT", i), "x");
  }

  /// The names in a folder, without . and .., sorted as the machine lists them.
  std::vector<std::string> Names(std::string_view folder) {
    std::vector<plat::FindData> found;
    std::vector<std::string> names;
    if (files().Find(std::string(folder) + "\\*.*", found) != 0) return names;
    for (const auto& entry : found) {
      if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
    }
    return names;
  }

  /// The lines of CPCERR.LOG, without their line ends.
  std::vector<std::string> ErrorLog() {
    std::vector<std::string> lines;
    const std::string text = machine.ReadFile("C:\\VNTL\\CPCERR.LOG");
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  std::string UiLog() {
    std::string text;
    plat::standin::ReadHostFile(machine.folder() + "/log/ui.log", text);
    return text;
  }

  tolvane::test::TestMachine machine;
  LibraryState state{machine.machine()};
};

class RemovalTest : public ::testing::Test, public RemovalSetup {};

using NameList = std::vector<std::string>;
using Lines = std::vector<std::string>;

}  // namespace cfx
