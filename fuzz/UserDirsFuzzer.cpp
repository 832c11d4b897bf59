// ~/.config/user-dirs.dirs, a file of the user's, read by the backend in
// office mode (as that user) for the folder a job's PDF goes to when the
// site names none. Whatever it holds, the desktop is an absolute path of
// one line without a backslash or a control character: the home's Desktop
// where the file names nothing usable.
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "cups/DirectDelivery.h"

using namespace tolvane;
using namespace tolvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string home = [] {
    std::filesystem::create_directories(inScratch("home/.config"));
    return inScratch("home");
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  writeFile(home + "/.config/user-dirs.dirs", text);
  const std::string desktop = desktopOfHome(home);
  require(!desktop.empty() && desktop.front() == '/', "the desktop is an absolute path", desktop);
  require(desktop.find('\\') == std::string::npos, "the desktop holds no backslash", desktop);
  for (char c : desktop)
    require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "the desktop holds no control character", desktop);
  if (text.find("XDG_DESKTOP_DIR=") == std::string::npos)
    require(desktop == home + "/Desktop", "without the key the desktop is the home's Desktop", desktop);
  return 0;
}
