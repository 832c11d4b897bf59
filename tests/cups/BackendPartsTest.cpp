// The backend's pure parts: its command line, the job options, the titles
// CUPS writes and the title line rewritten in a job (a PDF left as it is),
// the job's title as its note, the page options a PDF job goes without, its
// exit statuses.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "cups/BackendArguments.h"
#include "cups/BackendLog.h"
#include "cups/BackendStatus.h"
#include "cups/CupsOptions.h"
#include "common/SpoolProtocol.h"
#include "cups/CupsTitle.h"
#include "cups/PageOptions.h"
#include "cups/TitleFilter.h"
#include "platform/fake/CapturedDiagnostics.h"

using namespace tolvane;

namespace {

// With no arguments the result asks for the device listing; the exact text of kDeviceLine is
// pinned here, so any change to the advertised device shows up as a failure.
TEST(BackendArguments, NoArgumentsListsTheDevice) {
  auto a = parseBackendArguments({});
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->listDevices);
  EXPECT_EQ(kDeviceLine, "direct tolvane:/ \"Tolvane\" \"Tolvane PDF\"");
}

TEST(BackendArguments, JobFromStandardInputOrFile) {
  // Five arguments follow the CUPS backend order of job id, user, title, copies and options; with
  // no sixth argument, file stays empty, which means the job is read from standard input.
  auto in = parseBackendArguments({"12", "anna", "t", "1", "a=b"});
  ASSERT_TRUE(in);
  EXPECT_FALSE(in->listDevices);
  EXPECT_EQ(in->job.jobId, "12");
  EXPECT_EQ(in->job.user, "anna");
  EXPECT_EQ(in->job.options, "a=b");
  EXPECT_EQ(in->job.file, "");
  // A sixth argument names the spool file, and an empty options argument is still accepted.
  auto file = parseBackendArguments({"12", "anna", "t", "1", "", "/var/spool/cups/d00012-001"});
  ASSERT_TRUE(file);
  EXPECT_EQ(file->job.file, "/var/spool/cups/d00012-001");
}

// Counts of 1, 4 and 7 arguments are refused, and so is an empty user name, even with the five
// arguments that would otherwise pass.
TEST(BackendArguments, OtherCountsAndNoUserAreRefused) {
  EXPECT_FALSE(parseBackendArguments({"1"}));
  EXPECT_FALSE(parseBackendArguments({"1", "anna", "t", "1"}));
  EXPECT_FALSE(parseBackendArguments({"1", "anna", "t", "1", "", "f", "extra"}));
  EXPECT_FALSE(parseBackendArguments({"1", "", "t", "1", ""}));
}

TEST(CupsOptions, NamesValuesQuotesAndEscapes) {
  // Entries are split on blanks, but single or double quotes and backslash escapes keep blanks and
  // quote characters inside one value. A braced value is kept whole, inner equals signs included.
  // A bare name and "d=" both map to an empty value, giving 8 keys in all.
  auto o = parseCupsOptions(
      "job-uuid=urn:uuid:1 document-name-supplied='Grüße (Q3).pdf' b=\"x\\\"y\" c=a\\ b flag "
      "col={media-size={x-dimension=21000}} d= job-originating-host-name=localhost");
  EXPECT_EQ(o["job-uuid"], "urn:uuid:1");
  EXPECT_EQ(o["document-name-supplied"], "Grüße (Q3).pdf");
  EXPECT_EQ(o["b"], "x\"y");
  EXPECT_EQ(o["c"], "a b");
  EXPECT_TRUE(o.count("flag"));
  EXPECT_EQ(o["flag"], "");
  EXPECT_EQ(o["col"], "{media-size={x-dimension=21000}}");
  EXPECT_EQ(o["d"], "");
  EXPECT_EQ(o["job-originating-host-name"], "localhost");
  EXPECT_EQ(o.size(), 8u);
}

TEST(CupsOptions, EmptyAndBlankTextHoldNothing) {
  EXPECT_TRUE(parseCupsOptions("").empty());
  EXPECT_TRUE(parseCupsOptions("   \t ").empty());
  // For a repeated name the later value wins.
  EXPECT_EQ(parseCupsOptions("a=1 a=2")["a"], "2");
}

