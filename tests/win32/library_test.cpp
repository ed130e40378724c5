// The library as cfx.dll on the Windows system: start-up, drives and limits, the catalogue,
// taking, deleting and discarding checkpoints, and the error log. Each test runs in a process
// of its own on fresh drives (tests/win32/run_under_wine.sh), as a front end would.
#include <cfx.h>

#include <string>
#include <vector>

#include "platform/profiles.h"
#include "tests/win32/installed_product.h"

namespace tolvane::win32_test {
namespace {

class LibraryTest : public InstalledProduct {
 protected:
  /// Takes a checkpoint as a front end does: mutex, drive locks, the call, and back.
  std::int32_t TakeCheckpoint(const char* description) {
    // The mutex is taken before the drive locks, and both are released in reverse order; the
    // unlock runs even when locking failed, and the checkpoint is taken only after a CFX_OK lock.
    CFX_GetNewChkptMutex(0xFFFFFFFFu);
    std::int32_t result = CFX_LockDrives(CFX_ALL_DRIVES);
    if (result == CFX_OK) result = CFX_NewCheckpoint(description, CFX_ALL_DRIVES, 1, 0, 0);
    CFX_UnlockDrives(CFX_ALL_DRIVES);
    CFX_RelNewChkptMutex();
    return result;
  }

  /// The records of the list that are not removed, newest first.
  static std::vector<CheckpointRecord*> Walk() {
    std::vector<CheckpointRecord*> records;
    CheckpointRecord* record = CFX_GetCheckpoints();
    // Only the head is checked for CPTF_REMOVED and skipped; later records are taken as the list
    // gives them.
    if (record != nullptr && (record->flags & CPTF_REMOVED) != 0) record = CFX_GetNextCpt(record);
    for (; record != nullptr; record = CFX_GetNextCpt(record)) records.push_back(record);
    return records;
  }

