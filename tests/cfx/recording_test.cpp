// The engine's recording, as the machine's changes reach it: for each kind of change, what the
// current checkpoint keeps is exactly what undoing it needs (the test undoes the log as a restore
// would and finds the files as they were), files are saved once, the checkpoint folders and the
// restore's hand-over are not recorded, a fault while recording fails the change, and a long
// random run over several checkpoints leaves logs and directory files that validate and undo.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/checkpoint_data.h"
#include "engine/krc32.h"
#include "frame/text_format.h"
#include "platform/file_changes.h"
#include "platform/files.h"
#include "restore/autoexec_bat.h"
#include "restore/checkpoint_validation.h"
#include "tests/cfx/installed_machine.h"

namespace cfx {
namespace {

using tolvane::test::InstalledMachine;

std::string Folder(char letter, int number) {
  return Format("%c:\\VNTL\\CPS\\%06X", letter, static_cast<unsigned>(number));
}

/// A record as a line: kind, names, saved copy, attributes.
std::string Line(const krc32::LogRecord& r) {
  static const char* const kKinds[] = {"Section",       "Created",    "Content",
                                       "Deleted",       "Attributes", "FolderCreated",
                                       "FolderRemoved", "Renaming",   "Renamed"};
  const auto kind = static_cast<std::size_t>(r.kind);
  std::string line = kind < std::size(kKinds) ? kKinds[kind] : "Other";
  line += " " + r.name;
  if (!r.second.empty()) line += " " + r.second;
  if (r.copy != 0) line += Format(" copy %u", r.copy);
  if (r.replaced) line += " replacing";
  if (r.attributes != 0) line += Format(" attr %02X", r.attributes);
  return line;
}

/// What a tree of the machine holds: every entry below a folder, by path, with its content and
/// attributes (the archive bit left out: writing a file sets it).
struct Entry {
  bool folder = false;
  std::string content;
  std::uint32_t attributes = 0;
  bool operator==(const Entry&) const = default;
};
using Tree = std::map<std::string, Entry>;

void Snapshot(plat::Files& files, const std::string& folder, Tree& tree) {
  std::vector<plat::FindData> found;
  if (files.Find(folder + "\\*.*", found) != plat::err::kSuccess) return;
  for (const plat::FindData& data : found) {
    if (data.name == "." || data.name == "..") continue;
    const std::string path = folder + "\\" + data.name;
    Entry entry;
    entry.attributes = data.attributes & (plat::attr::kReadOnly | plat::attr::kHidden |
                                          plat::attr::kSystem | plat::attr::kDirectory);
    entry.folder = (data.attributes & plat::attr::kDirectory) != 0;
    if (entry.folder) {
      Snapshot(files, path, tree);
    } else {
      EXPECT_EQ(plat::ReadWholeFile(files, path, entry.content), plat::err::kSuccess) << path;
    }
    tree[path] = entry;
  }
}

Tree TreeOf(plat::Files& files, std::string_view letters) {
  Tree tree;
  for (char letter : letters) Snapshot(files, std::string{letter, ':'} + "\\R", tree);
  return tree;
}

std::vector<krc32::LogRecord> Records(InstalledMachine& m, char letter, int number) {
  const std::string bytes = m.ReadFile(Folder(letter, number) + "\\CPC.LOG");
  std::vector<krc32::LogRecord> records;
  std::size_t used = 0;
  EXPECT_TRUE(krc32::DecodeRecords(bytes, records, used));
  EXPECT_EQ(used, bytes.size()) << "a log that ends inside a record";
  return records;
}

/// The lines of the records after the log's section marker.
std::vector<std::string> Lines(InstalledMachine& m, char letter, int number) {
  std::vector<std::string> lines;
  for (const auto& record : Records(m, letter, number)) {
    if (record.kind != krc32::LogKind::kSection) lines.push_back(Line(record));
  }
  return lines;
}

/// Undoes the changes a checkpoint recorded on a drive, from the last to the first, as a
/// restore program would: what is left is the drive as it was when the checkpoint began.
void Undo(InstalledMachine& m, char letter, int number) {
  const plat::UnrecordedChanges unrecorded;
  plat::Files& files = m->files();
  const std::string folder = Folder(letter, number);
  const auto records = Records(m, letter, number);
  const auto dos = [&](const std::string& below) { return std::string{letter, ':'} + below; };
  const auto attributes = [](std::uint32_t kept) {
    return kept == 0 ? plat::attr::kNormal : kept & ~plat::attr::kDirectory;
  };
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    const krc32::LogRecord& r = *it;
    const std::string path = dos(r.name);
    switch (r.kind) {
      case krc32::LogKind::kCreated:
        files.SetAttributes(path, plat::attr::kNormal);
        files.DeleteFile(path);
        break;
      case krc32::LogKind::kContent:
      case krc32::LogKind::kAttributes:
      case krc32::LogKind::kDeleted:
        if ((r.attributes & plat::attr::kDirectory) == 0 &&
            (r.copy != 0 || r.kind == krc32::LogKind::kDeleted)) {
          std::string content;
          if (r.copy != 0) {
            ASSERT_EQ(plat::ReadWholeFile(files, krc32::SavedCopyPath(folder, r.copy), content),
                      plat::err::kSuccess)
                << Line(r);
            ASSERT_EQ(content.size(), r.size) << Line(r);
          }
          files.SetAttributes(path, plat::attr::kNormal);
          ASSERT_EQ(plat::WriteWholeFile(files, path, content), plat::err::kSuccess) << Line(r);
        }
        files.SetAttributes(path, attributes(r.attributes));
        break;
      case krc32::LogKind::kFolderCreated:
        files.SetAttributes(path, plat::attr::kNormal);
        files.RemoveDirectory(path);
        break;
      case krc32::LogKind::kFolderRemoved:
        files.CreateDirectory(path);
        files.SetAttributes(path, attributes(r.attributes));
        break;
      case krc32::LogKind::kRenamed:
        files.MoveFile(dos(r.second), path);
        break;
      case krc32::LogKind::kSection:
      case krc32::LogKind::kRenaming:
      case krc32::LogKind::kOther:
        break;
    }
  }
}

/// The installed machine with checkpoint 7 being recorded on C: and D:, and a few files on C:.
class RecordingSetup {
 public:
  RecordingSetup() {
    for (char letter : {'C', 'D'}) {
      m.MakeFolder(Folder(letter, 7) + "\\DIRS");
      m.MakeFolder(Folder(letter, 7) + "\\FILES");
    }
    m.WriteFile("C:\\R\\A.TXT", "alpha");
    m.WriteFile("C:\\R\\Long Name.txt", "a long name");
    m.WriteFile("C:\\R\\Sub\\B.TXT", "bravo");
    m.MakeFolder("C:\\R\\EMPTY");
    tolvane::test::LocateProduct(state);
    // engine.ini was written behind the machine's back: an engine call shows it to the recorder.
    CPC_GetCheckPointDrives();
  }

