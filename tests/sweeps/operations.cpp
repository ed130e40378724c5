/*
 * Builds the table of disk-writing operations that the fault and crash sweeps run. Each Operation
 * bundles optional extra files (setUp), a prepare step run after start-up but before any fault is
 * armed, the run itself, and the checkpoints it may remove (mayGo). It also carries a rule for
 * which results count as failure, and done and check predicates that return an empty string when
 * satisfied, otherwise the text of what is wrong. The predicates share small helpers that read
 * AUTOEXEC.BAT from the host side or test a path through the machine's own files.
 */
#include "tests/sweeps/operations.h"

#include <filesystem>
#include <string>

#include "bootdisk/boot_disk_dialog.h"
#include "drives/drive_params.h"
#include "frame/checkpoint_list.h"
#include "frame/config_store.h"
#include "frame/lifecycle/get_checkpoints.h"
#include "frame/lifecycle/uninstall.h"
#include "frame/text_format.h"
#include "frame/xtable_file.h"
#include "monitor/emergency_discard.h"
#include "monitor/excluded_directories.h"
#include "platform/files.h"
#include "restore/autoexec_bat.h"
#include "restore/restore_preparation.h"
#include "store/checkpoint_creation.h"
#include "store/checkpoint_deletion.h"
#include "store/checkpoint_discard.h"
#include "store/drive_cleaning.h"