  // A linear search over Walk; nullptr means the number is not listed, which the tests use to see
  // a deletion.
  static CheckpointRecord* Find(std::int32_t number) {
    for (CheckpointRecord* record : Walk()) {
      if (record->number == number) return record;
    }
    return nullptr;
  }
};

TEST_F(LibraryTest, StartsWithTheInstalledProduct) {
  Start();
  char path[260] = {};
  ASSERT_EQ(CFX_SetInstallPath(path, sizeof path), 0);
  // The install path comes back without the file name, and with "\cpc.ini" added it must equal the
  // short-form path of IniPath.
  EXPECT_EQ(std::string(path) + "\\cpc.ini", IniPath());
  // The monitored drives get their default limits: 20 MB free, a tenth of the drive for use.
  for (const char* key : {"minFree_C", "minFree_D"}) EXPECT_EQ(IniValue(key), "20") << key;
  CFX_DriveParams params{};
  ASSERT_EQ(CFX_GetDriveParams(3, &params), 0);
  // maxUse is a tenth of the drive, in MB, rounded up: a totalKB of 1,000,000 gives 100,000 KB,
  // and (100,000 + 1023) / 1024 = 98.
  EXPECT_EQ(IniValue("maxUse_D"), std::to_string((params.totalKB / 10 + 1023) / 1024));
  EXPECT_EQ(Read(std::string(kInstallFolder) + "\\CCXTABLE.BIN").size(), 1024u);
}

TEST_F(LibraryTest, FirstBootIsAnsweredOncePerInstallation) {
  ASSERT_EQ(machine().profiles().WritePrivateProfileString("CPC", "firstBoot", "Y", IniPath()), 0u);
  Start();
  EXPECT_EQ(CFX_FirstBoot(), 1);
  // CFX_FirstBoot answers 1 on every call in this process, while the ini flag is already turned to
  // "N" for the next process.
  EXPECT_EQ(CFX_FirstBoot(), 1);  // the whole first process
  EXPECT_EQ(IniValue("firstBoot"), "N");
}

TEST_F(LibraryTest, DrivesAndLimits) {
  Start();
  EXPECT_EQ(CFX_GetFixedDrives() & kMonitored, kMonitored);
  CFX_DriveParams params{};
  ASSERT_EQ(CFX_GetDriveParams(2, &params), 0);
  EXPECT_GT(params.totalKB, 0u);
  EXPECT_LE(params.freeKB, params.totalKB);
  // Drive 26 lies past Z:, so the call returns 1 and fills freeKB with all ones.
  EXPECT_EQ(CFX_GetDriveParams(26, &params), 1);
  EXPECT_EQ(params.freeKB, 0xFFFFFFFFu);

  // In KB: 51,207 is read back exactly, but the ini keeps whole MB (51,207 / 1024 gives 50), and
  // 102,400 gives 100.
  const CFX_DriveLimits limits{50 * 1024 + 7, 100 * 1024};
  ASSERT_EQ(CFX_SetDriveLimits(3, &limits), 0);
  CFX_DriveLimits read{};
  ASSERT_EQ(CFX_GetDriveLimits(3, &read), 0);
  EXPECT_EQ(read.minFree, limits.minFree);
  EXPECT_EQ(read.maxUse, limits.maxUse);
  EXPECT_EQ(IniValue("minFree_D"), "50");  // whole MB, rounded down
  EXPECT_EQ(IniValue("maxUse_D"), "100");
  // Setting a bad drive gives -1, unlike GetDriveParams, which returns 1 for one.
  EXPECT_EQ(CFX_SetDriveLimits(26, &limits), -1);
  EXPECT_EQ(CFX_GetDriveLimits(3, nullptr), -1);
}

TEST_F(LibraryTest, TakesACheckpointOnEveryMonitoredDrive) {
  Start();
  ASSERT_EQ(TakeCheckpoint("Before the update"), CFX_OK);
  CheckpointRecord* head = CFX_GetCheckpoints();
  ASSERT_NE(head, nullptr);
  // The first checkpoint is 8 because the engine file recorded 7; each drive gets a six-digit
  // folder.
  EXPECT_EQ(head->number, 8);
  EXPECT_STREQ(head->description, "Before the update");
  EXPECT_EQ(head->driveSet, kMonitored);
  for (const char* folder : {"C:\\VNTL\\CPS\\000008", "D:\\VNTL\\CPS\\000008"}) {
    EXPECT_TRUE(Exists(std::string(folder) + "\\CPC.HDR")) << folder;
  }
  EXPECT_NE(Read(EngineIniPath()).find("checkpoint=8"), std::string::npos);
  // The engine log sits in the "log" folder next to engine.ini.
  EXPECT_NE(Read(EngineIniPath().substr(0, EngineIniPath().rfind('\\')) + "\\log\\engine.log")
                .find("CPC_CheckPoint 7 -> 8 drives 0000000C"),
            std::string::npos);
}

TEST_F(LibraryTest, DeletesAMarkedCheckpointFromEveryDrive) {
  Start();
  ASSERT_EQ(TakeCheckpoint("first"), CFX_OK);
  ASSERT_EQ(TakeCheckpoint("second"), CFX_OK);
  ASSERT_EQ(TakeCheckpoint("third"), CFX_OK);
  // The delete mutex is held around the marking, the query and the delete. The three checkpoints
  // are 8, 9 and 10, so Find(9) is "second", and 10 has the folder "00000A".
  CFX_GetDelChkptMutex(0xFFFFFFFFu);
  CheckpointRecord* second = Find(9);
  ASSERT_NE(second, nullptr);
  second->flags |= CPTF_DELETE;
  EXPECT_EQ(CFX_QueryDelete(), 0);
  EXPECT_EQ(CFX_Delete(), 0);
  CFX_RelDelChkptMutex();
  EXPECT_EQ(Find(9), nullptr);
  EXPECT_NE(Find(10), nullptr);
  for (const char* folder : {"C:\\VNTL\\CPS\\000009", "D:\\VNTL\\CPS\\000009"}) {
    EXPECT_FALSE(Exists(folder)) << folder;
  }
  EXPECT_TRUE(Exists("C:\\VNTL\\CPS\\00000A"));
}

TEST_F(LibraryTest, DiscardsTheOldestCheckpointOnOneDrive) {
  Start();
  ASSERT_EQ(TakeCheckpoint("first"), CFX_OK);
  ASSERT_EQ(TakeCheckpoint("second"), CFX_OK);
  CFX_GetDelChkptMutex(0xFFFFFFFFu);
  EXPECT_EQ(CFX_QueryDiscard(3, 1, 0, 1), 1);
  std::vector<std::int32_t> marked;
  for (CheckpointRecord* record : Walk()) {
    if ((record->flags & CPTF_DISCARD) != 0) marked.push_back(record->number);
  }
  ASSERT_FALSE(marked.empty());
  EXPECT_EQ(CFX_Discard(3), 0);
  CFX_RelDelChkptMutex();
  const std::int32_t oldest = marked.front();
  char folder[32];
  // Folder names are six uppercase hex digits, e.g. 8 gives "000008" and 10 gives "00000A".
  std::snprintf(folder, sizeof folder, "D:\\VNTL\\CPS\\%06X", static_cast<unsigned>(oldest));
  // A discarded checkpoint's folder gets ".XXX" added and keeps only CPC.HDR.
  EXPECT_TRUE(Exists(std::string(folder) + ".XXX\\CPC.HDR")) << folder;
  EXPECT_FALSE(Exists(std::string(folder) + ".XXX\\CPC.LOG")) << folder;
  EXPECT_FALSE(Exists(folder));
  std::snprintf(folder, sizeof folder, "C:\\VNTL\\CPS\\%06X", static_cast<unsigned>(oldest));
  EXPECT_TRUE(Exists(folder)) << "the other drive keeps it";
  CheckpointRecord* record = Find(oldest);
  ASSERT_NE(record, nullptr);
  // Bit 3 is D:, the one drive the discard ran on.
  EXPECT_EQ(record->discardedSet, 1u << 3);
}

TEST_F(LibraryTest, LogsAFailedIniWrite) {
  Start();
  // A folder where cpc.ini should be: no system lets a profile be written there.
  machine().files().DeleteFile(IniPath());
  ASSERT_EQ(machine().files().CreateDirectory(IniPath()), 0u);
  EXPECT_EQ(CFX_WriteIniString("CPC", "keepDays", "5"), -1);
  const std::string log = Read(kLogPath);
  // The log puts the path right after the message with no separator, and the entry ends in CRLF.
  EXPECT_NE(log.find("Error writing ini file" + IniPath()), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
}

}  // namespace
}  // namespace tolvane::win32_test