// The titles that CUPS's filters and the applications write.
TEST(CupsTitle, DecodesWhatArrives) {
  struct Case {
    std::string value, title;
  } cases[] = {
      {" (file.txt)", "file.txt"},
      {" (Gr\\303\\274\\303\\237e \\342\\200\\246 (Entwurf) Q3)", "Grüße … (Entwurf) Q3"},
      {" (Budget (draft \\\\ 50%)", "Budget (draft \\ 50%"},
      {" ((stdin))", "(stdin)"},
      {" (Untitled)", "Untitled"},
      {" Mein Brief (bare)", "Mein Brief (bare)"},
      {" (a\\)b)", "a)b"},
      {" (ends with \\))", "ends with )"},
      {" (open \\(", "open ("},
      {" (line\\nbreak\\ttab)", "line break tab"},
      {" (\\101\\102C)", "ABC"},
      // Bytes that are no UTF-8 are Windows-1252, as the print command's
      // route reads them: written bare or as octal escapes.
      {" (bad \\377 byte)", "bad \u00ff byte"},
      {" Gr\xfc\xdf" "e aus K\xf6ln", "Gr\u00fc\u00dfe aus K\u00f6ln"},
      {" (Gr\\374\\337e aus K\\366ln)", "Gr\u00fc\u00dfe aus K\u00f6ln"},
      {" (\x80 50 \x84" "Angebot\x93)", "\u20ac 50 \u201eAngebot\u201c"},
      {" (a\x81" "b)", "a b"},
      {" (a\u0085b)", "a b"},
      {" (Gr\u00fc\xdf)", "Gr\u00c3\u00bc\u00df"},
      {" ()", ""},
      {"", ""},
      {" (  spaced  )", "spaced"},
  };
  // The raw value is streamed into the failure message so a failing case names itself.
  for (const auto& c : cases) EXPECT_EQ(decodeTitle(c.value), c.title) << c.value;
}

// The placeholders "(stdin)", "Untitled" and an empty title give way to document-name-supplied
// when it is present, and otherwise stay. A supplied name is cleaned like a title, so its newline
// becomes a blank.
TEST(CupsTitle, PlaceholdersTakeTheSuppliedName) {
  std::map<std::string, std::string> named{{"document-name-supplied", "Bericht 2024.odt"}};
  std::map<std::string, std::string> none;
  EXPECT_EQ(chooseTitle(" ((stdin))", named), "Bericht 2024.odt");
  EXPECT_EQ(chooseTitle(" (Untitled)", named), "Bericht 2024.odt");
  EXPECT_EQ(chooseTitle(" ()", named), "Bericht 2024.odt");
  EXPECT_EQ(chooseTitle(" ((stdin))", none), "(stdin)");
  EXPECT_EQ(chooseTitle(" (Untitled)", none), "Untitled");
  EXPECT_EQ(chooseTitle(" (Brief)", named), "Brief") << "a real title wins";
  EXPECT_EQ(chooseTitle(" ((stdin))", {{"document-name-supplied", "(stdin)"}}), "(stdin)");
  EXPECT_EQ(chooseTitle(" (Untitled)", {{"document-name-supplied", "a\nb"}}), "a b");
}

TEST(CupsTitle, RewritesOnlyTheTitleLineAndKeepsItsEnding) {
  // Only a line that begins with %%Title: is rewritten, to bare decoded text after one blank. Its
  // CRLF or LF ending is kept, and a missing blank after the colon is still recognised.
  EXPECT_EQ(rewriteTitleLine("%%Title: (Gr\\303\\274n)\r\n", {}), "%%Title: Grün\r\n");
  EXPECT_EQ(rewriteTitleLine("%%Title: (x)\n", {}), "%%Title: x\n");
  EXPECT_EQ(rewriteTitleLine("%%Creator: (x)\n", {}), "%%Creator: (x)\n");
  EXPECT_EQ(rewriteTitleLine("%%Title:((stdin))\n", {{"document-name-supplied", "n"}}), "%%Title: n\n");
}

