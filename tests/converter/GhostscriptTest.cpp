/*
 * Tests how the converter finds Ghostscript and builds the argument list it runs. The locator
 * reads the last version key under the Ghostscript registry key and turns its gs_dll path into the
 * console program in the same folder. It falls back to gs on the PATH when that program isn't on
 * disk. ghostscriptArguments takes the settings, the output and input paths, a title and the
 * features learned by probing Ghostscript, and returns one vector element per argument. In these
 * tests that vector ends with the output switch, "-f", the input, "-c" and the pdfmark that sets
 * the title.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TempDir.h"
#include "converter/GhostscriptCommand.h"
#include "common/GhostscriptLocator.h"
#include "base/CommandLine.h"
#include "platform/fake/FakeProcesses.h"
#include "platform/fake/MemoryRegistry.h"
#include "platform/linux/LinuxFiles.h"
#include "platform/linux/LinuxProcesses.h"

using namespace tolvane;

namespace {
const std::string kKey = "Software\\AFPL Ghostscript";
}

// With no key at all the result is "nicht gefunden". A key without version subkeys gives "", as
// does a last version with no gs_dll value or with a library such as /usr/lib/libgs.so. The
// program is gswin32c.exe in the DLL's folder, with that folder's case kept and anything after ";"
// dropped. The value name matches in either case.
TEST(GhostscriptLocator, RegistryAlgorithm) {
  MemoryRegistry store;
  Registery1 reg(store);
  EXPECT_EQ(FindGhostscriptInRegistry(reg), "nicht gefunden");
  // A value directly under the key is no version, so the key still counts as having none.
  reg.RegWrite("HKLM", kKey, "other", "x");
  EXPECT_EQ(FindGhostscriptInRegistry(reg), "") << "key without versions";
  reg.RegWrite("HKLM", kKey + "\\7.00", "GS_DLL", "C:\\gs\\gs7.00\\bin\\gsdll32.dll");
  EXPECT_EQ(FindGhostscriptInRegistry(reg), "C:\\gs\\gs7.00\\bin\\gswin32c.exe");
  reg.RegWrite("HKLM", kKey + "\\7.04", "GS_DLL", "C:\\GS\\Gs7.04\\BIN\\GSDLL32.DLL;C:\\gs\\lib");
  EXPECT_EQ(FindGhostscriptInRegistry(reg), "C:\\GS\\Gs7.04\\BIN\\gswin32c.exe") << "the last version listed";
  // 8.00 is now the last version, so 7.04's gs_dll is no longer looked at even though it is still
  // there.
  reg.RegWrite("HKLM", kKey + "\\8.00", "other", "x");
  EXPECT_EQ(FindGhostscriptInRegistry(reg), "") << "last version without gs_dll";
  reg.RegWrite("HKLM", kKey + "\\8.00", "gs_dll", "/usr/lib/libgs.so");
  EXPECT_EQ(FindGhostscriptInRegistry(reg), "") << "a library we don't know";
}

// With an empty registry, FindGhostscript looks through the PATH and skips a folder that doesn't
// exist. The fake gs gets owner permissions so that it can be run. When no folder holds gs, the
// result is "nicht gefunden".
TEST(GhostscriptLocator, WithoutTheKeyGsIsFoundOnThePath) {
  tolvane::test::TempDir t;
  t.write("bin/gs", "");
  std::filesystem::permissions(t / "bin/gs", std::filesystem::perms::owner_all);
  MemoryRegistry store;
  Registery1 reg(store);
  LinuxFiles files;
  EXPECT_EQ(FindGhostscript(reg, LinuxProcesses("/nonexistent:" + (t / "bin")), files), t / "bin/gs");
  EXPECT_EQ(FindGhostscript(reg, LinuxProcesses("/nonexistent"), files), "nicht gefunden");
}

// Entries imported from Windows name a program that can't be there: the
// PATH's gs stands in for it. A registry program that is there comes first.
TEST(GhostscriptLocator, TheRegistrysProgramWhenItIsThereElseThePath) {
  // The registry's program wins when it exists on disk; here gswin32c.exe is written beside the
  // named gsdll32.dll for that case. Otherwise gs on the PATH wins. With no gs, the registry's own
  // answer stays: the Windows path, or "" when there is no gs_dll.
  tolvane::test::TempDir t;
  t.write("bin/gs", "");
  t.write("gs9/bin/gswin32c.exe", "");
  std::filesystem::permissions(t / "bin/gs", std::filesystem::perms::owner_all);
  LinuxFiles files;
  struct Case { const char* what; std::string gsDll; bool gsOnPath; std::string expected; };
  for (const auto& c : {Case{"Windows path, gs on the PATH", "C:\\gs\\gs7.04\\bin\\gsdll32.dll", true, t / "bin/gs"},
                        Case{"Windows path, no gs", "C:\\gs\\gsdll32.dll", false, "C:\\gs\\gswin32c.exe"},
                        Case{"no gs_dll, gs on the PATH", "", true, t / "bin/gs"},
                        Case{"no gs_dll, no gs", "", false, ""},
                        Case{"a program that is there", t / "gs9/bin/gsdll32.dll", true, t / "gs9/bin/gswin32c.exe"}}) {
    MemoryRegistry store;
    Registery1 reg(store);
    // A case without a DLL still creates the 7.04 key, but with an unrelated value in place of
    // gs_dll.
    reg.RegWrite("HKLM", kKey + "\\7.04", c.gsDll.empty() ? "other" : "gs_dll", c.gsDll.empty() ? "x" : c.gsDll);
    LinuxProcesses processes(c.gsOnPath ? "/nonexistent:" + (t / "bin") : "/nonexistent");
    EXPECT_EQ(FindGhostscript(reg, processes, files), c.expected) << c.what;
  }
}

// With .setpdfwrite known, the list runs in this order: program, the default switches, device,
// CMYK and rotation switches, quality, compatibility level, resolutions, output file, "-c
// .setpdfwrite", then "-f" with the input and the title pdfmark. Several switches use "#" in place
// of "=", which Ghostscript's command line reads the same way.
TEST(GhostscriptCommand, ThePiecesWithTheOlderGhostscript) {
  Settings s = Settings::defaults("C:\\gs\\gswin32c.exe");
  EXPECT_EQ(ghostscriptArguments(s, "/h/u/Brief.pdf", "/h/u/Brief.ps", "Brief", GhostscriptFeatures{true, false}),
            (std::vector<std::string>{"C:\\gs\\gswin32c.exe", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH",
                                      "-sDEVICE#pdfwrite", "-dConvertCMYKImagesToRGB#false",
                                      "-dAutoRotatePages#/PageByPage", "-dPDFSETTINGS=/prepress",
                                      "-dCompatibilityLevel#1.3", "-r600", "-dGreyImageResolution=600",
                                      "-dColorImageResolution=600", "-sOutputFile#/h/u/Brief.pdf", "-c", ".setpdfwrite",
                                      "-f", "/h/u/Brief.ps", "-c", "[ /Title (Brief) /DOCINFO pdfmark"}));
}

// A program path with a blank is one argument, never a shorter program with
// the rest as arguments; the settings' switches are split as a command line.
TEST(GhostscriptCommand, TheProgramIsOneArgumentAndTheSwitchesAreSplit) {
  // GsParam is split as a command line. Doubled blanks and the blanks at both ends disappear, and
  // the quoted switch loses its marks but keeps its inner blank.
  Settings s = Settings::defaults("/opt/Meine Daten/gs");
  s.GsParam = " -q  \"-sFONTPATH=/usr/share/my fonts\" -dSAFER ";
  auto args = ghostscriptArguments(s, "/o.pdf", "/i.ps", "o", GhostscriptFeatures{false, true});
  ASSERT_GE(args.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 4),
            (std::vector<std::string>{"/opt/Meine Daten/gs", "-q", "-sFONTPATH=/usr/share/my fonts", "-dSAFER"}));
}

// These features mean no .setpdfwrite but --permit-file-read understood. Without collected jobs no
// permit switch appears. With them, one --permit-file-read per job goes in at index 8 and 9, ahead
// of -dPDFSETTINGS, which moves to index 10. joinArguments puts quotation marks around the pdfmark
// because it holds blanks.
TEST(GhostscriptCommand, GhostscriptTenDropsSetpdfwriteAndMayReadTheCollectedJobs) {
  Settings s = Settings::defaults("/usr/bin/gs");
  GhostscriptFeatures ten{false, true};
  std::string line = joinArguments(ghostscriptArguments(s, "/o.pdf", "/i.ps", "o", ten));
  EXPECT_TRUE(line.ends_with(" -sOutputFile#/o.pdf -f /i.ps -c \"[ /Title (o) /DOCINFO pdfmark\"")) << line;
  EXPECT_EQ(line.find(".setpdfwrite"), std::string::npos);
  EXPECT_EQ(line.find("permit"), std::string::npos);
  auto multi =
      ghostscriptArguments(s, "/o.pdf", "/out/MultiDoc.ps", "o", ten, {"/spool dir/1.ps", "/spool dir/2.ps"});
  ASSERT_GE(multi.size(), 11u);
  EXPECT_EQ(multi[8], "--permit-file-read=/spool dir/1.ps") << joinArguments(multi);
  EXPECT_EQ(multi[9], "--permit-file-read=/spool dir/2.ps") << joinArguments(multi);
  EXPECT_EQ(multi[10], "-dPDFSETTINGS=/prepress") << joinArguments(multi);
  // With features that lack permitFileRead, the jobs give no permit switch.
  std::string old = joinArguments(
      ghostscriptArguments(s, "/o.pdf", "/out/MultiDoc.ps", "o", GhostscriptFeatures{true, false}, {"/spool/1.ps"}));
  EXPECT_EQ(old.find("permit"), std::string::npos);
}

// Settings are passed without checks. An empty image resolution leaves "-dGreyImageResolution="
// with nothing after it, and "Printer" keeps its case in /Printer. The relative paths come out
// with "./" in front.
TEST(GhostscriptCommand, OddSettingsGoInAsTheyAre) {
  Settings s = Settings::defaults("/usr/bin/gs");
  s.PdfImageRes = "";
  s.PdfQuality = "Printer";
  s.GsParam = "-q";
  std::string line = joinArguments(ghostscriptArguments(s, "o.pdf", "i.ps", "o", GhostscriptFeatures{false, true}));
  EXPECT_EQ(line, "/usr/bin/gs -q -dPDFSETTINGS=/Printer -dCompatibilityLevel#1.3 -r600 -dGreyImageResolution= "
                  "-dColorImageResolution= -sOutputFile#./o.pdf -f ./i.ps -c \"[ /Title (o) /DOCINFO pdfmark\"");
}

// Ghostscript reads "%d" and its kin in the output name as a page number and
// fails on other "%" forms; a name that begins with "%", "|" or "-" would be
// a device, a pipe or standard input.
TEST(GhostscriptCommand, NamesReachGhostscriptAsFilesAndPercentSignsAsThemselves) {
  // A name that doesn't begin with "/" gets "./" in front, so "%stdout", "|rm x" and "-" stay
  // files. The output name also has every "%" doubled, e.g. "20%" becomes "20%%" and "%%" becomes
  // "%%%%".
  struct Case { const char* path; const char* input; const char* output; };
  for (auto c : {Case{"/d/%d.pdf", "/d/%d.pdf", "/d/%%d.pdf"},
                 Case{"/d/Rabatt 20% Sommer.pdf", "/d/Rabatt 20% Sommer.pdf", "/d/Rabatt 20%% Sommer.pdf"},
                 Case{"/d/%s%s%n", "/d/%s%s%n", "/d/%%s%%s%%n"}, Case{"/d/100%", "/d/100%", "/d/100%%"},
                 Case{"/d/%%", "/d/%%", "/d/%%%%"}, Case{"/20% x/a.pdf", "/20% x/a.pdf", "/20%% x/a.pdf"},
                 Case{"%stdout", "./%stdout", "./%%stdout"}, Case{"|rm x", "./|rm x", "./|rm x"},
                 Case{"-", "./-", "./-"}, Case{"/plain/Brief.pdf", "/plain/Brief.pdf", "/plain/Brief.pdf"}}) {
    EXPECT_EQ(ghostscriptInputName(c.path), c.input) << c.path;
    EXPECT_EQ(ghostscriptOutputName(c.path), c.output) << c.path;
    auto args =
        ghostscriptArguments(Settings::defaults("/usr/bin/gs"), c.path, c.path, "x", GhostscriptFeatures{false, true});
    ASSERT_GE(args.size(), 5u);
    // The output switch is fifth from the end and the input third from the end, since the pdfmark
    // and "-c" follow them.
    EXPECT_EQ(args[args.size() - 5], std::string("-sOutputFile#") + c.output) << joinArguments(args);
    EXPECT_EQ(args[args.size() - 3], c.input) << joinArguments(args);
  }
}

// The probe's output is read as two numbers. A first number of 1 gives setpdfwrite, and 0 doesn't.
// A second number of 950 or 10000 allows --permit-file-read, and 904 does not; a missing final
// newline doesn't matter. A failed run, a non-zero exit or garbage leaves setpdfwrite true and
// permitFileRead false.
TEST(GhostscriptCommand, ProbeReadsWhatGhostscriptSays) {
  struct Case { RunResult run; bool setpdfwrite, permit; };
  for (const auto& c : {Case{{true, 0, "0 10000\n"}, false, true}, Case{{true, 0, "1 904\n"}, true, false},
                        Case{{true, 0, "1 950"}, true, true}, Case{{false, -1, ""}, true, false},
                        Case{{true, 1, "garbage"}, true, false}}) {
    FakeProcesses p;
    p.setRunResult(c.run);
    auto f = askGhostscript(p, "/usr/bin/gs").value_or(GhostscriptFeatures{});
    EXPECT_EQ(f.setpdfwrite, c.setpdfwrite) << c.run.output;
    EXPECT_EQ(f.permitFileRead, c.permit) << c.run.output;
    EXPECT_EQ(p.runs()[0][0], "/usr/bin/gs");
    EXPECT_EQ(p.runTemps()[0], TempFolder::OfItsOwn) << "its temp folder is its own";
  }
}

// Runs the gs found on the real PATH and is skipped when there is none.
TEST(GhostscriptCommand, ProbeOfTheRealGhostscript) {
  auto gs = findProgram("gs", ::getenv("PATH"));
  if (!gs) GTEST_SKIP() << "no Ghostscript";
  LinuxProcesses p(::getenv("PATH"));
  auto f = askGhostscript(p, *gs).value_or(GhostscriptFeatures{});
  EXPECT_FALSE(f.setpdfwrite) << "Debian's Ghostscript 10 has no .setpdfwrite";
  EXPECT_TRUE(f.permitFileRead);
}

// Whatever a path holds (blanks, tabs, backslashes at the end, quotation
// marks, what looks like switches), Ghostscript gets it as one argument and
// no switch comes from it.
TEST(GhostscriptCommand, EveryPathIsOneArgumentWhateverItHolds) {
  // A path may hold quotation marks that would look like a second -sOutputFile in a joined line.
  // Each path must still stay one element of the vector, and exactly one element starting with
  // -sOutputFile shows that nothing was split out of it. The title given is the path's base name.
  Settings s = Settings::defaults("/usr/bin/gs");
  for (std::string path : {"/tmp/ab dir/in.ps", "/home/alice/in.ps", "/tmp/a b/in.ps", "/t/tab\there.ps",
                           "/t/back\\slash\\", "/t/blank and back\\\\", "/t/Relatório Ärger.prn", "/t/-f x.ps",
                           "/t/it's.ps", "/h/dir\\x.ps\\", "/t/x\" -sOutputFile#evil.pdf \"y.ps", "/t/x\"y.ps"}) {
    std::string out = path + ".pdf";
    auto args = ghostscriptArguments(s, out, path, baseName(path), GhostscriptFeatures{false, true});
    ASSERT_GE(args.size(), 5u) << path;
    EXPECT_EQ(args[args.size() - 5], "-sOutputFile#" + out) << joinArguments(args);
    EXPECT_EQ(args[args.size() - 4], "-f") << joinArguments(args);
    EXPECT_EQ(args[args.size() - 3], path) << joinArguments(args);
    EXPECT_EQ(args[args.size() - 2], "-c") << joinArguments(args);
    EXPECT_TRUE(args.back().starts_with("[ /Title ") && args.back().ends_with(" /DOCINFO pdfmark"))
        << joinArguments(args);
    EXPECT_EQ(std::count_if(args.begin(), args.end(), [](const std::string& a) { return a.starts_with("-sOutputFile"); }),
              1)
        << joinArguments(args);
  }
}
