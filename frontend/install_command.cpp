// tolvane install, tolvane uninstall: the product put on the machine with the installer's
// choice of drives, and taken off it again with every checkpoint.
#include "cfx.h"
#include "frontend/ask.h"
#include "frontend/checkpoints_lock.h"
#include "frontend/commands.h"
#include "frontend/demo_machine.h"
#include "frontend/front_end_window.h"
#include "frontend/machine_session.h"
#include "frontend/product_files.h"
#include "frontend/units.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace tolvane {

namespace {

constexpr std::string_view kInstallHelp =
    "usage: tolvane install\n"
    "\n"
    "Installs Tolvane on a machine that does not have it (one it was uninstalled from), as\n"
    "its installer does: the library's dialog \"Select Drive(s) to Monitor\" asks which fixed\n"
    "drives to monitor (a drive with less than 20 MB free cannot be); checkpoints left on them\n"
    "by an earlier installation go, and each gets its default limits. Then the product's\n"
    "programs, its registry keys and cpc.ini are put in place, the checkpoint engine starts at\n"
    "checkpoint 1 on the chosen drives, and the library starts once.\n";

constexpr std::string_view kUninstallHelp =
    "usage: tolvane uninstall\n"
    "\n"
    "Removes Tolvane from the machine, as its uninstaller does: the engine stops monitoring,\n"
    "every checkpoint of every monitored drive goes (the library's progress dialog \"Deleting\n"
    "Checkpoints\"), then the checkpoint folders, the product's programs and cpc.ini; its\n"
    "registry values are emptied. Asks first. tolvane install puts it back.\n"
    "\n"
    "It holds the machine's lock on its checkpoints meanwhile.\n";

// Install runs standalone and opens the machine itself. It refuses a machine that already has the
// product, takes the checkpoint lock, makes the install folders, asks the library for the drives,
// installs the product and then starts the library once.
int Install(const CommandLine& line) {
  std::string folder, error;
  auto machine = OpenCommandMachine(line.machine, error, &folder);
  if (!machine) return Fail(line, kExitFailure, error);
  // Finding the product files means Tolvane is already installed, which is a usage error.
  if (FindProductFiles(*machine, error)) {
    return Fail(line, kExitUsage,
                "Tolvane is installed on this machine already; remove it first with: tolvane "
                "uninstall");
  }
  // The drives chosen lose the checkpoints of an earlier installation.
  std::unique_ptr<plat::MachineLock> changing;
  // The lock stays in `changing` until the function returns, so it covers the dialog and the whole
  // install.
  if (!LockCheckpoints(changing, error)) return Fail(line, kExitFailure, error);
  UserAnswers answers(line.answer);
  // The window must exist before the library call, because its cfx() handle owns the drive dialog.
  FrontEndWindow window;
  answers.Begin();
  if (!answers.CanAsk()) return NobodyToAsk(line);
  plat::Files& files = machine->files();
  for (const char* made : {"C:\\Program Files", kInstallFolder}) {
    // A folder that already exists counts as made, so a machine uninstalled earlier can be
    // installed again.
    if (const plat::Error e = files.CreateDirectory(made);
        e != plat::err::kSuccess && e != plat::err::kAlreadyExists) {
      return Fail(line, kExitFailure,
                  std::string("cannot make ") + made + " (error " + std::to_string(e) + ")");
    }
  }
  const std::uint32_t drives = CFX_GetInstallDrivesToMonitor(window.cfx(), 0, kInstalledCpcIni);
  // 0xFFFFFFFF from the library means the dialog was cancelled. Only the install folder is
  // removed; "C:\Program Files" stays.
  if (drives == 0xFFFFFFFFu) {
    files.RemoveDirectory(kInstallFolder);  // made for the choice, and still empty
    return Fail(line, kExitCancelled, "cancelled: nothing was installed");
  }
  if (!InstallProduct(*machine, folder, drives, error)) return Fail(line, kExitFailure, error);
  // StartOnce yields the table to print, or no value with `error` set.
  const std::optional<std::string> table = StartOnce(*machine, error);
  if (!table) return Fail(line, kExitFailure, "the library did not start: " + error);
  Say("Installed Tolvane, checkpoint 1 on " + DriveList(drives) + "\n\n" + *table);
  return kExitSuccess;
}

/// Removes a folder of the machine with everything in it; false when something stays.
bool RemoveTree(plat::Files& files, const std::string& folder) {
  // The tree is removed depth first and the walk goes on past failures, so as much as possible is
  // removed.
  std::vector<plat::FindData> entries;
  files.Find(folder + "\\*.*", entries);
  bool removed = true;
  for (const plat::FindData& entry : entries) {
    if (entry.name == "." || entry.name == "..") continue;
    const std::string path = folder + "\\" + entry.name;
    if ((entry.attributes & plat::attr::kDirectory) != 0) {
      // RemoveTree comes first in the &&, so it still runs after an earlier entry has failed.
      removed = RemoveTree(files, path) && removed;
    } else {
      // Attributes are reset to normal so that the delete is not stopped by them. The result of
      // the reset is not checked.
      files.SetAttributes(path, plat::attr::kNormal);
      removed = files.DeleteFile(path) == plat::err::kSuccess && removed;
    }
  }
  // The folder itself is removed last, and the result is true only when it and all its entries
  // went.
  return files.RemoveDirectory(folder) == plat::err::kSuccess && removed;
}

int Uninstall(Session& session) {
  const CommandLine& line = session.line;
  // Nothing is removed until the user has answered the question.
  if (!session.answers.CanAsk()) return NobodyToAsk(line);
  if (!AskYesNo(session.library.window(),
                "Uninstalling removes every checkpoint of every drive, and Tolvane itself: the "
                "machine can no longer be restored to any of them. Uninstall Tolvane?")) {
    return Fail(line, kExitCancelled, "cancelled: nothing was removed");
  }
  // The install folder's path is taken before the library's uninstall calls run.
  const std::string install = InstallFolder();
  // A nonzero result stops the command before any program, registry value or folder is touched.
  if (CFX_UninstallCps() != 0) {
    return Fail(line, kExitFailure,
                "the checkpoint engine cannot be used (its state, engine.ini, is missing or "
                "holds no checkpoint); nothing was removed");
  }
  // The result is not checked here. What stays behind is found by the checks on the folders after
  // it.
  CFX_UninstallPrograms();
  plat::Registry& registry = session.machine.registry();
  // The values are emptied rather than deleted, and the empty name is the key's default value. A
  // key that cannot be opened is skipped.
  for (auto [path, name] : {std::pair{kProductKey, "RootDir"}, std::pair{kAppPathsKey, ""}}) {
    std::unique_ptr<plat::RegistryKey> key;
    if (registry.OpenKey(registry.LocalMachine(), path, plat::regsam::kAllAccess, key) ==
        plat::err::kSuccess) {
      registry.SetValue(*key, name, "");
    }
  }
  std::string left;
  // rootDir is not removed here, so it is only reported when it still exists.
  if (plat::PathExists(session.machine.files(), session.product.rootDir)) {
    left += " " + session.product.rootDir;
  }
  // An empty install path is skipped, not removed.
  if (!install.empty() && !RemoveTree(session.machine.files(), install)) left += " " + install;
  if (!left.empty()) {
    return Fail(line, kExitFailure,
                "the checkpoints are gone, but not everything of the product:" + left +
                    " could not be removed");
  }
  Say("Uninstalled Tolvane: its checkpoints and programs are gone. Put it back with: tolvane "
      "install\n");
  return kExitSuccess;
}

}  // namespace

Command InstallCommand() {
  Command command;
  command.syntax = {
      "install", "install", "install Tolvane, choosing the drives to monitor", kInstallHelp, {}};
  command.check = &NoOperands;
  // Install is standalone because it opens the machine itself, while uninstall runs inside a
  // Session and is marked as changing.
  command.standalone = &Install;
  return command;
}

Command UninstallCommand() {
  Command command;
  command.syntax = {
      "uninstall", "uninstall", "remove every checkpoint and Tolvane itself", kUninstallHelp, {}};
  command.check = &NoOperands;
  command.changes = true;
  command.run = &Uninstall;
  return command;
}

}  // namespace tolvane
