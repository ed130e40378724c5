#include "frontend/demo_machine.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tolvane {

namespace {

constexpr const char* kMachineIni =
    "; The demo machine of tolvane (see docs/machine.md for every key).\n"
    "[system]\n"
    "platform=98\n"
    "build=1998\n"
    "windows=C:\\WINDOWS\n"
    "temp=C:\\WINDOWS\\TEMP\n"
    "\n"
    "[drive A]\n"
    "type=removable\n"
    "label=\n"
    "capacity_kb=1440\n"
    "sectors_per_cluster=1\n"
    "media=0\n"
    "\n"
    "[drive C]\n"
    "type=fixed\n"
    "label=SYSTEM\n"
    "capacity_kb=2000000\n"
    "\n"
    "[drive D]\n"
    "type=fixed\n"
    "label=DATA\n"
    "capacity_kb=1000000\n";

struct DemoFile {
  const char* path;
  const char* text;
};

constexpr DemoFile kFiles[] = {
    {"C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nSET TEMP=C:\\WINDOWS\\TEMP\r\n"},
    {"C:\\CONFIG.SYS", "DEVICE=C:\\WINDOWS\\HIMEM.SYS\r\n"},
    {"C:\\WINDOWS\\COMMAND.COM", "MZ command interpreter\r\n"},
    {"C:\\WINDOWS\\WIN.INI",
     "[windows]\r\nload=\r\nrun=\r\n\r\n[intl]\r\nsShortDate=dd/MM/yyyy\r\nsTime=:\r\n"},
    {"D:\\Documents\\Letter to the bank.txt", "Dear Sirs,\r\n"},
    {"D:\\Documents\\Budget 1999.csv", "month,amount\r\nJanuary,1200\r\n"},
    {"D:\\Photos\\Summer holiday.bmp", "BM"},
};

}  // namespace

std::string DemoMachineFolder() {
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
    return std::string(data) + "/tolvane/demo";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home) + "/.local/share/tolvane/demo";
  }
  return std::string();
}

bool WriteDemoMachine(const std::string& folder, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* drive : {"A", "C", "D"}) {
    fs::create_directories(fs::path(folder) / "drives" / drive, ec);
    if (ec) {
      error = "cannot make " + folder + ": " + ec.message();
      return false;
    }
  }
  std::ofstream ini(fs::path(folder) / "machine.ini", std::ios::binary);
  ini << kMachineIni;
  if (!ini.flush()) {
    error = "cannot write " + folder + "/machine.ini";
    return false;
  }
  return true;
}

plat::Error FillDemoMachine(plat::Files& files) {
  for (const char* folder : {"C:\\WINDOWS", "C:\\WINDOWS\\TEMP", "D:\\Documents", "D:\\Photos"}) {
    plat::Error e = files.CreateDirectory(folder);
    if (e != plat::err::kSuccess && e != plat::err::kAlreadyExists) return e;
  }
  for (const DemoFile& file : kFiles) {
    if (plat::Error e = plat::WriteWholeFile(files, file.path, file.text)) return e;
  }
  return files.SetAttributes("C:\\WINDOWS\\COMMAND.COM",
                             plat::attr::kReadOnly | plat::attr::kArchive);
}

}  // namespace tolvane
