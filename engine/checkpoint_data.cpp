#include "engine/checkpoint_data.h"

#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"

namespace krc32 {

namespace {

constexpr std::uint32_t kTwoNames = 0x40000000;

void Put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutName(std::string& out, std::string_view name) {
  out += name;
  out += '\0';
}

}  // namespace

std::string ChangeLogBytes() {
  std::string log;
  log += '\x01';
  Put32(log, 1);
  log += '\x02';
  Put32(log, 0);
  log.append(8, '\0');
  PutName(log, "\\WINDOWS\\WIN.INI");
  log += '\x03';
  Put32(log, kTwoNames);
  log.append(4, '\0');
  PutName(log, "\\DATA\\OLD.TXT");
  PutName(log, "\\DATA\\NEW.TXT");
  return log;
}

std::string DirFileBytes() {
  std::string dir(1, '\0');
  Put32(dir, 0);
  dir.append(13, '\0');
  PutName(dir, "WINDOWS");
  Put32(dir, kTwoNames);
  dir.append(13, '\0');
  PutName(dir, "PROGRA~1");
  PutName(dir, "Program Files");
  return dir;
}

bool WriteCheckpointData(plat::Files& files, std::string_view folder) {
  std::string base(folder);
  return plat::WriteWholeFile(files, base + "\\CPC.LOG", ChangeLogBytes()) == 0 &&
         plat::WriteWholeFile(files, base + "\\DIRS\\00000001.DIR", DirFileBytes()) == 0;
}

bool WriteSavedData(plat::Files& files, std::string_view folder, std::int64_t bytes) {
  std::unique_ptr<plat::File> file;
  if (files.Open(std::string(folder) + "\\FILES\\CPC.SEG", plat::access::kWrite, plat::share::kNone,
                 plat::Disposition::kCreateAlways, plat::attr::kNormal, file) != 0) {
    return false;
  }
  // Extended at once: only its size counts, so the host keeps no data for it.
  return file->Seek(bytes, plat::SeekOrigin::kBegin, nullptr) == 0 && file->SetEndOfFile() == 0;
}

}  // namespace krc32
