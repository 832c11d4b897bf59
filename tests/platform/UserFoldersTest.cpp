/*
 * Tests how the user's folders are read from HOME, the XDG variables and user-dirs.dirs. It also
 * tests what follows from them: the Ghostscript probe cache path and the defaults of the Windows
 * variables. Each case sets its variables for one scope through ScopedEnv, where an empty value
 * unsets a variable. It rewrites the config folder's user-dirs.dirs, calls systemUserFolders, and
 * compares every field. A folder left empty in UserFolders gives no probe path.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/linux/LinuxEnvironment.h"
#include "platform/linux/LinuxUserFolders.h"

using namespace tolvane;
using tolvane::test::ScopedEnv;
using tolvane::test::TempDir;

TEST(LinuxUserFolders, FollowTheXdgVariablesAndTheUserDirs) {
  TempDir t;
  struct Case {
    std::map<std::string, std::string> env;
    std::string userDirs;  // the desktop line of user-dirs.dirs, none when empty
    UserFolders expected;
  };
  const std::string h = t / "home";
  for (const auto& c : {
           // With all three variables unset, every folder falls back beneath HOME, and the desktop
           // falls back to Desktop.
           Case{{{"XDG_CONFIG_HOME", ""}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", ""}}, "",
                {h, h + "/.config", h + "/.local/share", h + "/Desktop", h + "/.cache"}},
           Case{{{"XDG_CONFIG_HOME", t / "cfg"}, {"XDG_DATA_HOME", t / "data"}, {"XDG_CACHE_HOME", t / "cache"}},
                "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"",
                {h, t / "cfg", t / "data", h + "/Schreibtisch", t / "cache"}},
           Case{{{"XDG_CONFIG_HOME", t / "cfg"}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", ""}},
                "XDG_DESKTOP_DIR=\"" + (t / "Tisch") + "\"", {h, t / "cfg", h + "/.local/share", t / "Tisch", h + "/.cache"}},
           Case{{{"XDG_CONFIG_HOME", t / "cfg"}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", t / "cache"}},
                "XDG_DESKTOP_DIR=\"Tisch\"", {h, t / "cfg", h + "/.local/share", h + "/Desktop", t / "cache"}},
       }) {
    std::map<std::string, std::string> env = c.env;
    env["HOME"] = h;
    ScopedEnv scoped(env);
    // Clears the previous case's user-dirs.dirs, so no desktop line carries over into the next
    // case.
    std::filesystem::remove_all(t / "cfg");
    if (!c.userDirs.empty()) t.write("cfg/user-dirs.dirs", "# written by a test\n" + c.userDirs + "\n");
    UserFolders f = systemUserFolders();
    EXPECT_EQ(f.home, c.expected.home);
    EXPECT_EQ(f.config, c.expected.config);
    EXPECT_EQ(f.data, c.expected.data);
    EXPECT_EQ(f.desktop, c.expected.desktop) << c.userDirs;
    EXPECT_EQ(f.cache, c.expected.cache);
    // The probe path is always the cache folder plus /tolvane/ghostscript-probe.
    EXPECT_EQ(ghostscriptProbeCache(f), c.expected.cache + "/tolvane/ghostscript-probe");
  }
}

TEST(LinuxUserFolders, NoCacheFolderKeepsNoProbe) {
  // Only four fields are given, so cache stays empty and no probe path comes back.
  EXPECT_EQ(ghostscriptProbeCache(UserFolders{"/h", "/h/.config", "/h/.local/share", "/h/Desktop"}), "");
}

// The Windows variables of this process get their defaults from its user's
// folders, as the README says.
TEST(LinuxUserFolders, GiveTheWindowsVariablesOfTheProcessTheirDefaults) {
  // The three empty values unset those variables, so the defaults must come into play.
  ScopedEnv scoped({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/data"},
                    {"windir", ""}, {"programfiles", ""}, {"userprofile", ""}});
  LinuxEnvironment env = LinuxEnvironment::fromProcess();
  // windir is the config folder plus /tolvane, programfiles the data folder plus
  // /tolvane/programs, and userprofile the home.
  EXPECT_EQ(env.get("windir"), "/cfg/tolvane");
  EXPECT_EQ(env.get("programfiles"), "/data/tolvane/programs");
  EXPECT_EQ(env.get("userprofile"), "/home/u");
}
