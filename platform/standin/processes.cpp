// Programs started by command line. A program is a stand-in (programs.h) that runs on a
// thread of the machine, so the machine's clock knows about it; it runs only where its file
// exists on the machine.
#include <memory>
#include <string>

#include "platform/standin/dos_path.h"
#include "platform/standin/ini_text.h"
#include "platform/standin/machine.h"
#include "platform/standin/programs.h"

namespace plat::standin {

namespace {

// Makes a program run look like a process: waiting and the exit code both come from the thread
// that runs it.
class StandinProcess final : public Process {
 public:
  explicit StandinProcess(std::unique_ptr<Thread> thread) : thread_(std::move(thread)) {}
  WaitResult Wait(std::uint32_t timeoutMs) override { return thread_->Wait(timeoutMs); }
  std::uint32_t ExitCode() override { return thread_->ExitCode(); }

 private:
  std::unique_ptr<Thread> thread_;
};

class StandinProcesses final : public Processes {
 public:
  explicit StandinProcesses(Machine& machine) : machine_(machine) {}

  // creationFlags and showWindow are ignored.
  Error CreateProcess(std::string_view commandLine, std::uint32_t /*creationFlags*/,
                      std::uint16_t /*showWindow*/, std::unique_ptr<Process>& process) override {
    std::string_view line = TrimBlanks(commandLine);
    std::string program;
    std::size_t end = 0;
    // A quoted name runs to the next quote, so `"C:\A B\X.EXE" /Q` gives program `C:\A B\X.EXE`
    // and arguments `/Q`. Without a closing quote, the whole rest of the line is the name and
    // there are no arguments.
    if (!line.empty() && line[0] == '"') {
      end = line.find('"', 1);
      program = std::string(line.substr(1, end == std::string_view::npos ? end : end - 1));
      end = end == std::string_view::npos ? line.size() : end + 1;
    } else {
      // Unquoted, the name ends at the first blank or tab.
      end = line.find_first_of(" \t");
      if (end == std::string_view::npos) end = line.size();
      program = std::string(line.substr(0, end));
    }
    // The fault check comes before the empty-name check, so an injected fault wins even for an
    // empty line.
    if (Error fault = machine_.faults().Check("CreateProcess", program)) return fault;
    if (program.empty()) return err::kFileNotFound;
    std::string file = FindProgramFile(machine_, program);
    if (file.empty()) return err::kFileNotFound;

    // FindProgramFile only returns names whose last part holds a dot, so rfind('.') finds one. For
    // example, "C:\WINDOWS\FORMAT.COM" gives name "FORMAT" and extension ".COM".
    std::string name = UpperCase(file.substr(file.find_last_of('\\') + 1));
    std::string extension = name.substr(name.rfind('.'));
    name.erase(name.rfind('.'));
    std::string arguments(TrimBlanks(line.substr(end)));
    Machine& machine = machine_;
    // The strings are captured by value because the lambda runs later on its own thread. The
    // machine is captured by reference, so it must outlive that thread. A .BAT file goes to the
    // command interpreter; any other file runs its named body or ends with the configured exit
    // code.
    auto procedure = [&machine, name, extension, file, arguments]() -> std::uint32_t {
      std::string output;
      if (extension == ".BAT") return RunCommand(machine, "\"" + file + "\" " + arguments, output);
      ProgramRun run{machine, name, file, arguments, {}, {}};
      ProgramBody body = FindProgram(name);
      return body ? body(run) : ConfiguredExitCode(machine, name);
    };
    std::unique_ptr<Thread> thread;
    if (Error error = machine_.threads().CreateThread(procedure, name, thread)) return error;
    process = std::make_unique<StandinProcess>(std::move(thread));
    return err::kSuccess;
  }

 private:
  Machine& machine_;
};

}  // namespace

std::unique_ptr<Processes> MakeProcesses(Machine& machine) {
  return std::make_unique<StandinProcesses>(machine);
}

}  // namespace plat::standin
