#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "diskservice/chkdsk.h"
#include "engine/krc32.h"
#include "platform/standin/companions.h"
#include "platform/standin/host_io.h"
#include "platform/threads.h"
#include "tests/support/test_machine.h"

namespace {

using tolvane::test::TestMachine;

constexpr std::string_view kRegistry =
    "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CPCTRAY.EXE]\n"
    "@=C:\\Program Files\\Tolvane\\CPCTRAY.EXE\n"
    "[SOFTWARE\\Vendrel\\Tolvane\\KrCpc]\n"
    "RootDir=C:\\VNTL\n";

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : m(tolvane::test::kDefaultMachineIni, kRegistry) {}

  void SetEngine(std::string_view text) {
    plat::standin::WriteHostFileAtomic(m.folder() + "/engine.ini", text);
  }
  std::string EngineLog() {
    std::string text;
    plat::standin::ReadHostFile(m.folder() + "/log/engine.log", text);
    return text;
  }

  TestMachine m;
};

TEST_F(EngineTest, WithoutStateTheEngineIsNotUsable) {
  EXPECT_EQ(CPC_GetCheckPointDrives(), 0xFFFFFFFFu);
  EXPECT_EQ(CPC_GetCheckPointN(), 0);
  EXPECT_NE(CPC_CheckPoint(), 0);
}

TEST_F(EngineTest, AStateThatCannotBeReadIsNotUsableAndIsNotWrittenOver) {
  for (const char* state : {
           "[engine]\ndrives=0000000C\ncheckpoint=\n",
           "[engine]\ndrives=0000000C\n",
           "[engine]\ndrives=0000000C\ncheckpoint=seven\n",
           "[engine]\ndrives=0000000C\ncheckpoint=7x\n",
           "[engine]\ndrives=0000000C\ncheckpoint=-3\n",
           "[engine]\ndrives=0000000C\ncheckpoint=16777216\n",
           "[engine]\ndrives=0000000C\ncheckpoint=2147483647\n",
           "[engine]\ndrives=0000000C\ncheckpoint=99999999999\n",
           "[engine]\ndrives=\ncheckpoint=7\n",
           "[engine]\ndrives=C:\ncheckpoint=7\n",
           "[engine]\ndrives=8000000C\ncheckpoint=7\n",
           "[engine]\ncheckpoint=7\n",
       }) {
    SetEngine(state);
    EXPECT_EQ(CPC_GetCheckPointDrives(), 0xFFFFFFFFu) << state;
    EXPECT_EQ(CPC_GetCheckPointN(), 0) << state;
    EXPECT_NE(CPC_CheckPoint(), 0) << state;
    EXPECT_NE(CPC_CheckPoint_Now(), 0) << state;
    EXPECT_NE(CPC_SetCheckPointDrives(0x04), 0) << state;
    EXPECT_NE(CPC_DisableDrive(2), 0) << state;
    std::string text;
    plat::standin::ReadHostFile(m.folder() + "/engine.ini", text);
    EXPECT_EQ(text, state);
  }
  EXPECT_EQ(EngineLog(), "");
}

TEST_F(EngineTest, NoNumberComesAfterTheLastOneThatNamesAFolder) {
  SetEngine("[engine]\ndrives=0000000C\ncheckpoint=16777215\n");
  EXPECT_EQ(CPC_GetCheckPointN(), 0xFFFFFF);
  EXPECT_NE(CPC_CheckPoint(), 0);
  EXPECT_EQ(CPC_GetCheckPointN(), 0xFFFFFF);
  EXPECT_EQ(EngineLog(), "CPC_CheckPoint refused: 16777215 is the last checkpoint number\n");
  // A drive set that restarts the numbering still works.
  m.WriteFile("C:\\Program Files\\Tolvane\\cpc.ini", "[CPC]\r\ndrives=00000000\r\n");
  EXPECT_EQ(CPC_CheckPoint(), 0);
  EXPECT_EQ(CPC_GetCheckPointN(), 1);
}

