/*
 * Builds the demo machine in two stages. First it writes a host folder holding machine.ini, which
 * gives the platform, the drives and an optional clock and time zone. Then, on a machine opened
 * from that folder, it lays down folders, files, attributes, registry values and cpc.ini entries
 * as a freshly installed product leaves them, and writes engine.ini beside machine.ini.
 * FillDemoMachine puts the PC's own content in place and then calls InstallProduct, which also
 * works alone with any drive set. Each step stops at its first failure, reporting through the
 * shared `error` string and leaving whatever was already written. HostTimeZone turns $TZ or a TZif
 * zone file into a POSIX rule of the kind MachineClock::timezone holds.
 */
#include "frontend/demo_machine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>

#include "frontend/product_files.h"
#include "platform/files.h"
#include "platform/front_end.h"
#include "platform/registry.h"

namespace tolvane {

namespace {

// Appended after the [system] section by DemoMachineIni, which is why it opens with a blank line.
// A: is removable and has no label, C: and D: are fixed with labels, and the [program CCBOOTDR]
// section holds boot=C and exit=0 for that program.
constexpr const char* kDrives =
    "\n"
    "[drive A]\n"
    "type=removable\n"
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
    "capacity_kb=1000000\n"
    "\n"
    "[program CCBOOTDR]\n"
    "boot=C\n"
    "exit=0\n";

// Stored as the default value of kAppPathsKey by InstallProduct; it is the same path as the first
// file of kProductFiles.
constexpr const char* kProgram = "C:\\Program Files\\Tolvane\\CPCTRAY.EXE";
// Stored as RootDir under kProductKey; it is the first entry of kCheckpointFolders with C as its
// drive letter.
constexpr const char* kRootDir = "C:\\VNTL";

// A file to write on the machine: a Windows path and its whole contents, both static strings.
struct DemoFile {
  const char* path;
  const char* text;
};

// The PC's own folders and files.
constexpr const char* kFolders[] = {
    "C:\\WINDOWS",      "C:\\WINDOWS\\TEMP", "C:\\WINDOWS\\COMMAND", "C:\\Program Files",
    "C:\\My Documents", "D:\\Documents",     "D:\\Photos",
};

// The product's: its program folder, and on each monitored drive the folder of checkpoint 1
// (the first character stands for the drive).
constexpr const char* kProductFolders[] = {"C:\\Program Files\\Tolvane"};
// InstallProduct overwrites each entry's leading '?' with a drive letter, so every entry must
// start with it. Parents are listed before their children so each folder's parent exists when it
// is made.
constexpr const char* kCheckpointFolders[] = {
    "?:\\VNTL",
    "?:\\VNTL\\CPS",
    "?:\\VNTL\\CPS\\000001",
    "?:\\VNTL\\CPS\\000001\\DIRS",
    "?:\\VNTL\\CPS\\000001\\FILES",
};

// Run at every start of the machine (tolvane machine restart): a line in STARTS.LOG and a
// fresh copy of CONFIG.SYS, written quietly.
constexpr const char* kAutoexecBat =
    "@ECHO OFF\r\n"
    "SET TEMP=C:\\WINDOWS\\TEMP\r\n"
    "REM A line for every start, and a copy of CONFIG.SYS as it was then.\r\n"
    "ECHO Started with %TEMP% as the temporary folder>>%TEMP%\\STARTS.LOG\r\n"
    "COPY C:\\CONFIG.SYS %TEMP%\\CONFIG.BAK>>%TEMP%\\STARTS.LOG\r\n";

// Written in order by WriteFiles after FillDemoMachine has made kFolders; every file's folder is
// either in kFolders or a drive root. Texts use CRLF line ends, as DOS files do.
constexpr DemoFile kFiles[] = {
    {"C:\\AUTOEXEC.BAT", kAutoexecBat},
    {"C:\\CONFIG.SYS", "DEVICE=C:\\WINDOWS\\HIMEM.SYS\r\n"},
    {"C:\\WINDOWS\\COMMAND.COM", "MZ command interpreter\r\n"},
    {"C:\\WINDOWS\\COMMAND\\FORMAT.COM", "MZ disk format\r\n"},
    {"C:\\WINDOWS\\COMMAND\\SYS.COM", "MZ system transfer\r\n"},
    {"C:\\IO.SYS", "MZ DOS system\r\n"},
    {"C:\\MSDOS.SYS", "[Options]\r\nBootGUI=1\r\n"},
    {"C:\\WINDOWS\\WIN.INI",
     "[windows]\r\nload=\r\nrun=\r\n\r\n[intl]\r\niTime=0\r\niTLZero=0\r\nsTime=:\r\n"
     "s1159=AM\r\ns2359=PM\r\nsShortDate=M/d/yyyy\r\nsThousand=,\r\nsDecimal=.\r\n"},
    {"C:\\WINDOWS\\SCANDSKW.EXE", "MZ disk scanner\r\n"},
    {"C:\\My Documents\\Shopping list.txt", "Milk\r\nBread\r\nBatteries for the radio\r\n"},
    {"D:\\Documents\\Letter to the bank.txt", "Dear Sirs,\r\n\r\nPlease find enclosed...\r\n"},
    {"D:\\Documents\\Budget 1999.csv", "month,amount\r\nJanuary,1200\r\nFebruary,1150\r\n"},
    {"D:\\Photos\\Summer holiday.bmp", "BM"},
};

// Written by InstallProduct only after kProductFolders is made, so their folder exists.
constexpr DemoFile kProductFiles[] = {
    {"C:\\Program Files\\Tolvane\\CPCTRAY.EXE", "MZ Tolvane tray program\r\n"},
    {"C:\\Program Files\\Tolvane\\CCBOOTDR.EXE", "MZ boot drive report\r\n"},
    {"C:\\Program Files\\Tolvane\\CRESTORE.EXE", "MZ restore program\r\n"},
};

/// A drive set as cpc.ini and the engine write it: eight hexadecimal digits.
std::string DriveSetText(std::uint32_t drives) {
  // Eight hex digits plus the terminator fit in 16 bytes; for example 0xC (C: and D:) gives
  // 0000000C.
  char text[16];
  std::snprintf(text, sizeof text, "%08X", drives);
  return text;
}

/// The engine's state just after the product was installed: checkpoint 1 monitoring `drives`.
std::string EngineIni(std::uint32_t drives) {
  // For 0xC this gives "[engine]\r\ndrives=0000000C\r\ncheckpoint=1\r\n".
  return "[engine]\r\ndrives=" + DriveSetText(drives) + "\r\ncheckpoint=1\r\n";
}

// A folder that already exists counts as success, so making one twice is not an error. Any other
// platform error becomes a message carrying its numeric code.
bool MakeFolder(plat::Files& files, const std::string& folder, std::string& error) {
  const plat::Error e = files.CreateDirectory(folder);
  if (e == plat::err::kSuccess || e == plat::err::kAlreadyExists) return true;
  error = "cannot make " + folder + " (error " + std::to_string(e) + ")";
  return false;
}

// Stops at the first nonzero Error from WriteWholeFile, leaving the files written before it in
// place.
bool WriteFiles(plat::Files& files, std::span<const DemoFile> list, std::string& error) {
  for (const DemoFile& file : list) {
    if (plat::Error e = plat::WriteWholeFile(files, file.path, file.text)) {
      error = std::string("cannot write ") + file.path + " (error " + std::to_string(e) + ")";
      return false;
    }
  }
  return true;
}

// Binary mode keeps the text's line ends exactly as given. A failed open leaves the stream failed,
// so the flush result covers both opening and writing.
bool WriteHostFile(const std::string& path, std::string_view text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  return static_cast<bool>(file.flush());
}

/// The POSIX rule at the end of a zone file (TZif version 2 or later), or empty.
std::string ZoneFileRule(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  // Read through the stream buffer: GCC 12 sees a null dereference in the inlined
  // istreambuf_iterator when optimising (a false positive).
  std::ostringstream text;
  text << file.rdbuf();
  const std::string data = text.str();
  // Needs the TZif magic, a version byte of '2' or above, and at least one more byte; only those
  // versions carry a trailing rule.
  if (data.size() < 6 || data.compare(0, 4, "TZif") != 0 || data[4] < '2') return {};
  if (data.back() != '\n') return {};
  // The rule sits between the last two newlines. For data ending "\nUTC0\n", start is the newline
  // before U and the result is "UTC0". Data ending in "\n\n" gives an empty rule, which Readable
  // rejects.
  const std::size_t start = data.rfind('\n', data.size() - 2);
  if (start == std::string::npos) return {};
  return data.substr(start + 1, data.size() - start - 2);
}

// Only a nonempty rule that the front end accepts counts; the check's message is thrown away.
bool Readable(const std::string& rule) {
  std::string error;
  return !rule.empty() && plat::front_end::CheckTimeZoneRule(rule, error);
}

}  // namespace

std::string DemoMachineFolder() {
  // A relative XDG_DATA_HOME is not one: the base directory rules say to ignore it.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    return std::string(data) + "/tolvane/demo";
  }
  // HOME must be nonempty, since an empty one would give a path relative to the current folder.
  // With neither variable usable the result is empty.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home) + "/.local/share/tolvane/demo";
  }
  return std::string();
}

