#pragma once
// Where Ghostscript is to be had: the download window's links, and the line
// that stands in for the window where nobody sees one.
#include <string>

#include "platform/Diagnostics.h"

namespace tolvane {

struct GsLinks {
  static constexpr const char* download = "https://downloads.sourceforge.net/ghostscript/gs704w32.exe";
  static constexpr const char* projectHost = "www.ghostscript.com";
  static constexpr const char* projectPage = "https://www.ghostscript.com/";
  static constexpr const char* hostingPage = "https://sourceforge.net/";
};

inline void sayGhostscriptDownload(Diagnostics& diagnostics) {
  diagnostics.say(std::string("Ghostscript download: ") + GsLinks::projectPage +
                  " (on Debian: apt-get install ghostscript)");
}

}  // namespace tolvane
