// Removing a checkpoint folder whole or down to its header and parent marker, forced deletion
// of read-only and locked files, folders that stay, paths that are refused, and file counts.
#include "frame/folder_removal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/cfx/removal_fixture.h"

namespace cfx {
namespace {

// Every removal test works in this folder. The counts below show that WriteCheckpoint puts five
// files in it, plus the given number of extra files in FILES.
constexpr const char* kFolder = "D:\\VNTL\\CPS\\000008";

/// Opens a file for reading, sharing read and write but not delete, as a program that has it
/// open keeps it.
std::unique_ptr<plat::File> Hold(plat::Files& files, std::string_view path) {
  std::unique_ptr<plat::File> file;
  // Delete sharing is left out, so deleting the file fails while the returned handle lives. The
  // caller releases it by dropping the pointer.
  EXPECT_EQ(files.Open(path, plat::access::kRead, plat::share::kRead | plat::share::kWrite,
                       plat::Disposition::kOpenExisting, plat::attr::kNormal, file),
            0u);
  return file;
}

TEST_F(RemovalTest, StrippingKeepsOnlyTheHeaderAndTheParentMarkerAtTheTop) {
  WriteCheckpoint(kFolder, 7, 2);
  machine.WriteFile(std::string(kFolder) + "\\FILES\\CPC.HDR", "deeper: not kept");
  machine.WriteFile(std::string(kFolder) + "\\FILES\\000003.PAR", "");
  machine.MakeFolder(std::string(kFolder) + "\\OLD.PAR");  // a folder goes whatever its name
  machine.WriteFile(std::string(kFolder) + "\\cpc.hdr.bak", "");

  // false strips the folder instead of removing it whole. Only top-level entries named CPC.HDR or
  // ending in ".PAR" stay, and only if they are files, so OLD.PAR and the copies under FILES go.
  RemoveFolderTree(state, kFolder, false, 0);

  EXPECT_EQ(Names(kFolder), (NameList{"000007.PAR", "CPC.HDR"}));
  // The kept header keeps its content.
  EXPECT_EQ(machine.ReadFile(std::string(kFolder) + "\\CPC.HDR"), "2b6a 7000\tA checkpoint");
  // 00000800.spc, CPC.LOG, cpc.hdr.bak, DIRS\00000001.DIR, and four in FILES.
  EXPECT_EQ(state.store.removal.removedFiles, 8u);
  EXPECT_TRUE(ErrorLog().empty());
}

TEST_F(RemovalTest, HostLinksInTheFolderGoButNeverWhatTheyName) {
  WriteCheckpoint(kFolder, 7, 3);
  machine.WriteFile("D:\\DATA\\KEEP.TXT", "keep");
  const std::string files = std::string(kFolder) + "\\FILES";
  // The links sit in FILES, and four steps up (000008, CPS, VNTL, then the drive) reaches D:, so
  // both links point at D:\DATA.
  std::filesystem::create_directory_symlink("../../../../DATA",
                                            machine.HostPath(files + "\\LINKDIR"));
  std::filesystem::create_symlink("../../../../DATA/KEEP.TXT",
                                  machine.HostPath(files + "\\LINK.TXT"));
  RemoveFolderTree(state, kFolder, true, 0);
  // symlink_status does not follow links, so this checks that the folder itself is gone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(machine.HostPath(kFolder))));
  // The target is still there, so the links were removed rather than followed.
  EXPECT_EQ(machine.ReadFile("D:\\DATA\\KEEP.TXT"), "keep");
  EXPECT_TRUE(ErrorLog().empty());
}

TEST_F(RemovalTest, StrippingComparesTheKeptNamesWithoutRegardToCase) {
  machine.WriteFile(std::string(kFolder) + "\\cpc.hdr", "");
  machine.WriteFile(std::string(kFolder) + "\\00000a.par", "");
  machine.WriteFile(std::string(kFolder) + "\\PAR", "");
  machine.WriteFile(std::string(kFolder) + "\\X.PARX", "");
  RemoveFolderTree(state, kFolder, false, 0);
  // The kept names match without regard to case. "PAR" with no dot and "X.PARX", whose extension
  // only starts with PAR, are removed.
  EXPECT_EQ(Names(kFolder), (NameList{"00000a.par", "cpc.hdr"}));
}

TEST_F(RemovalTest, WholeFolderRemovalTakesTheFolderWithEverythingInIt) {
  WriteCheckpoint(kFolder, 7, 3);
  machine.WriteFile(std::string(kFolder) + "\\FILES\\A\\B\\C.DAT", "deep");
  RemoveFolderTree(state, kFolder, true, 0);
  EXPECT_FALSE(machine.Exists(kFolder));
  // Only the named folder goes; its parent stays.
  EXPECT_TRUE(machine.Exists("D:\\VNTL\\CPS"));
  // 9 is the five base files, the three in FILES, and the deep C.DAT.
  EXPECT_EQ(state.store.removal.removedFiles, 9u);
  EXPECT_TRUE(ErrorLog().empty());
}

TEST_F(RemovalTest, AReadOnlyFileGoesAfterItsAttributeIsCleared) {
  WriteCheckpoint(kFolder, 7);
  const std::string log = std::string(kFolder) + "\\CPC.LOG";
  // Deletion has to clear these attributes first; the folder is still gone afterwards.
  ASSERT_EQ(files().SetAttributes(log, plat::attr::kReadOnly | plat::attr::kHidden), 0u);
  RemoveFolderTree(state, kFolder, true, 0);
  EXPECT_FALSE(machine.Exists(kFolder));
  EXPECT_TRUE(ErrorLog().empty());
}

TEST_F(RemovalTest, ALockedFileIsLoggedCountedAndKeepsItsFolder) {
  WriteCheckpoint(kFolder, 7);
  const std::string locked = std::string(kFolder) + "\\DIRS\\00000001.DIR";
  // The handle stays open through the whole removal.
  auto held = Hold(files(), locked);

  RemoveFolderTree(state, kFolder, true, 0);

  // The file failure is logged first. Then each folder above it fails because it is not empty,
  // innermost first.
  EXPECT_EQ(ErrorLog(), (Lines{"[20] Unable to delete file: " + locked,
                               "[91] Unable to delete folder: D:\\VNTL\\CPS\\000008\\DIRS",
                               "[91] Unable to delete folder: D:\\VNTL\\CPS\\000008"}));
  // The counter counts files tried, not files deleted.
  EXPECT_EQ(state.store.removal.removedFiles, 5u);  // the locked one included
  EXPECT_EQ(Names(kFolder), (NameList{"DIRS"}));
  EXPECT_EQ(Names(std::string(kFolder) + "\\DIRS"), (NameList{"00000001.DIR"}));
}

TEST_F(RemovalTest, AFolderThatCannotBeRemovedIsLoggedAndTheWalkGoesOn) {
  WriteCheckpoint(kFolder, 7);
  const std::string dirs = std::string(kFolder) + "\\DIRS";
  ASSERT_EQ(files().SetAttributes(dirs, plat::attr::kReadOnly), 0u);
  RemoveFolderTree(state, kFolder, true, 0);
  // The walk goes on after the failed folder: FILES is still removed, and the top folder fails
  // only because DIRS remains.
  EXPECT_EQ(ErrorLog(), (Lines{"[5] Unable to delete folder: " + dirs,
                               "[91] Unable to delete folder: " + std::string(kFolder)}));
  EXPECT_EQ(Names(kFolder), (NameList{"DIRS"}));
  EXPECT_TRUE(Names(dirs).empty());  // emptied all the same
  EXPECT_FALSE(machine.Exists(std::string(kFolder) + "\\FILES"));
}

TEST_F(RemovalTest, RemovingAMissingFolderIsLoggedOnce) {
  machine.MakeFolder("D:\\VNTL\\CPS");
  // With true, a missing folder is logged. With false it is not, as the comment on the next line
  // says.
  RemoveFolderTree(state, "D:\\VNTL\\CPS\\00FFFF", true, 0);
  RemoveFolderTree(state, "D:\\VNTL\\CPS\\00FFFE", false, 0);  // nothing to say: it stays
  EXPECT_EQ(ErrorLog(), (Lines{"[2] Unable to delete folder: D:\\VNTL\\CPS\\00FFFF"}));
}

TEST_F(RemovalTest, PathsThatDoNotNameAFolderBelowADriveRootAreRefused) {
  machine.WriteFile("C:\\KEEP.TXT", "");
  machine.WriteFile("D:\\KEEP.TXT", "");
  machine.WriteFile("D:\\VNTL\\KEEP.TXT", "");
  // These paths cover no path, a drive with no folder, forms of the root, a path with no drive, a
  // path with no colon, and a digit in place of a drive letter.
  const char* paths[] = {"",   "D:",     "D:\\", "D:\\\\",     "D:\\.",   "D:\\..\\",
                         "\\", "\\VNTL", "VNTL", "DVNTL\\CPS", "1:\\VNTL"};
  Lines expected;
  for (const char* path : paths) {
    RemoveFolderTree(state, path, true, 0);
    RemoveFolderTree(state, path, false, 0);
    // Each path is tried with both flags but expects one line, so only one of the two calls logs
    // it.
    expected.push_back(std::string("[a1] Unable to delete folder: ") + path);
  }
  EXPECT_TRUE(machine.Exists("C:\\KEEP.TXT"));
  EXPECT_TRUE(machine.Exists("D:\\KEEP.TXT"));
  EXPECT_TRUE(machine.Exists("D:\\VNTL\\KEEP.TXT"));
  // A refused path deletes nothing and counts nothing.
  EXPECT_EQ(state.store.removal.removedFiles, 0u);
  EXPECT_EQ(ErrorLog(), expected);
}

TEST_F(RemovalTest, ForcedDeletionRetriesOnlyWhenTheAttributesSayReadOnly) {
  struct Case {
    const char* name;
    std::uint32_t attributesOnDisk;
    std::uint32_t attributesGiven;
    bool held;
    bool deleted;
    const char* logged;  // nullptr: nothing
  } cases[] = {
      {"plain", plat::attr::kArchive, plat::attr::kArchive, false, true, nullptr},
      {"read-only", plat::attr::kReadOnly, plat::attr::kReadOnly, false, true, nullptr},
      {"read-only, no second try", plat::attr::kReadOnly, 0, false, false, "[5] "},
      {"held open", plat::attr::kArchive, plat::attr::kArchive, true, false, "[20] "},
      {"read-only and held", plat::attr::kReadOnly, plat::attr::kReadOnly, true, false, "[20] "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "D:\\FILE.TMP";
    machine.WriteFile(path, "x");
    ASSERT_EQ(files().SetAttributes(path, c.attributesOnDisk), 0u);
    std::unique_ptr<plat::File> held;
    if (c.held) held = Hold(files(), path);
    // attributesGiven is what the caller claims. A second try after clearing read-only happens
    // only when that claim includes read-only. A held file fails either way.
    EXPECT_EQ(DeleteFileForced(state, path, c.attributesGiven), c.deleted);
    EXPECT_EQ(machine.Exists(path), !c.deleted);
    const Lines log = ErrorLog();
    if (c.logged == nullptr) {
      EXPECT_TRUE(log.empty());
    } else {
      EXPECT_EQ(log, (Lines{std::string(c.logged) + "Unable to delete file: " + path}));
    }
    // The handle is released before the cleanup so the file can be deleted. The error log file is
    // deleted too, so the next case's one-line check sees only its own line.
    held.reset();
    files().SetAttributes(path, plat::attr::kNormal);
    files().DeleteFile(path);
    files().DeleteFile("C:\\VNTL\\CPCERR.LOG");
  }
}

TEST_F(RemovalTest, CountFilesCountsFilesAtEveryLevelAndNothingForAMissingFolder) {
  WriteCheckpoint(kFolder, 7, 4);
  machine.WriteFile(std::string(kFolder) + "\\FILES\\SUB\\DEEP\\A.DAT", "");
  machine.MakeFolder(std::string(kFolder) + "\\FILES\\EMPTY");
  ASSERT_EQ(files().SetAttributes(std::string(kFolder) + "\\CPC.LOG",
                                  plat::attr::kHidden | plat::attr::kSystem),
            0u);
  // 10 is the five base files, the four in FILES and A.DAT. The hidden, system CPC.LOG still
  // counts, and the empty folder adds nothing.
  EXPECT_EQ(CountFiles(state, kFolder), 10u);
  // The parent holds only this folder, so its count is the same.
  EXPECT_EQ(CountFiles(state, "D:\\VNTL\\CPS"), 10u);
  EXPECT_EQ(CountFiles(state, "D:\\VNTL\\CPS\\NOWHERE"), 0u);
  EXPECT_EQ(CountFiles(state, std::string(kFolder) + "\\CPC.HDR"), 0u);  // a file, not a folder
  // Counting leaves the removal counter alone.
  EXPECT_EQ(state.store.removal.removedFiles, 0u);
}

}  // namespace
}  // namespace cfx