// The title argument is the job's name as submitted: nothing in it is
// PostScript string syntax.
TEST(CupsTitle, TheJobTitleIsTakenAsItIs) {
  std::map<std::string, std::string> named{{"document-name-supplied", "Bericht 2024.odt"}};
  struct Case {
    std::string title;
    std::map<std::string, std::string> options;
    std::string chosen;
  };
  // Unlike a title line, parentheses and backslashes here are literal, though whitespace is still
  // collapsed and trimmed and Windows-1252 fallback applies. A leading "smbprn." prefix is removed
  // only in lowercase, at the very start, with a non-empty run of digits. What remains is trimmed,
  // so a bare prefix with a supplied name falls through to that name.
  const std::vector<Case> cases = {
      {"(Entwurf) Q3", named, "(Entwurf) Q3"},
      {"Budget (draft \\ 50%", {}, "Budget (draft \\ 50%"},
      {" Gr\u00fc\u00dfe\tQ3\n", {}, "Gr\u00fc\u00dfe Q3"},
      {"bad \xff byte", {}, "bad \u00ff byte"},
      {"Gr\xfc\xdf" "e aus K\xf6ln.ps", {}, "Gr\u00fc\u00dfe aus K\u00f6ln.ps"},
      {"(stdin)", named, "Bericht 2024.odt"},
      {"Untitled", named, "Bericht 2024.odt"},
      {"", named, "Bericht 2024.odt"},
      {"(stdin)", {}, "(stdin)"},
      // Samba's job names: its spool number, a blank, the document's name.
      {"smbprn.00000012 Microsoft Word - Brief.docx", {}, "Microsoft Word - Brief.docx"},
      {"smbprn.00000012   Brief ", {}, "Brief"},
      {"smbprn.00000012", named, "Bericht 2024.odt"},
      {"smbprn.00000012 ", {}, ""},
      {"smbprn.12x Brief", {}, "smbprn.12x Brief"},
      {"smbprn. Brief", {}, "smbprn. Brief"},
      {"SMBPRN.00000012 Brief", {}, "SMBPRN.00000012 Brief"},
      {"Notiz smbprn.00000012 Brief", {}, "Notiz smbprn.00000012 Brief"},
      {"(stdin)", {{"document-name-supplied", "smbprn.00000007 Rechnung.pdf"}}, "Rechnung.pdf"},
  };
  for (const Case& c : cases) EXPECT_EQ(chooseJobTitle(c.title, c.options), c.chosen) << c.title;
  // A decoded title line loses the same prefix.
  EXPECT_EQ(chooseTitle(" (smbprn.00000003 Angebot)", {}), "Angebot") << "a title line CUPS wrote from it";
}

TEST(CupsTitle, TheNoteIsCutOnACharacterBoundary) {
  // titleNote keeps at most kJobTitleTagLimit bytes and never splits a UTF-8 sequence.
  const std::string fits(kJobTitleTagLimit, 'x');
  EXPECT_EQ(titleNote(fits), fits);
  EXPECT_EQ(titleNote(fits + "y"), fits);
  // Two-, three- and four-byte characters across the limit.
  for (const std::string character : {"\u00e4", "\u20ac", "\U0001F600"}) {
    // Here the limit falls inside the character, so it is dropped along with what follows.
    const std::string before(kJobTitleTagLimit - 1, 'x');
    EXPECT_EQ(titleNote(before + character + "z"), before) << character.size() << " bytes";
    std::string many;
    while (many.size() <= kJobTitleTagLimit) many += character;
    std::string note = titleNote(many);
    EXPECT_EQ(note.size(), kJobTitleTagLimit / character.size() * character.size()) << character.size() << " bytes";
    EXPECT_EQ(many.compare(0, note.size(), note), 0);
  }
  EXPECT_EQ(titleNote(""), "");
}

// TitleFilter wraps the source's stream buffer, and reading it to the end through an istream
// yields the filtered job.
std::string filtered(const std::string& job, std::map<std::string, std::string> options = {}) {
  std::istringstream in(job);
  TitleFilter filter(*in.rdbuf(), std::move(options));
  std::istream out(&filter);
  std::ostringstream all;
  all << out.rdbuf();
  return all.str();
}

TEST(TitleFilter, RewritesTheHeaderTitleAndPassesTheRest) {
  // Only the first %%Title before %%EndComments is rewritten. The one after it and the long body
  // pass through unchanged.
  std::string body(200000, 'x');
  std::string job = "%!PS-Adobe-3.0\n%%Creator: a\n%%Title: (Gr\\303\\274\\303\\237e)\n%%EndComments\n%%Title: (x)\n" +
                    body + "\n%%EOF\n";
  std::string expected =
      "%!PS-Adobe-3.0\n%%Creator: a\n%%Title: Grüße\n%%EndComments\n%%Title: (x)\n" + body + "\n%%EOF\n";
  EXPECT_EQ(filtered(job), expected);
}

TEST(TitleFilter, LeavesJobsWithoutHeaderTitleAlone) {
  // sizeof counts the terminator, so 1 is taken off to keep the inner NUL but not the final one.
  static const char binary[] = "\x1b%-12345X binary\0\x01";  // a NUL inside, so its length is given
  // The job is left alone when its title follows a non-comment line, or when its title line lacks
  // a newline. Jobs that are empty or header-only are left alone too.
  for (std::string job : {std::string("%!PS\nshowpage\n%%Title: (late)\n"), std::string(""),
                          std::string("%!PS-Adobe-3.0"), std::string(binary, sizeof binary - 1),
                          std::string("%!PS-Adobe-3.0\n%%Title: (no newline)")})
    EXPECT_EQ(filtered(job), job);
}