  plat::Files& files() { return m->files(); }
  plat::Error Write(std::string_view path, std::string_view text,
                    plat::Disposition disposition = plat::Disposition::kOpenExisting) {
    std::unique_ptr<plat::File> file;
    if (plat::Error e = files().Open(path, plat::access::kWrite, plat::share::kNone, disposition,
                                     plat::attr::kNormal, file)) {
      return e;
    }
    std::uint32_t written = 0;
    return file->Write(text, written);
  }
  /// Closes checkpoint 7 (8 begins) and validates what it left on both drives.
  void CloseAndValidate(int number = 7) {
    for (char letter : {'C', 'D'}) {
      m.MakeFolder(Folder(letter, number + 1) + "\\DIRS");
      m.MakeFolder(Folder(letter, number + 1) + "\\FILES");
    }
    ASSERT_EQ(CPC_CheckPoint(), 0);
    for (char letter : {'C', 'D'}) {
      EXPECT_EQ(ValidateCheckpointLog(state, letter, number), 0) << letter;
      EXPECT_EQ(ValidateDirFiles(state, letter, number), 0) << letter;
    }
  }

  InstalledMachine m;
  LibraryState state{m.machine()};
};

class RecordingTest : public ::testing::Test, public RecordingSetup {};

TEST(RecordingTableTest, EachKindOfChangeKeepsWhatUndoingItNeeds) {
  struct Case {
    const char* name;
    std::function<plat::Error(RecordingSetup&)> change;
    std::vector<std::string> c;  // the records on C:
    std::vector<std::string> d;  // the records on D:
  };
  const std::vector<Case> cases = {
      {"create",
       [](RecordingSetup& t) {
         return t.Write("C:\\R\\NEW.TXT", "n", plat::Disposition::kCreateNew);
       },
       {"Created \\R\\NEW.TXT"},
       {}},
      {"write",
       [](RecordingSetup& t) { return t.Write("c:\\r\\a.txt", "XY"); },
       {"Content \\R\\A.TXT copy 1 attr 20"},
       {}},
      {"empty by opening",
       [](RecordingSetup& t) {
         return t.Write("C:\\R\\A.TXT", "", plat::Disposition::kTruncateExisting);
       },
       {"Content \\R\\A.TXT copy 1 attr 20"},
       {}},
      {"cut",
       [](RecordingSetup& t) {
         std::unique_ptr<plat::File> file;
         t.files().Open("C:\\R\\A.TXT", plat::access::kWrite, plat::share::kNone,
                        plat::Disposition::kOpenExisting, plat::attr::kNormal, file);
         file->Seek(2, plat::SeekOrigin::kBegin, nullptr);
         return file->SetEndOfFile();
       },
       {"Content \\R\\A.TXT copy 1 attr 20"},
       {}},
      {"delete",
       [](RecordingSetup& t) { return t.files().DeleteFile("C:\\R\\A.TXT"); },
       {"Deleted \\R\\A.TXT copy 1 attr 20"},
       {}},
      {"rename, with the long and the short name",
       [](RecordingSetup& t) {
         return t.files().MoveFile("C:\\R\\LONGNA~1.TXT", "C:\\R\\Sub\\C.TXT");
       },
       {"Renaming \\R\\Long Name.txt \\R\\LONGNA~1.TXT attr 20",
        "Renamed \\R\\Long Name.txt \\R\\Sub\\C.TXT attr 20"},
       {}},
      {"replace",
       [](RecordingSetup& t) { return t.files().ReplaceFile("C:\\R\\A.TXT", "C:\\R\\Sub\\B.TXT"); },
       {"Deleted \\R\\Sub\\B.TXT copy 1 attr 20", "Renaming \\R\\A.TXT attr 20",
        "Renamed \\R\\A.TXT \\R\\Sub\\B.TXT replacing attr 20"},
       {}},
      {"rename a folder",
       [](RecordingSetup& t) { return t.files().MoveFile("C:\\R\\Sub", "C:\\R\\Other Folder"); },
       {"Renaming \\R\\Sub attr 10", "Renamed \\R\\Sub \\R\\Other Folder attr 10"},
       {}},
      {"attributes",
       [](RecordingSetup& t) {
         return t.files().SetAttributes("C:\\R\\A.TXT",
                                        plat::attr::kReadOnly | plat::attr::kHidden);
       },
       {"Attributes \\R\\A.TXT copy 1 attr 20"},
       {}},
      {"attributes of a folder",
       [](RecordingSetup& t) { return t.files().SetAttributes("C:\\R\\Sub", plat::attr::kHidden); },
       {"Attributes \\R\\Sub attr 10"},
       {}},
      {"make a folder",
       [](RecordingSetup& t) { return t.files().CreateDirectory("C:\\R\\New Folder"); },
       {"FolderCreated \\R\\New Folder"},
       {}},
      {"remove a folder",
       [](RecordingSetup& t) { return t.files().RemoveDirectory("C:\\R\\EMPTY"); },
       {"FolderRemoved \\R\\EMPTY attr 10"},
       {}},
      {"copy onto a file",
       [](RecordingSetup& t) {
         return t.files().CopyFile("C:\\R\\Sub\\B.TXT", "C:\\R\\A.TXT", false);
       },
       {"Content \\R\\A.TXT copy 1 attr 20"},
       {}},
      {"move to another drive",
       [](RecordingSetup& t) { return t.files().MoveFile("C:\\R\\A.TXT", "D:\\R\\A.TXT"); },
       {"Deleted \\R\\A.TXT copy 1 attr 20"},
       {"Created \\R\\A.TXT"}},
  };
  for (const Case& c : cases) {
    RecordingSetup fresh;
    fresh.m.MakeFolder("D:\\R");
    const Tree before = TreeOf(fresh.files(), "CD");
    ASSERT_EQ(c.change(fresh), plat::err::kSuccess) << c.name;
    EXPECT_EQ(Lines(fresh.m, 'C', 7), c.c) << c.name;
    if (c.d.empty()) {
      EXPECT_FALSE(fresh.m.Exists(Folder('D', 7) + "\\CPC.LOG")) << c.name;
    } else {
      EXPECT_EQ(Lines(fresh.m, 'D', 7), c.d) << c.name;
    }
    EXPECT_NE(TreeOf(fresh.files(), "CD"), before) << c.name;
    fresh.CloseAndValidate();
    Undo(fresh.m, 'C', 7);
    Undo(fresh.m, 'D', 7);
    EXPECT_EQ(TreeOf(fresh.files(), "CD"), before) << c.name;
  }
}

TEST_F(RecordingTest, AFileChangedAgainIsSavedOnce) {
  ASSERT_EQ(Write("C:\\R\\A.TXT", "one"), plat::err::kSuccess);
  ASSERT_EQ(Write("C:\\R\\A.TXT", "two", plat::Disposition::kCreateAlways), plat::err::kSuccess);
  ASSERT_EQ(files().SetAttributes("C:\\R\\A.TXT", plat::attr::kReadOnly), plat::err::kSuccess);
  ASSERT_EQ(files().MoveFile("C:\\R\\A.TXT", "C:\\R\\Sub\\A2.TXT"), plat::err::kSuccess);
  ASSERT_EQ(files().SetAttributes("C:\\R\\Sub\\A2.TXT", 0), plat::err::kSuccess);
  ASSERT_EQ(Write("C:\\R\\Sub\\A2.TXT", "three"), plat::err::kSuccess);  // kept under its new name
  ASSERT_EQ(Write("C:\\R\\NEW.TXT", "new", plat::Disposition::kCreateNew), plat::err::kSuccess);
  ASSERT_EQ(Write("C:\\R\\NEW.TXT", "newer"), plat::err::kSuccess);  // made in this checkpoint
  ASSERT_EQ(files().DeleteFile("C:\\R\\NEW.TXT"), plat::err::kSuccess);
  EXPECT_EQ(
      Lines(m, 'C', 7),
      (std::vector<std::string>{"Content \\R\\A.TXT copy 1 attr 20", "Renaming \\R\\A.TXT attr 01",
                                "Renamed \\R\\A.TXT \\R\\Sub\\A2.TXT attr 01",
                                "Created \\R\\NEW.TXT", "Deleted \\R\\NEW.TXT attr 20"}));
  std::vector<plat::FindData> saved;
  ASSERT_EQ(files().Find(Folder('C', 7) + "\\FILES\\*.*", saved), plat::err::kSuccess);
  ASSERT_EQ(saved.size(), 3u);  // ., .. and the one copy
  EXPECT_EQ(m.ReadFile(Folder('C', 7) + "\\FILES\\00000001"), "alpha");
  // What the checkpoint reports is what it holds: its log and its copy.
  EXPECT_EQ(CPC_GetDiskSpaceUsed(2),
            static_cast<std::int32_t>(m.ReadFile(Folder('C', 7) + "\\CPC.LOG").size() + 5));
}

TEST_F(RecordingTest, TheCheckpointFoldersAndTheRestoreHandOverAreNotRecorded) {
  ASSERT_EQ(Write(Folder('C', 7) + "\\FILES\\X", "x", plat::Disposition::kCreateNew), 0u);
  ASSERT_EQ(files().CreateDirectory("C:\\VNTL\\CPS\\000008"), plat::err::kSuccess);
  ASSERT_EQ(Write("C:\\VNTL\\CPS\\AUTOEXEC.KR", "x", plat::Disposition::kCreateAlways), 0u);
  ASSERT_EQ(files().MoveFile("C:\\VNTL\\CPS\\000008", "C:\\VNTL\\CPS\\000009"), 0u);
  // The CRESTORE line in AUTOEXEC.BAT, added and taken out again, and the command file.
  m.WriteFile("C:\\AUTOEXEC.BAT", "@ECHO OFF\r\n");
  ASSERT_EQ(CFX_SetupAutoexecBat(state, 1), 0);
  EXPECT_NE(m.ReadFile("C:\\AUTOEXEC.BAT").find("CRESTORE"), std::string::npos);
  {
    const plat::UnrecordedChanges unrecorded;
    ASSERT_EQ(Write(std::string(tolvane::test::kInstallPath) + "\\CRESTORE.CMX", "-r5",
                    plat::Disposition::kCreateAlways),
              0u);
  }
  EXPECT_FALSE(m.Exists(Folder('C', 7) + "\\CPC.LOG"));
  // A drive the engine does not monitor, and one without the current checkpoint's folder.
  m.SetEngine("[engine]\ndrives=00000004\ncheckpoint=7\n");
  CPC_GetCheckPointDrives();
  m.MakeFolder("D:\\R");
  ASSERT_EQ(Write("D:\\R\\X.TXT", "x", plat::Disposition::kCreateNew), 0u);
  EXPECT_FALSE(m.Exists(Folder('D', 7) + "\\CPC.LOG"));
  m.SetEngine("[engine]\ndrives=0000000C\ncheckpoint=3\n");
  CPC_GetCheckPointDrives();
  ASSERT_EQ(Write("C:\\R\\X.TXT", "x", plat::Disposition::kCreateNew), 0u);
  EXPECT_FALSE(m.Exists(Folder('C', 3)));
  // The change that is recorded after all this starts the log.
  m.SetEngine("[engine]\ndrives=0000000C\ncheckpoint=7\n");
  CPC_GetCheckPointDrives();
  ASSERT_EQ(files().DeleteFile("C:\\R\\X.TXT"), 0u);
  EXPECT_EQ(Lines(m, 'C', 7), std::vector<std::string>{"Deleted \\R\\X.TXT copy 1 attr 20"});
}

TEST_F(RecordingTest, AChangeThatCannotBeRecordedDoesNotHappen) {
  const std::string copies = Folder('C', 7) + "\\FILES\\*";
  const std::string log = Folder('C', 7) + "\\CPC.LOG";
  struct Case {
    const char* call;
    std::string path;
    plat::Error error;
  };
  const std::vector<Case> cases = {
      {"WriteFile", copies, plat::err::kDiskFull},  // the drive is full
      {"CreateFile", copies, plat::err::kAccessDenied},
      {"WriteFile", log, plat::err::kDiskFull},
      {"CreateFile", log, plat::err::kAccessDenied},
  };
  for (const Case& c : cases) {
    m->faults().Add(plat::standin::Fault{c.call, c.path, 1, c.error, false});
    EXPECT_EQ(Write("C:\\R\\A.TXT", "XY"), c.error) << c.call << " " << c.path;
    EXPECT_EQ(m.ReadFile("C:\\R\\A.TXT"), "alpha") << c.call << " " << c.path;
    EXPECT_TRUE(Lines(m, 'C', 7).empty()) << c.call << " " << c.path;
    m->faults().Add(plat::standin::Fault{c.call, c.path, 1, c.error, false});
    EXPECT_EQ(files().DeleteFile("C:\\R\\Sub\\B.TXT"), c.error) << c.call << " " << c.path;
    EXPECT_EQ(m.ReadFile("C:\\R\\Sub\\B.TXT"), "bravo");
  }
  // Without the fault the change goes through, recorded once, its copy in the first number.
  ASSERT_EQ(Write("C:\\R\\A.TXT", "XY"), plat::err::kSuccess);
  EXPECT_EQ(Lines(m, 'C', 7), std::vector<std::string>{"Content \\R\\A.TXT copy 1 attr 20"});
  EXPECT_EQ(m.ReadFile(Folder('C', 7) + "\\FILES\\00000001"), "alpha");
  CloseAndValidate();
}

// Operations of every kind at random through the machine (a fixed seed), over three
// checkpoints on two drives: every log and directory file validates, and undoing the
// checkpoints one after the other gives back the drives as each checkpoint began.
TEST_F(RecordingTest, ARandomRunValidatesAndUndoes) {
  m.MakeFolder("D:\\R");
  std::mt19937 random(29);
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const std::vector<std::string> names = {"A.TXT", "b.txt",  "Long file name.text",
                                          "C.DAT", "Folder", "Other Folder"};
  const std::vector<std::string> roots = {"C:\\R", "D:\\R"};
  // A path of an existing folder (or a new name in one), found by walking the tree.
  const auto existing = [&](bool folders) {
    Tree tree = TreeOf(files(), "CD");
    std::vector<std::string> paths;
    for (const auto& [path, entry] : tree) {
      if (entry.folder == folders) paths.push_back(path);
    }
    if (folders) paths.insert(paths.end(), roots.begin(), roots.end());
    return paths.empty() ? std::string("C:\\R\\NONE") : paths[pick(paths.size())];
  };
  // A name in a folder, often one that is not there yet.
  const auto fresh = [&] {
    const std::string name = pick(2) == 0 ? names[pick(names.size())]
                                          : Format(pick(2) == 0 ? "N%02u.TXT" : "New Folder %u",
                                                   static_cast<unsigned>(pick(100)));
    return existing(true) + "\\" + name;
  };
  const auto text = [&] { return std::string(pick(3000), static_cast<char>('a' + pick(26))); };
  std::vector<Tree> starts;
  std::set<std::string> kinds;  // of the records the run left
  for (int number = 7; number <= 9; ++number) {
    starts.push_back(TreeOf(files(), "CD"));
    for (int op = 0; op < 100; ++op) {
      switch (pick(10)) {
        case 0:
          Write(fresh(), text(), plat::Disposition::kCreateAlways);
          break;
        case 1: {
          std::unique_ptr<plat::File> file;
          if (files().Open(existing(false), plat::access::kWrite, plat::share::kNone,
                           plat::Disposition::kOpenAlways, plat::attr::kNormal, file) == 0) {
            std::uint32_t written = 0;
            file->Seek(0, plat::SeekOrigin::kEnd, nullptr);
            file->Write(text(), written);
            file->Seek(static_cast<std::int64_t>(pick(100)), plat::SeekOrigin::kBegin, nullptr);
            file->SetEndOfFile();
          }
          break;
        }
        case 2:
          files().DeleteFile(existing(false));
          break;
        case 3:
          files().MoveFile(existing(pick(2) == 0), fresh());
          break;
        case 4:
          files().ReplaceFile(existing(false), existing(false));
          break;
        case 5: {
          const std::uint32_t bits[] = {0, plat::attr::kReadOnly, plat::attr::kHidden,
                                        plat::attr::kSystem | plat::attr::kHidden,
                                        plat::attr::kArchive};
          files().SetAttributes(existing(pick(2) == 0), bits[pick(5)]);
          break;
        }
        case 6:
          files().CreateDirectory(fresh());
          break;
        case 7:
          files().RemoveDirectory(existing(true));
          break;
        case 8:
          files().CopyFile(existing(false), pick(2) == 0 ? fresh() : existing(false), false);
          break;
        case 9:
          files().SetAttributes(existing(false), 0);
          break;
      }
    }
    CloseAndValidate(number);
    for (char letter : {'C', 'D'}) {
      for (const std::string& line : Lines(m, letter, number)) {
        kinds.insert(line.substr(0, line.find(' ')));
      }
    }
  }
  // The run changed the drives in every way there is.
  EXPECT_EQ(kinds.size(), 8u) << ::testing::PrintToString(kinds);
  for (int number = 9; number >= 7; --number) {
    Undo(m, 'C', number);
    Undo(m, 'D', number);
    EXPECT_EQ(TreeOf(files(), "CD"), starts[static_cast<std::size_t>(number - 7)]) << number;
  }
}

}  // namespace
}  // namespace cfx
