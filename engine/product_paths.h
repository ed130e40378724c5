// Where the stand-in engine finds the product on the machine: the install folder through the
// App Paths key of CPCTRAY.EXE, and the root folder through the product key.
#pragma once

#include <optional>
#include <string>

namespace plat {
class Machine;
}

namespace krc32 {

/// Full path of cpc.ini in the install folder; nullopt when the product is not registered.
std::optional<std::string> CpcIniPath(plat::Machine& machine);
/// The checkpoint root on a drive ("D:\VNTL\CPS"); nullopt when the product's root folder is not
/// registered.
std::optional<std::string> CheckpointRoot(plat::Machine& machine, int drive);
/// The checkpoint folder of a checkpoint on a drive ("D:\VNTL\CPS\00001A"); nullopt when the
/// product's root folder is not registered.
std::optional<std::string> CheckpointFolder(plat::Machine& machine, int drive, int number);

}  // namespace krc32