// A PDF job goes to the user as the application sent it, even where a line
// of it looks like a title line.
TEST(TitleFilter, PassesAPdfByteForByte) {
  // Any job starting with "%PDF-" passes unchanged, even with a title line, CR line endings, NUL
  // bytes or a supplied name that would replace a placeholder.
  std::string body(200000, '\0');
  for (std::string job : {std::string("%PDF-1.7\n%%Title: ((stdin))\n%%EndComments\n") + body + "%%EOF\n",
                          std::string("%PDF-1.4\r%%Title: (x)\r%\xe2\xe3\xcf\xd3\r"), std::string("%PDF-")})
    EXPECT_EQ(filtered(job, {{"document-name-supplied", "a.pdf"}}), job) << job.substr(0, 20);
}

// Inside the stream the "(stdin)" placeholder takes the supplied name, as chooseTitle does.
TEST(TitleFilter, UsesTheSuppliedNameForAPipe) {
  EXPECT_EQ(filtered("%!PS-Adobe-3.0\n%%Title: ((stdin))\n%%EndComments\n", {{"document-name-supplied", "a.txt"}}),
            "%!PS-Adobe-3.0\n%%Title: a.txt\n%%EndComments\n");
}

// A failed write and a timeout both give 5. Only kBackendCutShort is remapped, to 5, while the
// other statuses pass through as their own values. mayPrint refuses 0 through 999, accepts 1000
// and 60000, and refuses 65534.
TEST(BackendStatus, OutcomesAndAccounts) {
  EXPECT_EQ(statusOf(Delivery::Delivered), 0);
  EXPECT_EQ(statusOf(Delivery::WriteFailed), 5);
  EXPECT_EQ(statusOf(Delivery::TimedOut), 5) << "the backend holds no job on its user's behalf";
  EXPECT_EQ(cupsExitStatus(kBackendCutShort), 5) << "a job cut short is cancelled";
  for (BackendStatus s : {kBackendOk, kBackendStop, kBackendCancel}) EXPECT_EQ(cupsExitStatus(s), s);
  EXPECT_FALSE(mayPrint(0));
  EXPECT_FALSE(mayPrint(7));
  EXPECT_FALSE(mayPrint(999));
  EXPECT_TRUE(mayPrint(1000));
  EXPECT_TRUE(mayPrint(60000));
  EXPECT_FALSE(mayPrint(65534)) << "nobody";
}

// Every user of the queue sees these lines: one per exit status, each a
// state CUPS shows (INFO: or ERROR:), and nothing of the user in them.
TEST(BackendLog, OneShownLinePerStatus) {
  // A set proves the four statuses give four different lines.
  std::set<std::string> lines;
  for (BackendStatus s : {kBackendOk, kBackendStop, kBackendCancel, kBackendCutShort}) {
    std::string line = shownLine(s);
    EXPECT_TRUE(line.rfind("INFO: ", 0) == 0 || line.rfind("ERROR: ", 0) == 0) << line;
    lines.insert(line);
  }
  EXPECT_EQ(lines.size(), 4u);
  EXPECT_EQ(shownLine(kBackendOk).rfind("INFO: ", 0), 0u);
}

