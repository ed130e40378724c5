/*
 * Turns a library result code into text for error messages. Meaning maps each code it knows to a
 * short phrase. DescribeCode always writes the number first and adds that phrase in parentheses
 * when there is one.
 */
#include "frontend/library_codes.h"

#include "cfx.h"

namespace tolvane {

namespace {

// Returns null for any code not listed here, and DescribeCode reads null as "no meaning", so no
// empty phrase is ever printed.
const char* Meaning(std::int32_t code) {
  switch (code) {
    case CFX_E_CANCELLED:
      return "the user cancelled";
    case CFX_E_CANT_START:
      return "a program cannot be started";
    case CFX_E_PROGRAM_FAILED:
      return "a program ended with a non-zero exit code";
    case CFX_E_COPY:
      return "a file cannot be copied";
    case CFX_E_OPEN:
      return "a file cannot be opened";
    case CFX_E_CREATE:
      return "a file cannot be created";
    case CFX_E_READ:
      return "a file cannot be read";
    case CFX_E_WRITE:
      return "a file cannot be written";
    case CFX_E_NO_INSTALL_PATH:
      return "the install path is not in the registry";
    case CFX_E_NO_MEMORY:
      return "out of memory";
    case CFX_E_NO_WINDOWS_DIR:
      return "no Windows folder";
    case CFX_E_LOCK:
      return "a drive cannot be locked";
    case CFX_E_WRITE_PROTECTED:
      return "disk write-protected";
    case CFX_E_FLOPPY_FULL:
      return "not enough room on the floppy";
    case CFX_E_NO_TEMP_DIR:
      return "no temporary folder";
    case CFX_E_DRIVE_IN_USE:
      return "drive in use";
    case CFX_E_BAD_MEDIA:
      return "bad media";
    default:
      return nullptr;
  }
}

}  // namespace

std::string DescribeCode(std::int32_t code) {
  std::string text = std::to_string(code);
  // A code with no meaning stays the bare decimal number, without empty parentheses.
  if (const char* meaning = Meaning(code)) text += std::string(" (") + meaning + ")";
  return text;
}

}  // namespace tolvane
