/*
 * Gives each test its own machine in a temporary folder. The constructor writes machine.ini, and
 * registry.ini when given, makes a host folder for each drive section, then opens the machine. DOS
 * paths map to host files under drives/<letter>, and the helpers read, write and test those files
 * on the host, beside the machine rather than through it. Close and Reopen drop the machine and
 * open it again on the same folder, and the destructor closes it and deletes the folder.
 */
#include "tests/support/test_machine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/standin/drive_changes.h"
#include "platform/standin/ini_text.h"

namespace tolvane::test {

namespace fs = std::filesystem;

TestMachine::TestMachine(std::string_view machineIni, std::string_view registryIni) {
  // mkdtemp fills in the trailing XXXXXX in place, so pattern becomes the folder's name. On
  // failure folder_ stays empty and machine_ stays null, and the destructor then removes nothing.
  std::string pattern = (fs::temp_directory_path() / "tolvane-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary folder";
    return;
  }
  folder_ = pattern;
  std::ofstream(folder_ + "/machine.ini", std::ios::binary) << machineIni;
  if (!registryIni.empty()) {
    std::ofstream(folder_ + "/registry.ini", std::ios::binary) << registryIni;
  }
  plat::standin::IniText ini(machineIni, true);
  for (const std::string& section : ini.Sections()) {
    // Only sections named exactly "drive X" get a folder: seven characters, with the prefix
    // matched without regard to case. The folder takes the upper-cased letter, so "drive c" makes
    // drives/C.
    if (section.size() == 7 && plat::standin::EqualsNoCase(section.substr(0, 6), "drive ")) {
      fs::create_directories(fs::path(folder_) / "drives" /
                             std::string(1, static_cast<char>(std::toupper(section[6]))));
    }
  }
  Reopen();
}

TestMachine::~TestMachine() {
  Close();
  // Setting TOLVANE_KEEP_TEST_MACHINES leaves the folder on disk so it can be inspected after the
  // test.
  if (!folder_.empty() && std::getenv("TOLVANE_KEEP_TEST_MACHINES") == nullptr) {
    std::error_code ec;
    // Owner permissions are added across the whole tree first, so that folders or files a test
    // made read-only cannot stop remove_all. Errors here are ignored.
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& entry : fs::recursive_directory_iterator(folder_, ec)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(folder_, ec);
  }
}

void TestMachine::Close() {
  machine_.reset();
}

void TestMachine::Reopen() {
  Close();
  std::string error;
  machine_ = plat::standin::Machine::Open(folder_, error);
  if (!machine_) ADD_FAILURE() << "cannot open the test machine: " << error;
}

std::string TestMachine::HostPath(std::string_view dosPath) const {
  std::string path = folder_ + "/drives/";
  // For example, "c:\A\b.txt" gives the drive letter upper-cased to C, then every character from
  // index 2 on, with backslashes turned into slashes: <folder>/drives/C/A/b.txt. The case of the
  // rest is kept. A path shorter than two characters throws from at or substr.
  path += static_cast<char>(std::toupper(static_cast<unsigned char>(dosPath.at(0))));
  for (char c : dosPath.substr(2)) path += c == '\\' ? '/' : c;
  return path;
}

void TestMachine::WriteFile(std::string_view dosPath, std::string_view content) const {
  fs::path path = HostPath(dosPath);
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  // Counted as a change of the drive, so that the machine measures its free space again.
  plat::standin::DriveChanges(folder_).Note(dosPath.at(0));
}

void TestMachine::WriteDosSystemFiles() {
  for (const char* path : {"C:\\IO.SYS", "C:\\MSDOS.SYS"}) {
    // path + 3 skips "C:\", so IO.SYS holds "IO.SYS of the test machine\r\n". The attributes are
    // set through the machine, not on the host, and 0 is expected.
    WriteFile(path, std::string(path + 3) + " of the test machine\r\n");
    EXPECT_EQ(machine_->files().SetAttributes(path, plat::attr::kHidden | plat::attr::kSystem), 0u)
        << path;
  }
}

void TestMachine::MakeFolder(std::string_view dosPath) const {
  fs::create_directories(HostPath(dosPath));
}

std::string TestMachine::ReadFile(std::string_view dosPath) const {
  std::ifstream in(HostPath(dosPath), std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened gives an empty string.
  text << in.rdbuf();
  return text.str();
}

bool TestMachine::Exists(std::string_view dosPath) const {
  std::error_code ec;
  // An error during the check counts as absent.
  return fs::exists(HostPath(dosPath), ec);
}

}  // namespace tolvane::test
