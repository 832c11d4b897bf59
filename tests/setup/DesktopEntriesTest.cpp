// The desktop-entry and mimeapps.list rules on their own.
#include <gtest/gtest.h>

#include "setup/DesktopEntries.h"
#include "setup/MimeApps.h"

using namespace tolvane;

// Each case pairs a path with the Exec argument it must become. A plain path stays bare. A path
// with a blank, a tab, a newline, a semicolon, parentheses or a non-ASCII letter is quoted. Inside
// quotes a double quote, $ and a backtick each get two backslashes before them, one backslash
// becomes four, and a tab or newline becomes the two characters \t or \n. A % outside quotes is
// doubled: "/tmp/100%/x" gives "/tmp/100%%/x".
TEST(DesktopEntries, AnExecArgumentReadsBackAsThePathItWasMadeOf) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/u/.local/share/tolvane/programs/Tolvane/TolvaneA",
       "/home/u/.local/share/tolvane/programs/Tolvane/TolvaneA"},
      {"/home/u/Meine Programme/Tolvane/TolvaneA", "\"/home/u/Meine Programme/Tolvane/TolvaneA\""},
      {"/tmp/a\"b/$HOME/`x`", "\"/tmp/a\\\\\"b/\\\\$HOME/\\\\`x\\\\`\""},
      {"/tmp/back\\slash", "\"/tmp/back\\\\\\\\slash\""},
      {"/tmp/100%/x", "/tmp/100%%/x"},
      {"/tmp/tab\there", "\"/tmp/tab\\there\""},
      {"/tmp/new\nline", "\"/tmp/new\\nline\""},
      {"/tmp/Grüße;(1)", "\"/tmp/Grüße;(1)\""},
  };
  // Each argument must also read back to its path with a " %f" field code after it, so
  // desktopExecProgram has to undo every escape and drop the field code.
  for (const auto& [path, written] : cases) {
    EXPECT_EQ(desktopExecArgument(path), written) << path;
    EXPECT_EQ(desktopExecProgram(desktopExecArgument(path) + " %f"), path) << path;
  }
  // An unclosed quote, or blanks alone, yield no program rather than a partial one.
  EXPECT_EQ(desktopExecProgram("\"/unclosed"), std::nullopt);
  EXPECT_EQ(desktopExecProgram("   "), std::nullopt);
}

// The Exec under [Desktop Action x] comes first and must be skipped. Blanks around "=" and the
// trailing \r are trimmed, and a missing key yields nullopt.
TEST(DesktopEntries, AValueIsReadOnlyFromTheDesktopEntryGroup) {
  const std::string entry = "[Desktop Action x]\nExec=/other\n[Desktop Entry]\nName=T\nExec = /bin/a b\r\n";
  EXPECT_EQ(desktopEntryValue(entry, "Exec"), "/bin/a b");
  EXPECT_EQ(desktopEntryValue(entry, "Icon"), std::nullopt);
}

// Each case installs, removes, then installs once more over the installed text, which must come
// out unchanged.
TEST(MimeApps, DefaultsAreSetAndTakenAwayKeepingEveryOtherLine) {
  struct Case {
    const char* name;
    std::string before, installed, removed;
  };
  const std::vector<std::string> types = {"application/postscript", "application/x-tolvane-prn"};
  const std::string ours = "application/postscript=tolvane.desktop;\napplication/x-tolvane-prn=tolvane.desktop;\n";
  // With no list, the group is created. With other groups only, a newline ends their last line and
  // a blank line comes before the new group. An old default for one of our types gives way to both
  // of ours, at the head of the group. Removal keeps the group header even when the group is left
  // empty.
  const Case cases[] = {
      {"no list", "", "[Default Applications]\n" + ours, "[Default Applications]\n"},
      {"other groups only", "[Added Associations]\ntext/plain=a.desktop;",
       "[Added Associations]\ntext/plain=a.desktop;\n\n[Default Applications]\n" + ours,
       "[Added Associations]\ntext/plain=a.desktop;\n\n[Default Applications]\n"},
      {"an old default and a comment",
       "# mine\n[Default Applications]\napplication/postscript=gv.desktop;\nx/y=z.desktop\n",
       "# mine\n[Default Applications]\n" + ours + "x/y=z.desktop\n",
       "# mine\n[Default Applications]\nx/y=z.desktop\n"},
  };
  for (const Case& c : cases) {
    std::string installed = withDefaults(c.before, types, "tolvane.desktop");
    EXPECT_EQ(installed, c.installed) << c.name;
    EXPECT_EQ(withoutDefaults(installed, "tolvane.desktop"), c.removed) << c.name;
    EXPECT_EQ(withDefaults(installed, types, "tolvane.desktop"), installed) << c.name << ": twice is once";
  }
}

// Only tolvane.desktop leaves the PostScript line, and that rewritten line ends in \n, not \r\n.
// tolvane.desktop.bak is another name and stays. [Added Associations] is left byte for byte.
TEST(MimeApps, RemovalTakesTolvaneOutOfAListAndLeavesOtherGroupsAlone) {
  const std::string list =
      "[Default Applications]\r\n"
      "application/postscript=gv.desktop;tolvane.desktop;\r\n"
      "text/plain=tolvane.desktop.bak;\r\n"
      "[Added Associations]\r\n"
      "application/postscript=tolvane.desktop;";
  EXPECT_EQ(withoutDefaults(list, "tolvane.desktop"),
            "[Default Applications]\r\n"
            "application/postscript=gv.desktop;\n"
            "text/plain=tolvane.desktop.bak;\r\n"
            "[Added Associations]\r\n"
            "application/postscript=tolvane.desktop;");
}
