/*
 * Checks how a converter command line is read and written. parseCommand finds the form (empty,
 * quiet, auto-run, single file or config), the input and output names, and the part shown in the
 * status line, while classify gives the same form on its own. outputNameFor derives a PDF name
 * from an input name. converterCommandLine turns argument vectors into text, and commandLineOf
 * turns a parsed command back into text; the last two tests check that both round trips parse back
 * to the same form and names.
 */
#include <gtest/gtest.h>

#include "converter/CommandLineForms.h"

using namespace tolvane;

// Forms are tried in order. /q /o, in any case, wins even over a trailing /a. Next, a lower-case
// /a outside quotes gives AutoRun, even inside a path such as da/ata.ps. Only the exact word
// config standing alone gives Config, and everything else is File.
TEST(CommandLineForms, TheFirstMatchingFormDecides) {
  struct Case { const char* line; CommandForm form; };
  for (auto c : {Case{"", CommandForm::Empty},
                 Case{"/q /o out.pdf in.ps", CommandForm::Quiet},
                 Case{"/Q /O OUT.PDF /a", CommandForm::Quiet},
                 Case{"\"/home/u/Brief.ps\" /a", CommandForm::AutoRun},
                 Case{"/home/u/da/ata.ps", CommandForm::AutoRun},
                 Case{"\"/home/alice/Brief.ps\"", CommandForm::File},
                 Case{"\"/home/alice/Brief.ps\" /a", CommandForm::AutoRun},
                 Case{"\"/home/u/Brief.ps\" /A", CommandForm::File},
                 Case{"config", CommandForm::Config},
                 Case{"Config", CommandForm::File},
                 Case{"config x", CommandForm::File},
                 Case{"\"/home/u/Brief.ps\"", CommandForm::File}}) {
    EXPECT_EQ(classify(c.line), c.form) << c.line;
    EXPECT_EQ(parseCommand(c.line).form, c.form) << c.line;
  }
}

// Quiet shows what follows /q /o, AutoRun shows what precedes the /a with its blank, File shows
// the whole line, and Empty and Config show nothing.
TEST(CommandLineForms, TheStatusLineShowsThePartOfTheTextThatTheFormNames) {
  struct Case { const char* line; const char* shown; };
  for (auto c : {Case{"", ""}, Case{"config", ""},
                 Case{"/q /o out.pdf in.ps", " out.pdf in.ps"},
                 Case{"/Q /O \"/t/a b.pdf\" /t/in.ps", " \"/t/a b.pdf\" /t/in.ps"},
                 Case{"\"/h/Mein Brief.ps\" /a", "\"/h/Mein Brief.ps\" "},
                 Case{"/h/da/ata.ps", "/h/da"},
                 Case{"\"/h/Brief.ps\" /A", "\"/h/Brief.ps\" /A"},
                 Case{"/h/Mein Brief.ps", "/h/Mein Brief.ps"}})
    EXPECT_EQ(parseCommand(c.line).shown, c.shown) << c.line;
}

// A quoted name runs to its closing quote, or, if unclosed, to a blank before /a or to the end. An
// unquoted name stops at the first blank or at /a, so da/ata.ps gives /home/u/da.
TEST(CommandLineForms, TheInputNameIsAPlainPath) {
  struct Case { const char* line; const char* input; bool quoted; };
  for (auto c : {Case{"\"/home/u/Mein Brief.ps\" /a", "/home/u/Mein Brief.ps", true},
                 Case{"\"/home/u/Brief.ps\" trailing", "/home/u/Brief.ps", true},
                 Case{"/home/u/Brief.ps /a", "/home/u/Brief.ps", false},
                 Case{"/home/u/Mein Brief.ps", "/home/u/Mein", false},
                 Case{"/home/u/da/ata.ps", "/home/u/da", false},
                 Case{"\"/tmp/ae/Brief.ps\" /a", "/tmp/ae/Brief.ps", true},
                 Case{"\"/home/alice/Brief.ps\"", "/home/alice/Brief.ps", true},
                 Case{"\"/home/u/Mein Brief.ps /a", "/home/u/Mein Brief.ps", true},
                 Case{"\"/home/u/unclosed.ps", "/home/u/unclosed.ps", true},
                 Case{"\"\" /a", "", true},
                 Case{"/a", "", false},
                 Case{"config", "config", false}}) {
    auto cmd = parseCommand(c.line);
    EXPECT_EQ(cmd.input, c.input) << c.line;
    EXPECT_EQ(cmd.quoted, c.quoted) << c.line;
    EXPECT_EQ(cmd.output, "") << c.line << ": the job derives it from the input on disk";
  }
}

