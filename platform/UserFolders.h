#pragma once
// The user's own folders, asked once where a program starts (the Linux form
// fills them from the XDG base and user folders; tests fill them by hand),
// and Tolvane's places inside them.
#include <string>

namespace tolvane {

struct UserFolders {
  std::string home;     // $HOME
  std::string config;   // $XDG_CONFIG_HOME, else ~/.config
  std::string data;     // $XDG_DATA_HOME, else ~/.local/share
  std::string desktop;  // XDG_DESKTOP_DIR of the user dirs, else ~/Desktop
  std::string cache = {};  // $XDG_CACHE_HOME, else ~/.cache; empty where no cache is kept
};

// The per-user program-files folder: data/tolvane/programs.
std::string defaultProgramFiles(const UserFolders& folders);
// The folder that stands in for the Windows folder: config/tolvane.
std::string defaultWindowsFolder(const UserFolders& folders);
// The registry store: data/tolvane/registry.reg.
std::string defaultRegistryStore(const UserFolders& folders);
// Where the converter keeps what it learnt of each Ghostscript:
// cache/tolvane/ghostscript-probe; empty when there is no cache folder.
std::string ghostscriptProbeCache(const UserFolders& folders);

}  // namespace tolvane
