/*
 * Tests how the converter reads its command line. classify picks the form. inputNameOf and
 * quietNamesOf take out the file names, and outputNameFor derives the PDF's name from the input's.
 * converterCommandLine joins the program's arguments back into one line, and classify and
 * inputNameOf must read that line as the arguments meant. Names keep their quotation marks until
 * unquoted removes them.
 */
#include <gtest/gtest.h>

#include "converter/JobNames.h"

using namespace tolvane;

// "/q /o" in any case makes the quiet form, and an empty line is Empty. Only a lone lower-case
// "config" is Config. A line ending in lower-case "/a" is AutoRun, while "/A" leaves it a File,
// and "/a" inside a quoted path doesn't count.
TEST(JobNames, TheFirstMatchingFormDecides) {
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
                 Case{"\"/home/u/Brief.ps\"", CommandForm::File}})
    EXPECT_EQ(classify(c.line), c.form) << c.line;
}

// A quoted name keeps its marks, and a missing closing mark is added. It runs to the closing mark,
// or, when there is none, to just before " /a". An unquoted name ends at the first blank or just
// before "/a", so "/home/u/da/ata.ps" gives "/home/u/da" and a lone "/a" gives "".
TEST(JobNames, InputNameKeepsItsQuotationMarks) {
  struct Case { const char* line; const char* name; };
  for (auto c : {Case{"\"/home/u/Mein Brief.ps\" /a", "\"/home/u/Mein Brief.ps\""},
                 Case{"\"/home/u/Brief.ps\" trailing", "\"/home/u/Brief.ps\""},
                 Case{"/home/u/Brief.ps /a", "/home/u/Brief.ps"},
                 Case{"/home/u/Mein Brief.ps", "/home/u/Mein"},
                 Case{"/home/u/da/ata.ps", "/home/u/da"},
                 Case{"\"/tmp/ae/Brief.ps\" /a", "\"/tmp/ae/Brief.ps\""},
                 Case{"\"/home/u/Mein Brief.ps /a", "\"/home/u/Mein Brief.ps\""},
                 Case{"\"/home/u/unclosed.ps", "\"/home/u/unclosed.ps\""},
                 Case{"/a", ""}})
    EXPECT_EQ(inputNameOf(c.line), c.name) << c.line;
}

// Both quiet names are lower-cased in full, folders included, and "|" separates them as a blank
// does. An output not ending in ".pdf", or a missing input, gives no names.
TEST(JobNames, QuietFormNamesInLowerCase) {
  auto n = quietNamesOf("/Q /O /tmp/Out.PDF /tmp/In.PS");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->output, "/tmp/out.pdf");
  EXPECT_EQ(n->input, "/tmp/in.ps");
  auto sep = quietNamesOf("/q /o a.pdf|b.ps");
  ASSERT_TRUE(sep);
  EXPECT_EQ(sep->input, "b.ps");
  EXPECT_FALSE(quietNamesOf("/q /o out.ps in.ps"));
  EXPECT_FALSE(quietNamesOf("/q /o out.pdf"));
}

// The extension is searched for only in the file name, never in a folder such as "my.projects".
// ".ps" and ".prn", in any case, become ".pdf", and quotation marks stay. A name without an
// extension, or "a.pdf", gets ".pdf" appended.
TEST(JobNames, OutputNameComesFromTheFileNamesOwnExtension) {
  struct Case { const char* input; const char* output; };
  for (auto c : {Case{"\"/home/u/Brief.ps\"", "\"/home/u/Brief.pdf\""},
                 Case{"/home/u/Brief.prn", "/home/u/Brief.pdf"},
                 Case{"/home/u/my.projects/Brief.ps", "/home/u/my.projects/Brief.pdf"},
                 Case{"/home/u/BRIEF.PS", "/home/u/BRIEF.pdf"},
                 Case{"/home/u/Brief.PRN", "/home/u/Brief.pdf"},
                 Case{"/home/u/Bericht Version 1.ps", "/home/u/Bericht Version 1.pdf"},
                 Case{"/home/u/noext", "/home/u/noext.pdf"},
                 Case{"/home/u/a.pdf", "/home/u/a.pdf.pdf"},
                 Case{"/home/u.d/noext", "/home/u.d/noext.pdf"}})
    EXPECT_EQ(outputNameFor(c.input), c.output) << c.input;
  // unquoted removes one surrounding pair of marks and leaves an unquoted name as it is.
  EXPECT_EQ(unquoted("\"/x y\""), "/x y");
  EXPECT_EQ(unquoted("/x"), "/x");
}

// A path that holds a blank or "/a" is quoted; "/home/u/Brief.ps" with "/A" stays bare. Either
// way, classify and inputNameOf give back the form and the name the arguments meant.
TEST(JobNames, TheConvertersOwnCommandLineQuotesPathsThatHoldTheSwitch) {
  using V = std::vector<std::string>;
  struct Case { V args; const char* text; CommandForm form; const char* name; };
  for (const auto& c : {Case{{"/home/alice/Brief.ps", "/a"}, "\"/home/alice/Brief.ps\" /a", CommandForm::AutoRun,
                              "\"/home/alice/Brief.ps\""},
                         Case{{"/home/alice/Brief.ps"}, "\"/home/alice/Brief.ps\"", CommandForm::File,
                              "\"/home/alice/Brief.ps\""},
                         Case{{"/home/u/Mein Brief.ps", "/a"}, "\"/home/u/Mein Brief.ps\" /a", CommandForm::AutoRun,
                              "\"/home/u/Mein Brief.ps\""},
                         Case{{"/home/u/Brief.ps", "/A"}, "/home/u/Brief.ps /A", CommandForm::File, "/home/u/Brief.ps"},
                         Case{{"config"}, "config", CommandForm::Config, "config"}}) {
    std::string text = converterCommandLine(c.args);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(classify(text), c.form) << text;
    EXPECT_EQ(inputNameOf(text), c.name) << text;
  }
}