TEST(CommandLineForms, QuietFormNamesArePlainAndInLowerCase) {
  struct Case { const char* line; const char* output; const char* input; };
  // Both names are lower-cased. The output ends at .pdf followed by a blank, a bar or one
  // non-ASCII character of two or three bytes, and a quoted output may hold blanks and even .pdf.
  // A missing or empty input, an output not ending in .pdf, or an unclosed quoted output leaves
  // both names empty.
  for (auto c : {Case{"/Q /O /tmp/Out.PDF /tmp/In.PS", "/tmp/out.pdf", "/tmp/in.ps"},
                 Case{"/q /o a.pdf|b.ps", "a.pdf", "b.ps"},
                 Case{"/q /o /t/out.pdf /t/ab dir/in.ps", "/t/out.pdf", "/t/ab dir/in.ps"},
                 Case{"/q /o \"/t/AB Dir/out.pdf\" \"/t/ab dir/in.ps\"", "/t/ab dir/out.pdf", "/t/ab dir/in.ps"},
                 Case{"/q /o \"/t/x.pdf dir/out.pdf\" /t/in.ps", "/t/x.pdf dir/out.pdf", "/t/in.ps"},
                 Case{"/q /o \"/home/alice/out.pdf\" \"/home/alice/in.ps\"", "/home/alice/out.pdf",
                      "/home/alice/in.ps"},
                 Case{"/q /o /t/out.pdf \"/t/in.ps", "/t/out.pdf", "/t/in.ps"},
                 Case{"/q /o out.ps in.ps", "", ""},
                 Case{"/q /o out.pdf", "", ""},
                 Case{"/q /o out.pdf ", "", ""},
                 Case{"/q /o \"out.ps\" in.ps", "", ""},
                 Case{"/q /o \"out.pdf", "", ""},
                 Case{"/q /o out.pdf \"\"", "", ""},
                 Case{"/q /o out.pdf\xC3\xA4in.ps", "out.pdf", "in.ps"},  // one separator character, two bytes
                 Case{"/q /o out.pdf\xE2\x82\xAC\"in.ps\"", "out.pdf", "in.ps"},
                 Case{"/q /o out.pdf\xC3\xA4", "", ""}}) {
    auto cmd = parseCommand(c.line);
    EXPECT_EQ(cmd.form, CommandForm::Quiet) << c.line;
    EXPECT_EQ(cmd.output, c.output) << c.line;
    EXPECT_EQ(cmd.input, c.input) << c.line;
    EXPECT_FALSE(cmd.quoted) << c.line;
  }
}

TEST(CommandLineForms, OutputNameComesFromTheFileNamesOwnExtension) {
  struct Case { const char* input; const char* output; };
  // Only a final .ps or .prn, in any case, is replaced. Any other name, .pdf and dot files
  // included, gets .pdf added, and dots in folder names are ignored. The base keeps its case:
  // BRIEF.PS gives BRIEF.pdf.
  for (auto c : {Case{"/home/u/Brief.ps", "/home/u/Brief.pdf"},
                 Case{"/home/u/Brief.prn", "/home/u/Brief.pdf"},
                 Case{"/home/u/my.projects/Brief.ps", "/home/u/my.projects/Brief.pdf"},
                 Case{"/home/u/BRIEF.PS", "/home/u/BRIEF.pdf"},
                 Case{"/home/u/Brief.PRN", "/home/u/Brief.pdf"},
                 Case{"/home/u/Bericht Version 1.ps", "/home/u/Bericht Version 1.pdf"},
                 Case{"/home/u/noext", "/home/u/noext.pdf"},
                 Case{"/home/u/a.pdf", "/home/u/a.pdf.pdf"},
                 Case{"/home/u/.hidden", "/home/u/.hidden.pdf"},
                 Case{"/home/u.d/noext", "/home/u.d/noext.pdf"}})
    EXPECT_EQ(outputNameFor(c.input), c.output) << c.input;
}

