/*
 * Builds command.com command lines for the boot disk's DOS steps and hands them to RunProgram,
 * whose result is returned as it is.
 */
#include "bootdisk/dos_command.h"

#include "frame/run_program.h"
#include "frame/text_format.h"

namespace cfx {

std::string WithBackslash(std::string_view folder) {
  std::string path(folder);
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

std::int32_t RunDosCommand(LibraryState& state, std::string& windowsFolder,
                           std::string_view command, DosCommand kind) {
  // The caller's folder is normalised in place, so both uses join cleanly: C:\WINDOWS gives
  // C:\WINDOWS\command.com, not C:\WINDOWScommand.com.
  windowsFolder = WithBackslash(windowsFolder);
  const std::string text(command);
  const std::string commandLine =
      kind == DosCommand::kProgram
          ? Format("%scommand.com /c %scommand\\%s", windowsFolder.c_str(), windowsFolder.c_str(),
                   text.c_str())
          : Format("%scommand.com /c %s", windowsFolder.c_str(), text.c_str());
  return RunProgram(state, commandLine);
}

}  // namespace cfx