// A PDF job comes to the backend whole: the page options that CUPS's
// filters apply to PostScript stay undone, and the line users see says which.
TEST(PageOptions, APdfJobNamesThePageOptionsItGoesWithout) {
  using Options = std::map<std::string, std::string>;
  struct Case {
    bool pdf;
    std::string copies;
    Options options;
    std::vector<std::string> unapplied;
  };
  // number-up=1 changes nothing, and finishings and job-uuid are not page options, so none of them
  // is reported. Reported names come in the order page-ranges, number-up, copies. Copies of "1" or
  // a non-number, and an empty page-ranges, are not reported, and a non-PDF job reports nothing.
  const Options plain{{"number-up", "1"}, {"finishings", "3"}};
  const Options all{{"number-up", "4"}, {"page-ranges", "2-3,5"}, {"job-uuid", "x"}};
  const std::vector<Case> cases = {
      {true, "1", plain, {}},
      {true, "1", {}, {}},
      {true, "1", {{"page-ranges", "2"}}, {"page-ranges"}},
      {true, "1", {{"number-up", "2"}}, {"number-up"}},
      {true, "2", plain, {"copies"}},
      {true, "3", all, {"page-ranges", "number-up", "copies"}},
      {true, "x", {{"page-ranges", ""}}, {}},
      {false, "3", all, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(unappliedPageOptions(c.pdf, c.copies, c.options), c.unapplied)
        << c.pdf << " " << c.copies << " " << ::testing::PrintToString(c.options);
  // Only the exact type application/pdf counts as sending a PDF.
  EXPECT_TRUE(sendsPdf("application/pdf"));
  for (const char* type : {"application/postscript", "application/vnd.cups-pdf", ""}) EXPECT_FALSE(sendsPdf(type));

  const std::string went = "INFO: The job went to Tolvane; its PDF appears while its user is logged in";
  // Names are joined as "a and b" or "a, b and c", and a single name takes "is".
  EXPECT_EQ(shownLine(kBackendOk, {}), went);
  EXPECT_EQ(shownLine(kBackendOk, {"page-ranges", "number-up"}),
            went + "; page-ranges and number-up are not applied to a PDF job");
  EXPECT_EQ(shownLine(kBackendOk, {"page-ranges", "number-up", "copies"}),
            went + "; page-ranges, number-up and copies are not applied to a PDF job");
  EXPECT_EQ(shownLine(kBackendOk, {"copies"}), went + "; copies is not applied to a PDF job");
  // Statuses other than kBackendOk ignore the list.
  for (BackendStatus failed : {kBackendStop, kBackendCancel, kBackendCutShort})
    EXPECT_EQ(shownLine(failed, {"copies"}), shownLine(failed)) << "a job that was not delivered says nothing of it";
}

// What the work as the job's user says goes to CUPS's log only.
TEST(BackendLog, EveryLineOfTheUsersWorkGoesToTheLog) {
  // LogOnly prefixes "DEBUG: " to every line, INFO: and ERROR: lines included, so the user's work
  // never sets a state CUPS shows.
  CapturedDiagnostics captured;
  LogOnly log(captured);
  log.say("ERROR: The user's Tolvane assistant is not taking jobs");
  log.say("INFO: The job went to the user's Tolvane printer");
  log.say("DEBUG: /home/u/x: busy");
  log.say("registry store can't be read");
  EXPECT_EQ(captured.said(), (std::vector<std::string>{"DEBUG: ERROR: The user's Tolvane assistant is not taking jobs",
                                                       "DEBUG: INFO: The job went to the user's Tolvane printer",
                                                       "DEBUG: /home/u/x: busy",
                                                       "DEBUG: registry store can't be read"}));
}

}  // namespace

// Every line the backend hands CUPS is one line of its own making: text
// from outside escaped where it stands, and a line without one of the
// backend's words is a DEBUG: line. The user's work says its lines through
// LogOnly, and they go the same way.
TEST(BackendLog, EachLineToCupsIsOneLineOfTheBackendsMaking) {
  // Passed raw, the line breaks would start extra lines that CUPS reads as PPD: and STATE:
  // messages. cupsLine writes them as backslash escapes instead.
  const std::string planted = "/nonexistent\nPPD: DefaultPageSize=Letter\nSTATE: +x-report\r\n/x";
  const std::string escaped = "/nonexistent\\nPPD: DefaultPageSize=Letter\\nSTATE: +x-report\\r\\n/x";
  struct Case {
    std::string said, handed;
  } cases[] = {
      {"DEBUG: no spool folder: open folder " + planted, "DEBUG: no spool folder: open folder " + escaped},
      {"INFO: The job went to Tolvane", "INFO: The job went to Tolvane"},
      {"ERROR: " + planted, "ERROR: " + escaped},
      {planted, "DEBUG: " + escaped},
      {"PPD: DefaultPageSize=Letter", "DEBUG: PPD: DefaultPageSize=Letter"},
      {"STATE: +x-report", "DEBUG: STATE: +x-report"},
      {"DEBUG:no blank", "DEBUG: DEBUG:no blank"},
      {"DEBUG: K\xf6ln \u0085", "DEBUG: K\\xF6ln \\u0085"},
      {"", "DEBUG: "},
  };
  for (const Case& c : cases) EXPECT_EQ(cupsLine(c.said), c.handed) << c.said;

  // CupsLog escapes each line it hands on, LogOnly stacked on it still demotes its line, and
  // report also adds "DEBUG: " before an ATTR: line.
  CapturedDiagnostics standardError;
  CupsLog cups(standardError);
  LogOnly child(cups);
  child.say("converter: " + planted);
  cups.say("INFO: " + planted);
  cups.report("ATTR: marker-message=x");
  EXPECT_EQ(standardError.said(), (std::vector<std::string>{"DEBUG: converter: " + escaped, "INFO: " + escaped,
                                                            "DEBUG: ATTR: marker-message=x"}));
}