std::optional<std::string> HostTimeZone() {
  std::string zoneFile = "/etc/localtime";
  if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
    // A leading ':' is dropped, so ":UTC0" is tried as "UTC0".
    std::string value = tz[0] == ':' ? tz + 1 : tz;
    // TZ is first tried as a rule in its own right. Failing that, it names a zone file, either
    // absolute or under /usr/share/zoneinfo.
    if (Readable(value)) return value;
    zoneFile = !value.empty() && value[0] == '/' ? value : "/usr/share/zoneinfo/" + value;
  }
  // When TZ is unset or empty, this reads /etc/localtime.
  std::string rule = ZoneFileRule(zoneFile);
  if (Readable(rule)) return rule;
  return std::nullopt;
}

std::string DemoMachineIni(const MachineClock& clock) {
  std::string text =
      "; The demo machine of tolvane: a Windows 98 PC just after the product was installed.\n"
      "; docs/machine.md describes every key.\n"
      "[system]\n"
      "platform=98\n"
      "build=1998\n"
      "windows=C:\\WINDOWS\n"
      "temp=C:\\WINDOWS\\TEMP\n";
  // speed=0 is written only with a fixed starting clock; without one, neither key appears.
  if (clock.clock) text += "clock=" + *clock.clock + "\nspeed=0\n";
  if (clock.timezone) text += "timezone=" + *clock.timezone + "\n";
  return text + kDrives;
}