namespace cfx::sweep {

namespace {

// One bit per drive number: bit 2 for C: and bit 3 for D:, matching kDriveC and kDriveD.
constexpr std::uint32_t kSetC = 1u << 2;
constexpr std::uint32_t kSetD = 1u << 3;
constexpr std::int32_t kDriveC = 2;
constexpr std::int32_t kDriveD = 3;

constexpr const char* kAutoexec = "C:\\AUTOEXEC.BAT";
constexpr const char* kUserLines = "@ECHO OFF\r\nPATH C:\\WINDOWS;C:\\DOS\r\n";
constexpr const char* kCrestoreLine =
    "C:\\PROGRA~1\\Tolvane\\CRESTORE C:\\PROGRA~1\\Tolvane\\CRESTORE.CMD\r\n";
// Checkpoint folders are named by number in six hex digits. The initial checkpoints are 5, 6 and
// 7, so NewCheckpoint's done looks for 000008.
constexpr const char* kC8 = "C:\\VNTL\\CPS\\000008";

/// The user's own lines of AUTOEXEC.BAT are all still there, in their order.
std::string UserLinesKept(SweepMachine& run) {
  std::string text = run.machine.ReadFile(kAutoexec);
  // Only the first CRESTORE line is cut out. What remains must equal the user's lines exactly, so
  // a second copy of the line, a lost line or a changed order is reported together with the file's
  // text.
  const std::size_t line = text.find(kCrestoreLine);
  if (line != std::string::npos) text.erase(line, std::string_view(kCrestoreLine).size());
  if (text != kUserLines) return "AUTOEXEC.BAT holds \"" + text + "\"";
  return {};
}

/// What is not as it should be: `path` present (or absent when not `present`).
std::string Missing(SweepMachine& m, const char* path, bool present) {
  // Each message ends in a space, so callers can join several and still read them. An empty sum
  // means every expectation held.
  if (plat::PathExists(m.machine->files(), path) == present) return {};
  return std::string(path) + (present ? " missing " : " still there ");
}

/// AUTOEXEC.BAT starts with the CRESTORE line.
std::string CrestoreFirst(SweepMachine& m) {
  // rfind at position 0 only tests whether the text starts with the line.
  return m.machine.ReadFile(kAutoexec).rfind(kCrestoreLine, 0) == 0 ? "" : "CRESTORE line first";
}

/// The default machine with a 1.44 MB floppy drive A:, holding a disk or empty.
std::string FloppyMachineIni(bool disk) {
  // Appends a drive A section to the default text. Without a disk, the section gets media=0.
  return std::string(tolvane::test::kDefaultMachineIni) +
         "[drive A]\ntype=removable\ncapacity_kb=1440\nsectors_per_cluster=1\n" +
         (disk ? "" : "media=0\n");
}

/// The default machine with D: of 32 MB in clusters of 1 KB, and the tray window.
std::string SmallDriveMachineIni() {
  const std::string_view base = tolvane::test::kDefaultMachineIni;
  // Keeps the default text up to its [drive D] section, which is the last one, and replaces that
  // section. 512-byte sectors, two per cluster, give 1 KB clusters on 32,768 KB. The [windows]
  // section follows.
  return std::string(base.substr(0, base.find("[drive D]"))) +
         "[drive D]\ntype=fixed\nlabel=DATA\ncapacity_kb=32768\nbytes_per_sector=512\n"
         "sectors_per_cluster=2\n[windows]\nwindow1=Vendrel Tolvane\n";
}

std::vector<Operation> MakeOperations() {
  std::vector<Operation> operations;

  {
    Operation o;
    o.name = "NewCheckpoint";
    o.done = [](SweepMachine& m, std::int32_t) { return Missing(m, kC8, true); };
    o.run = [](SweepMachine& m) {
      // Starting from checkpoints 5 to 7, a clean run must leave C:\VNTL\CPS\000008 behind.
      return CFX_NewCheckpoint(m.lib(), "Swept", kAllDrives, 0, 0, 0);
    };
    // A drive that cannot be set up is dropped with its checkpoints after the question; C:
    // keeps them.
    o.prepare = [](SweepMachine& m) { m.Script("unable to set up => Yes"); };
    operations.push_back(std::move(o));
  }
  {
    Operation o;
    o.name = "Delete";
    o.done = [](SweepMachine& m, std::int32_t) {
      return Missing(m, "C:\\VNTL\\CPS\\000005", false) +
             Missing(m, "D:\\VNTL\\CPS\\000005", false);
    };
    o.prepare = [](SweepMachine& m) {
      // Both the marking and the query happen in prepare, before the call counters are read and
      // the fault is armed. Only CFX_Delete's own calls are swept.
      FindCheckpoint(m.lib(), 5)->flags |= CPTF_DELETE;
      CFX_QueryDelete(m.lib());
    };
    o.run = [](SweepMachine& m) { return CFX_Delete(m.lib()); };
    o.mayGo = {5};
    operations.push_back(std::move(o));
  }
  {
    Operation o;
    o.name = "Discard";
    o.done = [](SweepMachine& m, std::int32_t) {
      return Missing(m, "C:\\VNTL\\CPS\\000006", false) +
             Missing(m, "D:\\VNTL\\CPS\\000006", false);
    };
    o.prepare = [](SweepMachine& m) { FindCheckpoint(m.lib(), 6)->flags |= CPTF_DISCARD; };
    o.run = [](SweepMachine& m) {
      const std::int32_t onD = CFX_Discard(m.lib(), kDriveD);
      const std::int32_t onC = CFX_Discard(m.lib(), kDriveC);
      // D: is discarded first, and its error wins over C:'s. C: is still attempted when D: fails.
      return onD != 0 ? onD : onC;
    };
    o.mayGo = {6};
    operations.push_back(std::move(o));
  }
  {
    Operation o;
    o.name = "CleanDrives";
    o.done = [](SweepMachine& m, std::int32_t) {
      // Only D: is cleaned: checkpoint 6's folder there must go and 7's must stay. Because mayGo
      // is empty, a fresh process must still list 6 with its header and parent.
      return Missing(m, "D:\\VNTL\\CPS\\000006", false) + Missing(m, "D:\\VNTL\\CPS\\000007", true);
    };
    o.run = [](SweepMachine& m) {
      CFX_CleanDrives(m.lib(), kSetD);
      // The result is ignored and 0 reported, so a fault here never demands a line in the error
      // log.
      return 0;
    };
    operations.push_back(std::move(o));
  }
  {
    // The reading of the catalogue finishes a discard (.DIS) and a deletion (.DEL) that a
    // process left half done.
    Operation o;
    o.name = "Enumeration";
    o.done = [](SweepMachine& m, std::int32_t) {
      return Missing(m, "C:\\VNTL\\CPS\\000004.DIS", false) +
             Missing(m, "C:\\VNTL\\CPS\\000003.DEL", false);
    };
    o.setUp = [](SweepMachine& m) {
      // Checkpoint 4, the absent parent of 5, is planted half discarded on C: with a whole copy on
      // D:. Checkpoint 3 is planted half deleted on C:. Both headers use the same format as the
      // initial checkpoints.
      m.WriteCheckpoint("C:\\VNTL\\CPS\\000004.DIS", "276a 70a0\tFour", 3);
      m.WriteCheckpoint("D:\\VNTL\\CPS\\000004", "276a 70a0\tFour", 3);
      m.WriteCheckpoint("C:\\VNTL\\CPS\\000003.DEL", "276a 70a0\tThree", 2);
    };
    // The catalogue reading is itself the operation. If it ran during start-up, its calls would go
    // uncounted and the half-done folders would already be gone before the fault is armed.
    o.readFirst = false;
    o.run = [](SweepMachine& m) {
      CFX_GetCheckpoints(m.lib());
      return 0;
    };
    operations.push_back(std::move(o));
  }
  {
    Operation o;
    o.name = "WriteIniString";
    o.done = [](SweepMachine& m, std::int32_t) {
      // The value is read back from the machine's ini file rather than inferred from the result.
      return m.machine.IniValue("keepDays") == "5" ? "" : "keepDays=5 in cpc.ini";
    };
    o.run = [](SweepMachine& m) { return CFX_WriteIniString(m.lib(), "CPC", "keepDays", "5"); };
    operations.push_back(std::move(o));
  }
  {
    Operation o;
    o.name = "XTableFile";
    o.done = [](SweepMachine& m, std::int32_t) {
      return Missing(m, "C:\\Program Files\\Tolvane\\CCXTABLE.BIN", true);
    };
    o.run = [](SweepMachine& m) {
      WriteXTableFile(m.lib());
      return 0;
    };
    operations.push_back(std::move(o));
  }
  {
    Operation o;
    o.name = "UninstallCps";
    o.done = [](SweepMachine& m, std::int32_t) {
      return Missing(m, "C:\\VNTL\\CPS\\000007", false);
    };
    o.run = [](SweepMachine& m) { return CFX_UninstallCps(m.lib()); };
    o.mayGo = {5, 6, 7};
    o.failed = [](std::int32_t) { return false; };  // it runs with logging off
    operations.push_back(std::move(o));
  }
  {
    Operation o;
    o.name = "UninstallPrograms";
    o.done = [](SweepMachine& m, std::int32_t) { return Missing(m, "C:\\VNTL", false); };
    o.run = [](SweepMachine& m) { return CFX_UninstallPrograms(m.lib()); };
    o.mayGo = {5, 6, 7};
    // As with UninstallCps, no result is treated as a failure that needs a log line.
    o.failed = [](std::int32_t) { return false; };
    operations.push_back(std::move(o));
  }
  {
    Operation o;
    o.name = "SetExcludeDirs";
    o.done = [](SweepMachine& m, std::int32_t) {
      return m.machine.Read(tolvane::test::kIniPath).find("SCRATCH") != std::string::npos
                 ? ""
                 : "the directories in cpc.ini";
    };
    o.setUp = [](SweepMachine& m) {
      m.machine.MakeFolder("C:\\TEMP");
      m.machine.MakeFolder("D:\\SCRATCH");
    };
    // The literal's own terminating null follows the explicit one after SCRATCH, closing a
    // double-null list of two folders. Both folders are made in setUp, so they exist on disk.
    o.run = [](SweepMachine& m) { return CFX_SetExcludeDirs(m.lib(), "C:\\TEMP\0D:\\SCRATCH\0"); };
    operations.push_back(std::move(o));
  }
  {
    Operation o;
    o.name = "SetupAutoexecBat";
    o.done = [](SweepMachine& m, std::int32_t) { return CrestoreFirst(m); };
    o.setUp = [](SweepMachine& m) {
      m.machine.WriteFile(
          kAutoexec, std::string("@ECHO OFF\r\n") + kCrestoreLine + "PATH C:\\WINDOWS;C:\\DOS\r\n");
    };
    o.run = [](SweepMachine& m) { return CFX_SetupAutoexecBat(m.lib(), 1); };
    o.check = UserLinesKept;
    operations.push_back(std::move(o));
  }
  {
    Operation o;
    o.name = "PrepareRestore";
    o.done = [](SweepMachine& m, std::int32_t) { return CrestoreFirst(m); };
    o.machineIni = FloppyMachineIni(false);
    o.setUp = [](SweepMachine& m) {
      m.machine.WriteFile(kAutoexec, kUserLines);
      m.machine.WriteFile("C:\\WINDOWS\\SCANDSKW.EXE", "");
    };
    o.prepare = [](SweepMachine& m) {
      // The answers are matched to the questions by their text: Yes to restoring, Cancel to the
      // restart.
      m.Script("Restore your system => Yes\nrestart your computer => Cancel");
    };
    o.run = [](SweepMachine& m) {
      // The result is dropped. The run is judged only by CRESTORE coming first and by the user's
      // lines surviving.
      CFX_PrepareRestore(m.lib(), plat::HWnd::kNone, kAllDrives, 5, 0);
      return 0;
    };
    o.check = UserLinesKept;
    operations.push_back(std::move(o));
  }
  {
    Operation o;
    o.name = "CreateBootDisk";
    o.done = [](SweepMachine& m, std::int32_t result) {
      // A clean run must both return 1 and leave COMMAND.COM on the floppy; either shortfall is
      // reported.
      return std::string(result == 1 ? "" : "result 1") + Missing(m, "A:\\COMMAND.COM", true);
    };
    o.machineIni = FloppyMachineIni(true);
    o.setUp = [](SweepMachine& m) {
      m.machine.WriteFile("C:\\WINDOWS\\COMMAND\\FORMAT.COM", "");
      m.machine.WriteFile("C:\\WINDOWS\\COMMAND\\SYS.COM", "");
      m.machine.WriteFile("C:\\Program Files\\Tolvane\\CRESTORE.EXE", "MZ restore program");
    };
    o.prepare = [](SweepMachine& m) {
      m.Script(
          "will erase all the data => Create Disk\nsuccessfully created => Done\n"
          "Please remove the Emergency Boot Disk. => OK\n");
    };
    o.run = [](SweepMachine& m) {
      return CFX_CreateBootDisk(m.lib(), plat::HWnd::kNone, std::nullopt);
    };
    // 1 made, 0 cancelled or given up after an error shown to the user, -1 no dialog.
    o.failed = [](std::int32_t result) { return result == -1; };
    operations.push_back(std::move(o));
  }
  {
    // Drive D: at the shut-off limit: checkpoint 5's 2 MB there are discarded at once.
    Operation o;
    o.name = "EmergencyDiscard";
    o.machineIni = SmallDriveMachineIni();
    o.setUp = [](SweepMachine& m) {
      // 2048 * 1024 bytes make checkpoint 5's data file on D: 2 MB.
      std::filesystem::resize_file(m.machine.HostPath("D:\\VNTL\\CPS\\000005\\FILES\\DATA.DAT"),
                                   2048 * 1024);
    };
    o.prepare = [](SweepMachine& m) {
      CFX_DriveParams params{};
      CFX_GetDriveParams(m.lib(), kDriveD, params);
      const std::string filler = m.machine.HostPath("D:\\FILLER.DAT");
      m.machine.WriteFile("D:\\FILLER.DAT", "");
      // Fills D: until 9 MB remain. With, say, 30,000 KB free, the filler is (30,000 - 9,216) KB =
      // 20,784 KB, written as 20,784 * 1024 bytes. The free figure is read after start-up, when
      // setUp's files are already in place.
      std::filesystem::resize_file(filler, (std::uint64_t{params.freeKB} - 9 * 1024) * 1024);
    };
    o.run = [](SweepMachine& m) {
      EmergencyDiscard(m.lib());
      return 0;
    };
    o.done = [](SweepMachine& m, std::int32_t) {
      return Missing(m, "D:\\VNTL\\CPS\\000005", false);
    };
    operations.push_back(std::move(o));
  }
  return operations;
}

}  // namespace

const std::vector<Operation>& Operations() {
  // Built once on first use; every later call returns the same vector.
  static const std::vector<Operation> operations = MakeOperations();
  return operations;
}

}  // namespace cfx::sweep
