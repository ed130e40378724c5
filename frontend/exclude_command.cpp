// tolvane exclude, exclude add PATH..., exclude remove PATH...: the directories whose changes
// the checkpoints do not keep.
#include <algorithm>
#include <cctype>

#include "cfx.h"
#include "frontend/commands.h"
#include "frontend/printable.h"
#include "frontend/product_files.h"
#include "frontend/units.h"
#include "platform/files.h"

namespace tolvane {

namespace {

constexpr std::string_view kListHelp =
    "usage: tolvane exclude\n"
    "\n"
    "The excluded directories: the checkpoints do not keep the changes made in them, so a\n"
    "restore leaves them as they are. Change the list with: tolvane exclude add, tolvane\n"
    "exclude remove.\n";

constexpr std::string_view kAddHelp =
    "usage: tolvane exclude add PATH...\n"
    "\n"
    "Excludes the directories PATH, each with its drive (C:\\Program Files\\My App, in quotes\n"
    "when it holds blanks), besides those excluded already. A directory that is not on the\n"
    "machine now is excluded all the same, and named. The library keeps each directory in\n"
    "cpc.ini with its short names beside its long ones; one it cannot keep there is named,\n"
    "with the error log's lines, and the command fails.\n"
    "\n"
    "It holds the machine's lock on its checkpoints meanwhile.\n";

constexpr std::string_view kRemoveHelp =
    "usage: tolvane exclude remove PATH...\n"
    "\n"
    "Takes the directories PATH off the list of excluded directories (letter case does not\n"
    "matter): the checkpoints keep their changes again from now on.\n"
    "\n"
    "It holds the machine's lock on its checkpoints meanwhile.\n";

/// A path as the list keeps it: backslashes, and no trailing one but a root's.
std::string Normal(std::string path) {
  // Slashes become backslashes, then trailing backslashes are cut while the path is longer than
  // three characters, so a root such as "C:\" keeps its own. For example, "C:/Data//" becomes
  // "C:\Data\\" and then "C:\Data".
  std::replace(path.begin(), path.end(), '/', '\\');
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

// The lengths are compared first, then each character is compared without regard to case. The cast
// to unsigned char keeps bytes above 127 within the range std::tolower accepts.
bool SamePath(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Add and remove share this check. The normalized path needs a drive, a backslash and at least one
// more character, so a bare root such as "C:\" (three characters) is refused. A path of
// plat::kPathSize characters or more is refused too.
std::string CheckPaths(const CommandLine& line) {
  if (line.operands.empty()) return "needs at least one PATH (for example: \"C:\\My Music\")";
  for (const std::string& operand : line.operands) {
    const std::string path = Normal(operand);
    if (path.size() < 4 || !ParseDrive(path.substr(0, 2)) || path[2] != '\\') {
      return "\"" + Printable(operand) +
             "\" is not a directory with its drive (for example C:\\My Music)";
    }
    if (path.size() >= plat::kPathSize) {
      return "\"" + Printable(operand) + "\" is too long for a path of the machine";
    }
  }
  return "";
}

/// The excluded directories as the library stores them now.
std::vector<std::string> Excluded() {
  std::vector<std::string> paths;
  // The library's list is a run of NUL-terminated paths ending with an empty one. A null block or
  // null data gives an empty list.
  const CFX_ExcludeDirs* block = CFX_GetExcludeDirs();
  if (block == nullptr || block->data == nullptr) return paths;
  const char* at = block->data;
  const char* end = block->data + block->length;
  // The walk stops at the block's length or at the empty string that ends the list. Each step
  // moves past one path and its NUL.
  while (at < end && *at != '\0') {
    const std::string path(at);
    paths.push_back(path);
    at += path.size() + 1;
  }
  return paths;
}

std::string ListText(const std::vector<std::string>& paths) {
  // The list command and every add or remove print through this, so an empty list always reads the
  // same.
  if (paths.empty()) return "No directory is excluded.\n";
  std::string text = "Excluded directories (their changes are not kept):\n";
  for (const std::string& path : paths) text += "  " + Printable(path) + "\n";
  return text;
}

// The list command only reads the library's block. It takes no lock and changes nothing.
int RunList(Session&) {
  Say(ListText(Excluded()));
  return kExitSuccess;
}

/// Stores `paths` and shows the list the library kept; fails naming the directories of
/// `wanted` that it did not keep.
int Store(Session& session, const std::vector<std::string>& paths,
          const std::vector<std::string>& wanted) {
  // The block is built in the same layout that Excluded reads. For example, {"C:\A", "D:\B"}
  // becomes "C:\A\0D:\B\0\0", and c_str() adds one more NUL after it.
  std::string block;
  for (const std::string& path : paths) block += path + '\0';
  block += '\0';
  // The log object is made before the library call, and its Said() text is what the failure
  // message carries.
  const ErrorLogLines log(session.machine, session.product.ErrorLog(), session.errorLogAtStart);
  CFX_SetExcludeDirs(block.c_str());
  // The list is read back from the library rather than trusted from the block, and each wanted
  // path is then looked for in it without regard to case.
  const std::vector<std::string> kept = Excluded();
  Say(ListText(kept));
  std::string missing;
  for (const std::string& path : wanted) {
    if (std::none_of(kept.begin(), kept.end(),
                     [&](const std::string& k) { return SamePath(k, path); })) {
      missing += "  " + Printable(path) + "\n";
    }
  }
  // Remove passes no wanted paths, so for remove this point is always reached and it succeeds. Add
  // fails with kExitFailure when any added path is missing from what was kept.
  if (missing.empty()) return kExitSuccess;
  return Fail(session.line, kExitFailure,
              "the library could not keep these directories:\n" + missing + log.Said());
}

int RunAdd(Session& session) {
  std::vector<std::string> paths = Excluded();
  std::vector<std::string> added;
  for (const std::string& operand : session.line.operands) {
    const std::string path = Normal(operand);
    std::uint32_t attributes = 0;
    // A path that is missing, or that is not a directory, only gets a note and is added all the
    // same.
    const bool there =
        session.machine.files().GetAttributes(path, attributes) == plat::err::kSuccess;
    if (!there || (attributes & plat::attr::kDirectory) == 0) {
      Say(Printable(path) +
          " is not a directory on the machine now; it is excluded all the same.\n");
    }
    // A path already listed, in any letter case, is neither stored twice nor put in `added`. A
    // path repeated on the line is therefore added once.
    if (std::none_of(paths.begin(), paths.end(),
                     [&](const std::string& p) { return SamePath(p, path); })) {
      paths.push_back(path);
      added.push_back(path);
    }
  }
  return Store(session, paths, added);
}

int RunRemove(Session& session) {
  std::vector<std::string> paths = Excluded();
  for (const std::string& operand : session.line.operands) {
    const std::string path = Normal(operand);
    const auto found = std::find_if(paths.begin(), paths.end(),
                                    [&](const std::string& p) { return SamePath(p, path); });
    // An unknown path stops the whole remove before Store runs. The erasures done so far were only
    // made in the local copy, so the library's list is left unchanged.
    if (found == paths.end()) {
      return Fail(session.line, kExitUsage,
                  Printable(path) + " is not excluded (see: tolvane exclude); nothing was changed");
    }
    // Only the first match is erased, so "remove C:\A C:\a" fails on the second operand and
    // nothing is changed.
    paths.erase(found);
  }
  // Remove has no paths to check for, so the list is shown and the command succeeds.
  return Store(session, paths, {});
}

}  // namespace

Command ExcludeCommand() {
  Command command;
  command.syntax = {
      "exclude", "exclude", "the directories whose changes are not kept", kListHelp, {}};
  // The list form takes no operands. The add and remove forms share CheckPaths.
  command.check = &NoOperands;
  command.run = &RunList;
  return command;
}

Command ExcludeAddCommand() {
  Command command;
  command.syntax = {
      "exclude add", "exclude add PATH...", "exclude directories from checkpoints", kAddHelp, {}};
  command.check = &CheckPaths;
  command.changes = true;
  command.run = &RunAdd;
  return command;
}

Command ExcludeRemoveCommand() {
  Command command;
  command.syntax = {"exclude remove",
                    "exclude remove PATH...",
                    "keep the changes of excluded directories again",
                    kRemoveHelp,
                    {}};
  command.check = &CheckPaths;
  command.changes = true;
  command.run = &RunRemove;
  return command;
}

}  // namespace tolvane