TEST_F(EngineTest, NumbersCheckpointsAndAdoptsTheRecordedDriveSet) {
  SetEngine("[engine]\ndrives=0000000C\ncheckpoint=7\n");
  m.MakeFolder("C:\\VNTL\\CPS\\000007\\DIRS");
  struct Case {
    const char* recorded;  // `drives` of cpc.ini; empty: none
    std::uint32_t drives;
    std::int32_t number;
  } cases[] = {
      {"", 0x0C, 8},          // nothing recorded: the set stays
      {"00000004", 0x04, 9},  // C: only
      {"00000000", 0x00, 1},  // no drive: numbering restarts
      {"0000000C", 0x0C, 1},  // from no drive: restarts again
      {"0000000C", 0x0C, 2},
  };
  for (const Case& c : cases) {
    if (*c.recorded)
      m.WriteFile("C:\\Program Files\\Tolvane\\cpc.ini",
                  std::string("[CPC]\r\ndrives=") + c.recorded + "\r\n");
    EXPECT_EQ(CPC_CheckPoint(), 0);
    EXPECT_EQ(CPC_GetCheckPointDrives(), c.drives) << c.recorded;
    EXPECT_EQ(CPC_GetCheckPointN(), c.number) << c.recorded;
  }
  // Nothing was changed while 7 was recorded: its log holds its section alone, and no folder
  // was touched.
  EXPECT_EQ(m.ReadFile("C:\\VNTL\\CPS\\000007\\CPC.LOG"), std::string("\x01\0\0\0\0", 5));
  EXPECT_FALSE(m.Exists("C:\\VNTL\\CPS\\000007\\DIRS\\00000001.DIR"));
  EXPECT_NE(EngineLog().find("CPC_CheckPoint 7 -> 8 drives 0000000C\n"), std::string::npos);
}

TEST_F(EngineTest, RefusesTheNextCalls) {
  SetEngine("[engine]\ndrives=00000004\ncheckpoint=3\nrefuse=2\n");
  EXPECT_NE(CPC_CheckPoint(), 0);
  EXPECT_NE(CPC_CheckPoint_Now(), 0);
  EXPECT_EQ(CPC_CheckPoint_Now(), 0);
  EXPECT_EQ(CPC_GetCheckPointN(), 4);
}

TEST_F(EngineTest, SpaceUsedIsSetOrMeasured) {
  SetEngine("[engine]\ndrives=0000000C\ncheckpoint=2\nused_D=3145728\n");
  m.WriteFile("C:\\VNTL\\CPS\\000002\\FILES\\A", std::string(1000, 'x'));
  m.WriteFile("C:\\VNTL\\CPS\\000002\\CPC.HDR", std::string(24, 'x'));
  EXPECT_EQ(CPC_GetDiskSpaceUsed(2), 1024);
  EXPECT_EQ(CPC_GetDiskSpaceUsed(3), 3145728);
  EXPECT_EQ(CPC_GetDiskSpaceUsed(4), 0);
}

TEST_F(EngineTest, AFillingEngineKeepsTheSpaceItReportsInTheCheckpointItStarts) {
  SetEngine("[engine]\ndrives=0000000C\ncheckpoint=2\nused_C=5000\nfill=1\n");
  m.MakeFolder("C:\\VNTL\\CPS\\000003\\FILES");
  m.MakeFolder("D:\\VNTL\\CPS\\000003\\FILES");  // no used_D: nothing for D:
  EXPECT_EQ(CPC_CheckPoint(), 0);
  std::string data;
  ASSERT_TRUE(
      plat::standin::ReadHostFile(m.HostPath("C:\\VNTL\\CPS\\000003\\FILES\\CPC.SEG"), data));
  EXPECT_EQ(data, std::string(5000, '\0'));
  EXPECT_FALSE(m.Exists("D:\\VNTL\\CPS\\000003\\FILES\\CPC.SEG"));
  // The next one has no folder yet: nothing is written, and the checkpoint is taken.
  EXPECT_EQ(CPC_CheckPoint(), 0);
  EXPECT_EQ(CPC_GetCheckPointN(), 4);
  EXPECT_FALSE(m.Exists("C:\\VNTL\\CPS\\000004"));
}

TEST_F(EngineTest, AChangedStateIsReadAtOnce) {
  // Each text replaces the file at once after the one before, within the host's file-time
  // granularity, one of them with the same size.
  for (const char* used : {"1000", "2000", "3000", "30000"}) {
    SetEngine(std::string("[engine]\ndrives=0000000C\ncheckpoint=7\nused_C=") + used + "\n");
    EXPECT_EQ(CPC_GetDiskSpaceUsed(2), std::stoi(used));
    EXPECT_EQ(CPC_GetDiskSpaceUsed(2), std::stoi(used));
  }
}

