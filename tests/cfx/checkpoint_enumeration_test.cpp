// Reading the checkpoint folders into the list: which entries are checkpoint folders, the
// discards and deletions finished on the way, numbers above the current checkpoint, headers
// and parents from the lowest drive, the space of each checkpoint with its markers, the purge
// of checkpoints discarded everywhere, and one reading and one timer thread per process.
#include "frame/lifecycle/get_checkpoints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/checkpoint_list.h"
#include "frame/checkpoint_paths.h"
#include "frame/lifecycle/shutdown.h"
#include "frame/process_state.h"
#include "tests/cfx/catalogue_fixture.h"

namespace cfx {
namespace {

// Bit n stands for drive index n, so kSetC and spaceKB[2] both mean C:.
constexpr std::uint32_t kSetC = 1u << 2;
constexpr std::uint32_t kSetD = 1u << 3;

/// The visible records from the head on, as (number, driveSet, discardedSet).
struct Listed {
  std::int32_t number;
  std::uint32_t driveSet;
  std::uint32_t discardedSet;
  // The defaulted == lets EXPECT_EQ compare whole vectors of Listed.
  friend bool operator==(const Listed&, const Listed&) = default;
};

// Drops any record flagged CPTF_REMOVED, the head included, so the listing shows only what the
// front end would see.
std::vector<Listed> Listing(CheckpointRecord* head) {
  std::vector<Listed> listed;
  for (CheckpointRecord* r = head; r != nullptr; r = NextVisible(r)) {
    if ((r->flags & CPTF_REMOVED) == 0) listed.push_back({r->number, r->driveSet, r->discardedSet});
  }
  return listed;
}

// Found by gtest through argument-dependent lookup, so a failing comparison prints each Listed as
// {number, driveSet, discardedSet}.
void PrintTo(const Listed& l, std::ostream* os) {
  *os << "{" << l.number << ", " << l.driveSet << ", " << l.discardedSet << "}";
}

// A checkpoint folder name is exactly six hex digits in either case, with an optional dot and XXX,
// DIS or DEL in any case; any other length, a sign, another extension or a plain file yields
// nullopt.
TEST(ClassifyCheckpointFolderTest, NamesAndKinds) {
  struct Case {
    const char* name;
    bool folder;
    std::optional<FolderState> expected;
  } cases[] = {
      {"00001A", true, FolderState::kLive},
      {"00001a", true, FolderState::kLive},
      {"00001a.xxx", true, FolderState::kDiscarded},
      {"00001B.dis", true, FolderState::kDiscarding},
      {"00001C.DEL", true, FolderState::kDeleting},
      {"00001C.Del", true, FolderState::kDeleting},
      {"ABC", true, std::nullopt},
      {"00001Z", true, std::nullopt},
      {"00001D", false, std::nullopt},  // a plain file with a checkpoint's name
      {"00001A.OLD", true, std::nullopt},
      {"00001AXXXX", true, std::nullopt},
      {"0001A", true, std::nullopt},
      {"000001A", true, std::nullopt},
      {"00001A.XX", true, std::nullopt},
      {"00001A.XXXX", true, std::nullopt},
      {"-0001A", true, std::nullopt},
  };
  for (const Case& c : cases) {
    plat::FindData entry;
    entry.name = c.name;
    // Only the directory attribute decides whether a well-formed name counts as a checkpoint
    // folder.
    entry.attributes = c.folder ? plat::attr::kDirectory : plat::attr::kArchive;
    EXPECT_EQ(ClassifyCheckpointFolder(entry), c.expected) << c.name;
  }
}

// One drive holds each folder state: the .DEL folder is deleted, the .DIS one is stripped and
// renamed .XXX, and names that are not checkpoint folders stay as they are.
TEST(EnumerationTest, FoldersOfEveryStateAreListedFinishedOrPassedOver) {
  CatalogueSetup setup(tolvane::test::kDefaultMachineIni,
                       "[engine]\ndrives=0000000C\ncheckpoint=32\n");
  setup.Start();
  tolvane::test::InstalledMachine& machine = setup.machine;
  const std::string root = "D:\\VNTL\\CPS\\";
  setup.WriteCheckpoint(root + "00001A", "0001 0002\tLive", 0x19);
  machine.WriteFile(root + "00001a.xxx\\CPC.HDR", "0003 0004\tDiscarded");
  machine.WriteFile(root + "00001a.xxx\\000019.PAR", "");
  setup.WriteCheckpoint(root + "00001B.dis", "0005 0006\tHalf discarded", 0x1A);
  machine.WriteFile(root + "00001B.dis\\00000800.spc", "");
  setup.WriteCheckpoint(root + "00001C.DEL", "0007 0008\tHalf deleted", 0x1B);
  machine.WriteFile(root + "ABC\\CPC.HDR", "");
  machine.WriteFile(root + "00001Z\\CPC.HDR", "");
  machine.WriteFile(root + "00001D", "a file");

  CheckpointRecord* head = CFX_GetCheckpoints(setup.state);

  // 0x1C went with its .DEL folder; 0x1A is both present and discarded on D:, because the live
  // 00001A and the discarded 00001a.xxx carry the same number.
  EXPECT_EQ(Listing(head), (std::vector<Listed>{{0x1B, kSetD, kSetD}, {0x1A, kSetD, kSetD}}));
  EXPECT_EQ(setup.Names("D:\\VNTL\\CPS"),
            (NameList{"00001A", "00001a.xxx", "00001B.XXX", "00001D", "00001Z", "ABC"}));
  // The .spc marker and the data files are gone; only the header and the 00001A.PAR marker remain.
  EXPECT_EQ(setup.Names("D:\\VNTL\\CPS\\00001B.XXX"), (NameList{"00001A.PAR", "CPC.HDR"}));
  EXPECT_EQ(setup.Names("D:\\VNTL\\CPS\\00001a.xxx"), (NameList{"000019.PAR", "CPC.HDR"}));
  ASSERT_NE(head, nullptr);
  EXPECT_STREQ(head->description, "Half discarded");  // read from the renamed folder
  EXPECT_EQ(head->parentNumber, 0x1A);
  EXPECT_EQ(head->spaceKB[3], 0);                 // discarded: its space there is gone
  EXPECT_STREQ(head->next->description, "Live");  // the live folder came first
  EXPECT_TRUE(setup.ErrorLog().empty());
}

// The default setup's current checkpoint is 7, as the listing shows.
TEST(EnumerationTest, FoldersAboveTheCurrentCheckpointAreLeftAloneUnlessHalfDone) {
  CatalogueSetup setup;
  setup.Start();
  const std::string root = "D:\\VNTL\\CPS\\";
  setup.WriteCheckpoint(root + "000007", "0001 0001\tCurrent", 6);
  setup.WriteCheckpoint(root + "000008", "0001 0001\tAhead", 7);
  setup.machine.WriteFile(root + "000009.XXX\\CPC.HDR", "0001 0001\tAhead, discarded");
  setup.WriteCheckpoint(root + "00000A.DIS", "0001 0001\tAhead, half discarded", 9);
  setup.WriteCheckpoint(root + "00000B.DEL", "0001 0001\tAhead, half deleted", 10);

  CheckpointRecord* head = CFX_GetCheckpoints(setup.state);

  // Above 7 the enumeration only finishes half-done work: 000008 and 000009.XXX keep their names
  // and contents, 00000A.DIS is stripped and renamed, 00000B.DEL is deleted, and none of them is
  // listed.
  EXPECT_EQ(Listing(head), (std::vector<Listed>{{7, kSetD, 0}}));
  EXPECT_EQ(setup.Names("D:\\VNTL\\CPS"),
            (NameList{"000007", "000008", "000009.XXX", "00000A.XXX"}));
  EXPECT_EQ(setup.Names(root + "000008"), (NameList{"000007.PAR", "CPC.HDR", "DIRS", "FILES"}));
  EXPECT_EQ(setup.Names(root + "00000A.XXX"), (NameList{"000009.PAR", "CPC.HDR"}));
}

// 5 is on both drives with different headers and parents.
TEST(EnumerationTest, HeaderAndParentComeFromTheLowestDrive) {
  CatalogueSetup setup;
  setup.Start();
  setup.WriteCheckpoint("D:\\VNTL\\CPS\\000005", "0002 0002\tFrom D", 3);
  setup.WriteCheckpoint("C:\\VNTL\\CPS\\000005", "0001 0001\tFrom C", 4);
  setup.WriteCheckpoint("D:\\VNTL\\CPS\\000006", "0003 0003\tOnly on D", 5);
  CheckpointRecord* head = CFX_GetCheckpoints(setup.state);
  ASSERT_EQ(Listing(head), (std::vector<Listed>{{6, kSetD, 0}, {5, kSetC | kSetD, 0}}));
  CheckpointRecord* five = head->next;
  // C: has the lower drive index, so its header and its 000004.PAR win over D:'s text and parent
  // 3.
  EXPECT_STREQ(five->description, "From C");
  EXPECT_EQ(five->dateTime, 0x00010001u);
  EXPECT_EQ(five->parentNumber, 4);
  EXPECT_STREQ(head->description, "Only on D");
  EXPECT_EQ(head->parentNumber, 5);
}

// A header is two hex words, a tab and the description; "0002 0001" gives 0x00020001 as the high
// and low halves, and a lone "12" gives 0x00120000.
TEST(EnumerationTest, HeadersAreParsedUpToTheirLimits) {
  struct Case {
    const char* name;
    std::string header;
    std::uint32_t dateTime;
    std::string description;
  } cases[] = {
      {"date and time", "0002 0001\tDescription", 0x00020001, "Description"},
      {"as creation writes it", HeaderNow("Before the update"), 0x276a70a0, "Before the update"},
      {"no tab", "0002 0001 Description", 0, ""},
      {"empty file", "", 0, ""},
      {"79 characters kept", "0002 0001\t" + std::string(100, 'x'), 0x00020001,
       std::string(79, 'x')},
      {"a second tab is text", "0002 0001\tone\ttwo", 0x00020001, "one\ttwo"},
      {"only a date", "12\tShort", 0x00120000, "Short"},
      {"no number", "zz zz\tText", 0, "Text"},
      {"the tab beyond 511 bytes", "0002 0001" + std::string(510, ' ') + "\tLate", 0, ""},
      {"the tab at byte 510", std::string(510, ' ') + "\tCut", 0, ""},
  };
  // Each case gets a fresh setup, since a second read on the same state would return the cached
  // list.
  for (const Case& c : cases) {
    CatalogueSetup setup;
    setup.Start();
    setup.WriteCheckpoint("C:\\VNTL\\CPS\\000005", c.header, 4);
    CheckpointRecord* head = CFX_GetCheckpoints(setup.state);
    ASSERT_NE(head, nullptr) << c.name;
    // Without a tab before byte 510 neither field is taken, not even a date at the start; past the
    // tab the text is capped at 79 characters and later tabs are kept as text.
    EXPECT_EQ(head->dateTime, c.dateTime) << c.name;
    EXPECT_EQ(std::string(head->description), c.description) << c.name;
    EXPECT_TRUE(setup.ErrorLog().empty()) << c.name;
  }
}

// Each failure is logged with its code in hex, and the record still lists with date 0, empty text
// and parent -1, since no parent marker was written.
TEST(EnumerationTest, AHeaderOrParentThatCannotBeReadLeavesTheCheckpointListed) {
  struct Case {
    const char* name;
    const char* call;  // a fault of this call on CPC.HDR, or none
    bool header;
    Lines log;
  } cases[] = {
      {"no header", nullptr, false, {"[2] Can't open file C:\\VNTL\\CPS\\000005\\CPC.HDR"}},
      {"header held open",
       "CreateFile",
       true,
       {"[20] Can't open file C:\\VNTL\\CPS\\000005\\CPC.HDR"}},
      {"header unreadable",
       "ReadFile",
       true,
       {"[1e] Error reading file C:\\VNTL\\CPS\\000005\\CPC.HDR"}},
  };
  for (const Case& c : cases) {
    CatalogueSetup setup;
    setup.Start();
    setup.WriteCheckpoint("C:\\VNTL\\CPS\\000005", "0002 0001\tText", -1);
    if (!c.header) setup.files().DeleteFile("C:\\VNTL\\CPS\\000005\\CPC.HDR");
    if (c.call != nullptr) {
      // A fault on opening uses 32 and one on reading uses 30, which the log shows as [20] and
      // [1e].
      const plat::Error error = std::string(c.call) == "CreateFile" ? 32 : 30;
      setup.machine.Fail(c.call, "*\\CPC.HDR", error);
    }
    CheckpointRecord* head = CFX_GetCheckpoints(setup.state);
    ASSERT_NE(head, nullptr) << c.name;
    EXPECT_EQ(head->number, 5) << c.name;
    EXPECT_EQ(head->dateTime, 0u) << c.name;
    EXPECT_STREQ(head->description, "") << c.name;
    EXPECT_EQ(head->parentNumber, -1) << c.name;
    EXPECT_EQ(setup.ErrorLog(), c.log) << c.name;
  }
}

// used_C gives the current checkpoint's size in bytes: 3145728 / 1024 = 3072 KB.
TEST(EnumerationTest, TheSpaceOfEachCheckpointAndItsMarkers) {
  CatalogueSetup setup(tolvane::test::kDefaultMachineIni,
                       "[engine]\ndrives=0000000C\ncheckpoint=7\nused_C=3145728\n");
  setup.Start();
  const std::string root = "C:\\VNTL\\CPS\\";
  setup.WriteCheckpoint(root + "000007", HeaderNow("Current"), 6);
  // 6 has no .spc marker yet, so its folder is measured; 5's marker 00000800.spc names its size,
  // 0x800 = 2048 KB.
  setup.WriteCheckpoint(root + "000006", HeaderNow("Not sized yet"), 5, 5000);
  setup.WriteCheckpoint(root + "000005", HeaderNow("Sized"), 4);
  setup.machine.WriteFile(root + "000005\\00000800.spc", "");
  setup.machine.WriteFile(root + "000004.XXX\\CPC.HDR", HeaderNow("Discarded"));

  CheckpointRecord* head = CFX_GetCheckpoints(setup.state);

  // 4 is discarded, so its space on C: is 0.
  struct Expected {
    std::int32_t number;
    std::int32_t spaceC;
  } expected[] = {{7, 3072}, {6, 16}, {5, 2048}, {4, 0}};
  CheckpointRecord* r = head;
  for (const Expected& e : expected) {
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->number, e.number);
    EXPECT_EQ(r->spaceKB[2], e.spaceC) << e.number;
    EXPECT_EQ(r->spaceKB[3], CFX_SPACE_UNSIZED) << e.number;  // nothing on D:
    r = NextVisible(r);
  }
  // Only the checkpoint sized here gets a marker: header, DIRS and FILES in 4096-byte clusters.
  EXPECT_EQ(setup.Names(root + "000006"),
            (NameList{"00000010.spc", "000005.PAR", "CPC.HDR", "DIRS", "FILES"}));
  // 7 is sized from used_C, so no marker is written for it.
  EXPECT_EQ(setup.Names(root + "000007"), (NameList{"000006.PAR", "CPC.HDR", "DIRS", "FILES"}));