// The converter rebuilds its text from its arguments; parsing it gives each
// path back as it was, whatever blanks or "/a" it holds.
TEST(CommandLineForms, TheConvertersOwnArgumentsComeBackAsPlainPaths) {
  using V = std::vector<std::string>;
  struct Case { V args; const char* text; CommandForm form; const char* input; const char* output; };
  for (const auto& c : {
           Case{{"/home/alice/Brief.ps", "/a"}, "\"/home/alice/Brief.ps\" /a", CommandForm::AutoRun,
                "/home/alice/Brief.ps", ""},
           Case{{"/home/alice/Brief.ps"}, "\"/home/alice/Brief.ps\"", CommandForm::File, "/home/alice/Brief.ps", ""},
           Case{{"/home/u/Mein Brief.ps", "/a"}, "\"/home/u/Mein Brief.ps\" /a", CommandForm::AutoRun,
                "/home/u/Mein Brief.ps", ""},
           Case{{"/home/u/Brief.ps", "/A"}, "/home/u/Brief.ps /A", CommandForm::File, "/home/u/Brief.ps", ""},
           Case{{"config"}, "config", CommandForm::Config, "config", ""},
           Case{{"/q", "/o", "/tmp/ab dir/out.pdf", "/tmp/ab dir/in.ps"},
                "/q /o \"/tmp/ab dir/out.pdf\" \"/tmp/ab dir/in.ps\"", CommandForm::Quiet, "/tmp/ab dir/in.ps",
                "/tmp/ab dir/out.pdf"},
           Case{{"/q", "/o", "/tmp/a/out.pdf", "/tmp/a b/in.ps"}, "/q /o \"/tmp/a/out.pdf\" \"/tmp/a b/in.ps\"",
                CommandForm::Quiet, "/tmp/a b/in.ps", "/tmp/a/out.pdf"},
           Case{{"/q", "/o", "/tmp/out.pdf", "/tmp/in.ps"}, "/q /o /tmp/out.pdf /tmp/in.ps", CommandForm::Quiet,
                "/tmp/in.ps", "/tmp/out.pdf"},
           // A quoted name has no escapes: a backslash at its end stays one.
           Case{{"/home/u/Mein Ordner\\"}, "\"/home/u/Mein Ordner\\\"", CommandForm::File, "/home/u/Mein Ordner\\", ""},
           Case{{"/home/u/x y\\\\", "/a"}, "\"/home/u/x y\\\\\" /a", CommandForm::AutoRun, "/home/u/x y\\\\", ""},
           // A quotation mark inside a name without a blank stands as it is.
           Case{{"/home/u/it\"s.ps"}, "/home/u/it\"s.ps", CommandForm::File, "/home/u/it\"s.ps", ""},
           Case{{"/home/u/it\"s.ps", "/a"}, "/home/u/it\"s.ps /a", CommandForm::AutoRun, "/home/u/it\"s.ps", ""},
           Case{{""}, "\"\"", CommandForm::File, "", ""}}) {
    // A name is quoted when it is empty, holds a blank or holds a lower-case /a; /tmp/a/out.pdf is
    // quoted although it has no blank. The flags stay bare, and neither /A nor a lone quotation
    // mark causes quoting.
    std::string text = converterCommandLine(c.args);
    EXPECT_EQ(text, c.text);
    // Parsing the text must give each path back unchanged, trailing backslashes and inner
    // quotation marks included.
    auto cmd = parseCommand(text);
    EXPECT_EQ(cmd.form, c.form) << text;
    EXPECT_EQ(cmd.input, c.input) << text;
    EXPECT_EQ(cmd.output, c.output) << text;
  }
}

// The text rebuilt from a parsed command parses to the same form and names,
// also where the name alone would read as another form or leave a quotation
// mark open over a "/a".
TEST(CommandLineForms, ARebuiltCommandParsesToTheSameFormAndNames) {
  struct Case { const char* line; const char* rebuilt; };
  for (auto c : {Case{"", ""},
                 Case{"config", "config"},
                 Case{"config x", "config "},
                 Case{" x", " "},
                 Case{"\"/h/Mein Brief.ps\" trailing", "\"/h/Mein Brief.ps\""},
                 Case{"/h/Mein Brief.ps", "/h/Mein"},
                 Case{"\"/h/unclosed.ps  ", "\"/h/unclosed.ps\""},
                 Case{"\"/h/Brief.ps\" /a", "\"/h/Brief.ps\" /a"},
                 Case{"/h/Brief.ps x /a", "/h/Brief.ps /a"},
                 Case{"/a", " /a"},
                 Case{"a\"/a b\"", "a\"/a \""},
                 Case{"a\"/a b\" /a", "a\"/a \" /a"},
                 Case{"/Q /O /t/Out.PDF /t/In.PS", "/q /o /t/out.pdf /t/in.ps"},
                 Case{"/q /o a.pdf|b c.ps", "/q /o a.pdf b c.ps"},
                 Case{"/q /o \"/t/x.pdf dir/out.pdf\" /t/in.ps", "/q /o \"/t/x.pdf dir/out.pdf\" /t/in.ps"},
                 Case{"/q /o \"/t/a b.pdf\" \"/t/in.ps\"", "/q /o /t/a b.pdf /t/in.ps"},
                 Case{"/q /o out.ps in.ps", "/q /o "}}) {
    // commandLineOf writes only what parsing kept. Trailing words are dropped, unclosed quotes are
    // closed, and quiet names come back lower-case, quoted only where a bare name would be cut, as
    // with x.pdf dir.
    ConverterCommand parsed = parseCommand(c.line);
    std::string rebuilt = commandLineOf(parsed);
    EXPECT_EQ(rebuilt, c.rebuilt) << c.line;
    // The rebuilt text must parse to exactly what the first parse gave: form, names and quoting
    // alike. For a"/a b", the rebuild a"/a " still parses back to the same form.
    ConverterCommand again = parseCommand(rebuilt);
    EXPECT_EQ(again.form, parsed.form) << c.line;
    EXPECT_EQ(again.input, parsed.input) << c.line;
    EXPECT_EQ(again.output, parsed.output) << c.line;
    EXPECT_EQ(again.quoted, parsed.quoted) << c.line;
  }
}
