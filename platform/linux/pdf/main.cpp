// tolvane-pdf, the PDF reader: reads a document's title and facts, writes a
// copy with changes, and checks that a file is a whole PDF, through libqpdf
// (support/PdfWork.h). The assistant, the converter and the CUPS backend
// never read a PDF from outside in their own process: they start this
// program beside them under a memory and a time limit (LinuxPdfDocuments),
// so that a document that would take gigabytes or minutes ends the reader,
// not them. How it is asked and how it answers: support/PdfReaderProtocol.h.
// It links libqpdf and base alone, no Qt, so that each start costs little.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "platform/linux/support/PdfReaderProtocol.h"
#include "platform/linux/support/PdfWork.h"

using namespace tolvane;
using namespace tolvane::pdfreader;

namespace {

int failed(const Failure& why) {
  std::cerr << failureLine(why) << std::flush;
  return 1;
}

// What the reader was given to say, and whether all of it went out.
int told(const std::string& text) {
  std::cout << text << std::flush;
  return std::cout ? 0 : failed(failure("write", "the standard output", 0, "it did not take the answer"));
}

int done(const Status& status) { return status ? 0 : failed(status.failure()); }

// What the reader says when its memory runs out, made while there is some.
std::string outOfMemoryLine;

// The first allocation that fails ends the reader, before libqpdf sees the
// failure: it would take it for damage (a stream it can't unpack counts as
// missing) and answer as if the document held less than it does.
void outOfMemory() {
  ssize_t n = ::write(2, outOfMemoryLine.data(), outOfMemoryLine.size());
  (void)n;  // nothing more can be done
  ::_exit(1);
}

// The title to set: the input, at most kMostTitleBytes of it.
std::string titleOfInput() {
  std::string title;
  std::istreambuf_iterator<char> in(std::cin), end;
  for (; in != end && title.size() < kMostTitleBytes; ++in) title += *in;
  return title;
}

int rewrite(const std::vector<std::string>& args) {
  PdfChanges changes;
  for (std::size_t i = 3; i < args.size(); ++i) {
    if (args[i] == kTextMaps) changes.addTextMaps = true;
    else if (args[i] == kSetTitle) changes.title = titleOfInput();
    else return kUsage;
  }
  return done(rewritePdf(args[1], args[2], changes));
}

}  // namespace

int main(int argc, char** argv) {
  // A limit on the size of files fails a write, as a full disk does, rather
  // than ending the reader.
  ::signal(SIGXFSZ, SIG_IGN);
  outOfMemoryLine = failureLine(failure("", "", ENOMEM, "it needs more memory than the PDF reader may take"));
  std::set_new_handler(outOfMemory);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string what = args.empty() ? "" : args[0];
  if (what == kTitle && args.size() == 2) {
    Result<std::string> title = readPdfTitle(args[1]);
    return title ? told(*title) : failed(title.failure());
  }
  if (what == kFacts && args.size() == 2) {
    Result<PdfFacts> facts = readPdfFacts(args[1]);
    return facts ? told(factsText(*facts)) : failed(facts.failure());
  }
  if (what == kRewrite && args.size() >= 3) return rewrite(args);
  if (what == kCheck && args.size() == 2) return done(checkPdf(args[1]));
  std::cerr << "usage: tolvane-pdf title|facts|check FILE, or tolvane-pdf rewrite FROM TO [--text-maps] [--title]"
            << std::endl;
  return kUsage;
}