  // The next process reads the marker and sizes nothing.
  setup.machine.WriteFile(root + "000006\\FILES\\MORE.DAT", std::string(40000, 'x'));
  // A second LibraryState on the same machine stands for the next process.
  LibraryState next(setup.machine.machine());
  ASSERT_EQ(CFX_Initialize(next, plat::HWnd::kNone), 0);
  CheckpointRecord* again = CFX_GetCheckpoints(next);
  ASSERT_NE(again, nullptr);
  // MORE.DAT adds 40000 bytes, yet 6 still reads 16 KB, because its marker 00000010.spc (0x10 =
  // 16) is taken as it stands.
  EXPECT_EQ(NextVisible(again)->spaceKB[2], 16);
}

TEST(EnumerationTest, AMarkerThatCannotBeCreatedIsLoggedAndTheSizeStillCounts) {
  CatalogueSetup setup;
  setup.Start();
  setup.WriteCheckpoint("C:\\VNTL\\CPS\\000006", HeaderNow("Not sized yet"), 5, 5000);
  // Every .spc creation fails with error 5.
  setup.machine.Fail("CreateFile", "*.spc", 5);
  CheckpointRecord* head = CFX_GetCheckpoints(setup.state);
  ASSERT_NE(head, nullptr);
  // The measured 16 KB is kept even though no marker could be written.
  EXPECT_EQ(head->spaceKB[2], 16);
  EXPECT_EQ(setup.ErrorLog(),
            (Lines{"[5] Error creating space file C:\\VNTL\\CPS\\000006\\00000010.spc"}));
  EXPECT_EQ(setup.Names("C:\\VNTL\\CPS\\000006"),
            (NameList{"000005.PAR", "CPC.HDR", "DIRS", "FILES"}));
}

// A host directory link named 000005 under CPS points at C:\DATA.
TEST(EnumerationTest, AHostLinkNamedLikeACheckpointIsNoneAndNothingIsWrittenThroughIt) {
  CatalogueSetup setup;
  setup.Start();
  setup.machine.WriteFile("C:\\DATA\\KEEP.TXT", std::string(5000, 'x'));
  setup.WriteCheckpoint("C:\\VNTL\\CPS\\000006", HeaderNow("Six"), 5);
  std::filesystem::create_directory_symlink("../../DATA",
                                            setup.machine.HostPath("C:\\VNTL\\CPS\\000005"));
  CheckpointRecord* head = CFX_GetCheckpoints(setup.state);
  // The link is not listed as checkpoint 5, and no .spc marker lands in C:\DATA through it.
  EXPECT_EQ(Listing(head), (std::vector<Listed>{{6, kSetC, 0}}));
  EXPECT_EQ(setup.Names("C:\\DATA"), (NameList{"KEEP.TXT"}));
}

// Parent markers are NNNNNN.PAR entries; a folder of that name is passed over and the scan goes
// on.
TEST(EnumerationTest, AParentMarkerIsAFileNotAFolder) {
  struct Case {
    const char* name;
    std::vector<const char*> folders;
    std::vector<const char*> files;
    std::int32_t parent;
  } cases[] = {
      {"a folder before the marker", {"000001.PAR"}, {"000004.PAR"}, 4},
      {"only a folder", {"000004.PAR"}, {}, -1},
  };
  for (const Case& c : cases) {
    CatalogueSetup setup;
    setup.Start();
    const std::string folder = "C:\\VNTL\\CPS\\000006";
    setup.WriteCheckpoint(folder, HeaderNow("Six"), -1);
    for (const char* name : c.folders) setup.machine.MakeFolder(folder + "\\" + name);
    for (const char* name : c.files) setup.machine.WriteFile(folder + "\\" + name, "");
    CheckpointRecord* head = CFX_GetCheckpoints(setup.state);
    ASSERT_NE(head, nullptr) << c.name;
    // A file 000004.PAR after the folder 000001.PAR still gives parent 4; a folder alone leaves
    // -1.
    EXPECT_EQ(head->parentNumber, c.parent) << c.name;
  }
}

// 5 is discarded on C: and D:, the monitored drives; 6 is discarded on C: and has no folder on D:.
TEST(EnumerationTest, CheckpointsDiscardedOnEveryMonitoredDriveArePurged) {
  CatalogueSetup setup;
  setup.Start();
  for (const char* drive : {"C", "D"}) {
    const std::string root = std::string(drive) + ":\\VNTL\\CPS\\";
    setup.WriteCheckpoint(root + "000004", HeaderNow("Everywhere"), 3);
    setup.machine.WriteFile(root + "000005.XXX\\CPC.HDR", HeaderNow("Discarded everywhere"));
    setup.machine.WriteFile(root + "000005.XXX\\000004.PAR", "");
  }
  setup.machine.WriteFile("C:\\VNTL\\CPS\\000006.XXX\\CPC.HDR", HeaderNow("Only on C:"));

  CheckpointRecord* head = CFX_GetCheckpoints(setup.state);

  // 6 stays although its discardedSet equals its driveSet: the purge needs a discard on every
  // monitored drive, not only on the drives a checkpoint is on.
  EXPECT_EQ(Listing(head), (std::vector<Listed>{{6, kSetC, kSetC}, {4, kSetC | kSetD, 0}}));
  EXPECT_EQ(setup.Names("C:\\VNTL\\CPS"), (NameList{"000004", "000006.XXX"}));
  EXPECT_EQ(setup.Names("D:\\VNTL\\CPS"), (NameList{"000004"}));
  const CheckpointRecord* five = FindCheckpoint(setup.state, 5);
  EXPECT_EQ(five, nullptr);  // only visible records are found
  EXPECT_EQ(CFX_GetCheckpointCount(setup.state), 2);
}

TEST(EnumerationTest, TheFoldersAreReadOnceAndOneTimerThreadStarts) {
  CatalogueSetup setup;
  setup.Start();
  // Start-up runs a program on a thread of its own: threads are counted from here.
  const std::uint64_t threads = setup.machine->faults().Count("CreateThread");
  setup.WriteCheckpoint("C:\\VNTL\\CPS\\000006", HeaderNow("Six"), 5);
  CheckpointRecord* first = CFX_GetCheckpoints(setup.state);
  setup.WriteCheckpoint("C:\\VNTL\\CPS\\000007", HeaderNow("Seven"), 6);
  CheckpointRecord* second = CFX_GetCheckpoints(setup.state);
  // The second call returns the cached head without reading 000007.
  EXPECT_EQ(first, second);
  EXPECT_EQ(Listing(second), (std::vector<Listed>{{6, kSetC, 0}}));
  setup.machine->threads().Sleep(1);  // the thread has started when the clock can move
  EXPECT_EQ(setup.machine->faults().Count("CreateThread"), threads + 1);
  // The engine calls in its log come from the one read.
  EXPECT_EQ(setup.MachineLog("engine.log"), (Lines{"CPC_Identify", "CPC_CleanUpSegFiles"}));

  // Once every record has been freed, the next call reads the folders again.
  for (CheckpointRecord* r = first; r != nullptr; r = r->next) r->flags |= CPTF_REMOVED;
  // With every record flagged removed, compaction leaves the list empty.
  CompactCheckpointList(setup.state);
  // An empty list makes the next call read the folders again, now finding 7, but no second timer
  // thread starts.
  EXPECT_EQ(Listing(CFX_GetCheckpoints(setup.state)),
            (std::vector<Listed>{{7, kSetC, 0}, {6, kSetC, 0}}));
  EXPECT_EQ(setup.machine->faults().Count("CreateThread"), threads + 1);
}

// Without Start the frame state is filled in by hand.
TEST(EnumerationTest, WithoutACheckpointRootNothingIsRead) {
  CatalogueSetup setup;
  // With RootDir empty the root would be \CPS, so this folder shows that nothing is read through
  // it.
  setup.WriteCheckpoint("C:\\CPS\\000005", HeaderNow("Under an empty RootDir"), 4);
  setup.WriteCheckpoint("C:\\VNTL\\CPS\\000005", HeaderNow("Five"), 4);
  tolvane::test::LocateProduct(setup.state);
  setup.state.frame.monitoredDrives = kSetC | kSetD;
  setup.state.frame.currentCheckpoint = 7;
  for (const char* root : {"", "\\CPS"}) {  // not initialised; RootDir empty
    setup.state.frame.checkpointRoot.Set(root);
    // Both roots make the call return nullptr.
    EXPECT_EQ(CFX_GetCheckpoints(setup.state), nullptr) << root;
  }
  setup.state.frame.checkpointRoot.Set("C:\\VNTL\\CPS");
  setup.files().DeleteFile("C:\\VNTL\\CPS\\000005\\CPC.HDR");
  // D: has no CPS folder and C:'s header is gone, yet the list is returned and only the header
  // failure is logged.
  EXPECT_NE(CFX_GetCheckpoints(setup.state), nullptr);  // D: has no root; C: has one
  EXPECT_EQ(setup.ErrorLog(), (Lines{"[2] Can't open file C:\\VNTL\\CPS\\000005\\CPC.HDR"}));
}

// ScopedProcessState installs the process state that the exports without arguments use.
TEST(EnumerationTest, TheExportReadsTheProcessStateAndShutDownFreesTheList) {
  CatalogueSetup setup;
  setup.Start();
  setup.WriteCheckpoint("D:\\VNTL\\CPS\\000007", HeaderNow("Seven"), 6);
  ScopedProcessState scope(setup.state);
  CheckpointRecord* head = ::CFX_GetCheckpoints();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->number, 7);
  // 7 is the only record, so there is no next one.
  EXPECT_EQ(::CFX_GetNextCpt(head), nullptr);
  EXPECT_EQ(::CFX_Terminate(), 0);
  // CFX_Terminate frees the list and leaves its head null.
  EXPECT_EQ(setup.state.store.list.head(), nullptr);
}

}  // namespace
}  // namespace cfx
