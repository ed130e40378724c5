// tolvane.exe from end to end on the Windows system: the product installed as in the library's
// tests, the machine folder holding the engine's state and a machine.ini, and the front end run
// as a program of its own, which takes a checkpoint whose description the scripted user types
// in the library's dialog, lists it, and shows the drives.
#include <cfx.h>

#include <cstdio>
#include <string>

#include "tests/win32/installed_product.h"

// The system's calls, declared here so that the test does not need windows.h.
extern "C" __declspec(dllimport) unsigned long __stdcall GetModuleFileNameA(void*, char*,
                                                                            unsigned long);

namespace tolvane::win32_test {
namespace {

class TolvaneTest : public InstalledProduct {
 protected:
  void SetUp() override {
    InstalledProduct::SetUp();
    machineFolder_ = EngineIniPath().substr(0, EngineIniPath().rfind('\\'));
    // The system is the machine: machine.ini only tells what the world outside says.
    Write(machineFolder_ + "\\machine.ini", "; the system itself\r\n");
    // The installer's first checkpoint, taken by the library in this process.
    ASSERT_EQ(CFX_Initialize(nullptr), 0);
    CFX_GetNewChkptMutex(0xFFFFFFFFu);
    ASSERT_EQ(CFX_LockDrives(CFX_ALL_DRIVES), CFX_OK);
    EXPECT_EQ(CFX_NewCheckpoint("Installed", CFX_ALL_DRIVES, 1, 0, 0), CFX_OK);
    CFX_UnlockDrives(CFX_ALL_DRIVES);
    CFX_RelNewChkptMutex();
    ASSERT_EQ(CFX_Terminate(), 0);  // before tolvane.exe starts it in its own process
  }

  /// Runs tolvane.exe with `arguments` on the machine folder; its output (standard output and
  /// error, lines ended by LF) and its exit code.
  int Run(const std::string& arguments, std::string& output) {
    char program[260] = {};
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string tolvane = program;
    tolvane = tolvane.substr(0, tolvane.rfind('\\')) + "\\tolvane.exe";
    const std::string command =
        "\"\"" + tolvane + "\" --machine " + machineFolder_ + " " + arguments + " 2>&1\"";
    FILE* pipe = _popen(command.c_str(), "rb");
    if (pipe == nullptr) return -1;
    output.clear();
    char buffer[512];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
      for (std::size_t i = 0; i < got; ++i) {
        if (buffer[i] != '\r') output += buffer[i];
      }
    }
    return _pclose(pipe);
  }

  void Script(std::string_view text) {
    Write(machineFolder_ + "\\script.txt", text);
    _putenv(("TOLVANE_UI_SCRIPT=" + machineFolder_ + "\\script.txt").c_str());
  }

  std::string machineFolder_;
};

TEST_F(TolvaneTest, TakesListsAndShowsACheckpointOnTheSystem) {
  Script("New Checkpoint => set 1016 Before the update; OK\n");
  std::string output;
  EXPECT_EQ(Run("create", output), 0) << output;
  EXPECT_NE(output.find("Before the update"), std::string::npos) << output;
  EXPECT_EQ(Run("list", output), 0) << output;
  EXPECT_NE(output.find("Before the update"), std::string::npos) << output;
  EXPECT_NE(output.find("Installed"), std::string::npos) << output;
  EXPECT_TRUE(Exists("C:\\VNTL\\CPS\\000009")) << output;
  EXPECT_TRUE(Exists("D:\\VNTL\\CPS\\000009")) << output;
  EXPECT_EQ(Run("drives", output), 0) << output;
  EXPECT_NE(output.find("C:"), std::string::npos) << output;
  EXPECT_NE(output.find("D:"), std::string::npos) << output;
  const std::string log = Read(machineFolder_ + "\\log\\ui.log");
  EXPECT_NE(log.find("> set 1016 \"Before the update\""), std::string::npos) << log;
}

}  // namespace
}  // namespace tolvane::win32_test