TEST_F(EngineTest, DriveSetChangesAreKeptAndRecorded) {
  SetEngine("[engine]\ndrives=0000000C\ncheckpoint=2\n");
  EXPECT_EQ(CPC_DisableDrive(3), 0);
  EXPECT_EQ(CPC_GetCheckPointDrives(), 0x4u);
  // The machine tells the engine of the changes on the drives it monitors, and no others.
  EXPECT_EQ(plat::standin::WatchedDrives(m.machine()), 0x4u);
  EXPECT_EQ(CPC_SetCheckPointDrives(0), 0);
  EXPECT_EQ(CPC_GetCheckPointDrives(), 0u);
  EXPECT_EQ(plat::standin::WatchedDrives(m.machine()), 0u);
  SetEngine("[engine]\ndrives=FFFFFFFF\ncheckpoint=2\n");
  CPC_GetCheckPointN();
  EXPECT_EQ(plat::standin::WatchedDrives(m.machine()), 0u);
  CPC_Identify();
  EXPECT_EQ(EngineLog(), "CPC_DisableDrive D\nCPC_SetCheckPointDrives 00000000\nCPC_Identify\n");
  std::array<unsigned char, 1024> table;
  table.fill(0xAA);
  CPC_GetXTable(table.data());
  for (unsigned char byte : table) ASSERT_EQ(byte, 0);
}

// The engine's machine lock held by another handle: a call that changes the engine waits for
// it, however long, and then does its work; a call still waiting when the machine closes fails
// and changes nothing.
TEST_F(EngineTest, ACallWaitsForTheEngineLockAndFailsWhenTheMachineClosesFirst) {
  SetEngine("[engine]\ndrives=0000000C\ncheckpoint=3\n");
  std::unique_ptr<plat::MachineLock> held;
  ASSERT_EQ(m->threads().TryMachineLock("engine", held), plat::err::kSuccess);

  std::unique_ptr<plat::Thread> call;
  ASSERT_EQ(
      m->threads().CreateThread(
          [] { return static_cast<std::uint32_t>(CPC_SetCheckPointDrives(0x04)); }, "drives", call),
      plat::err::kSuccess);
  m->threads().Sleep(10'000);  // ten seconds of machine time, attempt after attempt
  EXPECT_EQ(call->ExitCode(), plat::kStillActive);
  EXPECT_EQ(CPC_GetCheckPointDrives(), 0x0Cu);
  held.reset();
  ASSERT_EQ(call->Wait(plat::kInfinite), plat::WaitResult::kObject0);
  EXPECT_EQ(call->ExitCode(), 0u);
  EXPECT_EQ(CPC_GetCheckPointDrives(), 0x04u);

  ASSERT_EQ(m->threads().TryMachineLock("engine", held), plat::err::kSuccess);
  std::atomic<std::int32_t> result{-1};
  ASSERT_EQ(m->threads().CreateThread(
                [&result] {
                  result = CPC_CheckPoint();
                  return 0u;
                },
                "checkpoint", call),
            plat::err::kSuccess);
  m->threads().Sleep(1000);
  call.reset();
  m.Close();  // ends every wait and joins the machine's threads
  EXPECT_EQ(result.load(), 1);
  held.reset();
  m.Reopen();
  EXPECT_EQ(CPC_GetCheckPointN(), 3);
  EXPECT_EQ(EngineLog(), "CPC_SetCheckPointDrives 00000004\n");
}

TEST(DiskServiceTest, LocksAndChecksDrives) {
  TestMachine m(std::string(tolvane::test::kDefaultMachineIni) +
                "[drive E]\ntype=fixed\ncapacity_kb=100000\nlocked_by_other=1\ndisk_error=1\n"
                "[drive G]\ntype=absent\ncapacity_kb=100000\n");
  EXPECT_EQ(KR_LockDrive(2, 1), 0);
  EXPECT_EQ(KR_LockDrive(2, 1), 0);  // held by this process already
  EXPECT_NE(KR_LockDrive(4, 1), 0);  // another program holds E:
  EXPECT_NE(KR_LockDrive(5, 1), 0);  // no such drive
  EXPECT_NE(KR_LockDrive(6, 1), 0);  // a section that says the drive is absent
  EXPECT_EQ(KR_UnlockDrive(2), 0);

  static std::string seen;
  seen.clear();
  auto progress = [](int32_t, int32_t percent) -> int32_t {
    seen += std::to_string(percent) + " ";
    return percent >= 50;
  };
  EXPECT_EQ(KR_ChkDsk(2, progress, 0), 0);
  EXPECT_EQ(seen, "0 10 20 30 40 50 ");
  EXPECT_EQ(KR_ChkDsk(4, nullptr, 0), 2);
  KR_CloseVxd();
}

}  // namespace