bool WriteDemoMachineIni(const std::string& folder, const MachineClock& clock, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // create_directories reports no error for a directory that already exists, so an existing folder
  // goes on to the emptiness check.
  fs::create_directories(folder, ec);
  if (ec) {
    error = "cannot make the folder " + folder + ": " + ec.message();
    return false;
  }
  // An error from is_empty is refused as well, so a folder that cannot be listed is never written
  // into.
  if (!fs::is_empty(folder, ec) || ec) {
    error = folder + " is not empty: a new machine needs a new or empty folder";
    return false;
  }
  if (!WriteHostFile(folder + "/machine.ini", DemoMachineIni(clock))) {
    error = "cannot write " + folder + "/machine.ini";
    return false;
  }
  return true;
}

bool FillDemoMachine(plat::Machine& machine, const std::string& hostFolder, std::string& error) {
  plat::Files& files = machine.files();
  // Folders come first so that every file in kFiles finds its parent.
  for (const char* folder : kFolders) {
    if (!MakeFolder(files, folder, error)) return false;
  }
  if (!WriteFiles(files, kFiles, error)) return false;
  // Attributes are set only after the files are written, since the files must exist first.
  files.SetAttributes("C:\\WINDOWS\\COMMAND.COM", plat::attr::kReadOnly | plat::attr::kArchive);
  for (const char* system : {"C:\\IO.SYS", "C:\\MSDOS.SYS"}) {
    files.SetAttributes(system, plat::attr::kReadOnly | plat::attr::kHidden | plat::attr::kSystem);
  }
  // The PC's own content is already in place when the product goes on, as its installer would find
  // it.
  return InstallProduct(machine, hostFolder, kDemoDrives, error);
}

bool InstallProduct(plat::Machine& machine, const std::string& hostFolder, std::uint32_t drives,
                    std::string& error) {
  plat::Files& files = machine.files();
  for (const char* folder : kProductFolders) {
    if (!MakeFolder(files, folder, error)) return false;
  }
  // Bits 0 to 25 stand for drives A to Z, and higher bits are skipped here. With 0xC, bits 2 and 3
  // make the five checkpoint folders on C: and then on D:.
  for (int drive = 0; drive < 26; ++drive) {
    if ((drives & (1u << drive)) == 0) continue;
    // Each entry is taken by value, so writing the drive letter into the copy leaves the table
    // untouched.
    for (std::string folder : kCheckpointFolders) {
      folder[0] = static_cast<char>('A' + drive);
      if (!MakeFolder(files, folder, error)) return false;
    }
  }
  if (!WriteFiles(files, kProductFiles, error)) return false;

  plat::Registry& registry = machine.registry();
  struct Value {
    const char* key;
    const char* name;
    const char* value;
  };
  // Writes two values: the unnamed default value of kAppPathsKey gets the program's path, and
  // RootDir under kProductKey gets C:\VNTL. Each key is created under the local-machine root with
  // full access.
  for (const Value& value :
       {Value{kAppPathsKey, "", kProgram}, Value{kProductKey, "RootDir", kRootDir}}) {
    std::unique_ptr<plat::RegistryKey> key;
    plat::Error e =
        registry.CreateKey(registry.LocalMachine(), value.key, plat::regsam::kAllAccess, key);
    // SetValue runs only if CreateKey succeeded, and an error from either ends the install with
    // the key's name in the message.
    if (e == plat::err::kSuccess) e = registry.SetValue(*key, value.name, value.value);
    if (e != plat::err::kSuccess) {
      error = std::string("cannot write the registry key ") + value.key + " (error " +
              std::to_string(e) + ")";
      return false;
    }
  }

  // cpc.ini as the installer leaves it: the monitored drives, and the mark that the next start
  // is the first one.
  const std::string monitored = DriveSetText(drives);
  // Both entries go into the CPC section of kInstalledCpcIni. A failure on drives stops before
  // firstBoot is written.
  for (auto [key, value] : {std::pair{"drives", monitored.c_str()}, std::pair{"firstBoot", "Y"}}) {
    if (plat::Error e =
            machine.profiles().WritePrivateProfileString("CPC", key, value, kInstalledCpcIni)) {
      error =
          std::string("cannot write ") + kInstalledCpcIni + " (error " + std::to_string(e) + ")";
      return false;
    }
  }

  // engine.ini is written on the host through the host file system, beside machine.ini, not
  // through the machine's files.
  if (!WriteHostFile(hostFolder + "/engine.ini", EngineIni(drives))) {
    error = "cannot write " + hostFolder + "/engine.ini";
    return false;
  }
  return true;
}

}  // namespace tolvane
