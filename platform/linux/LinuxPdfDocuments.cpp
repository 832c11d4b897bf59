/*
 * Each call runs the PDF reader once through runBounded, with an operation word and paths as
 * arguments and any title on standard input, under the call's time limit and, where
 * kMemoryBounded, the memory limit. ask turns the outcome into a result: the output on status 0,
 * the reader's own error line on status 1, and otherwise a sentence on the timeout, signal or
 * status. The public calls differ only in arguments, time limit and what they make of the answer.
 */
#include "platform/linux/LinuxPdfDocuments.h"

#include <cstring>

#include "base/Utf8.h"
#include "platform/linux/support/BoundedRun.h"
#include "platform/linux/support/PdfReaderProtocol.h"

namespace tolvane {

namespace {

// What is kept of the reader's words: a title and a reason, with room.
constexpr std::size_t kMostAnswerBytes = 64 * 1024;

// Why a reader that did not answer failed, in words.
std::string whyNoAnswer(const BoundedOutcome& ran, int limitMs) {
  // The limit is shown in whole seconds, rounded down: 60000 ms gives 60 s, 1500 ms gives 1 s.
  if (ran.timedOut) return "the PDF reader took longer than " + std::to_string(limitMs / 1000) + " s and was stopped";
  // With no timeout and no exit status, the reader is taken as ended by a signal, which strsignal
  // names.
  if (!ran.exitStatus)
    return "the PDF reader ended by signal " + std::to_string(ran.signal) + " (" + ::strsignal(ran.signal) + ")";
  return "the PDF reader ended with status " + std::to_string(*ran.exitStatus);
}

}  // namespace

LinuxPdfDocuments::LinuxPdfDocuments(std::string reader, PdfReaderLimits limits, Clock* clock)
    : reader_(std::move(reader)), limits_(limits), clock_(clock) {}

Result<std::string> LinuxPdfDocuments::ask(const std::vector<std::string>& args, const std::string& input,
                                           int limitMs, const std::string& operation,
                                           const std::string& subject) const {
  std::vector<std::string> argv = {reader_};
  argv.insert(argv.end(), args.begin(), args.end());
  // Only the first kMostAnswerBytes of what the reader prints are kept; with kMemoryBounded off,
  // memoryBytes is 0 and the reader runs under the time limit alone.
  auto ran = runBounded({.argv = argv,
                         .input = input,
                         .memoryBytes = kMemoryBounded ? limits_.memoryBytes : 0,
                         .limitMs = limitMs,
                         .keepBytes = kMostAnswerBytes},
                        clock());
  if (!ran) return failure(operation, subject, 0, "the PDF reader did not start: " + ran.failure().text());
  if (ran->exitStatus == 0) return ran->output;
  if (ran->exitStatus == 1) {
    // Status 1 is a failure the reader reported itself: a line on its error stream gives the error
    // number and the reason.
    auto [errorNumber, reason] = pdfreader::failureOfLine(ran->errors);
    return failure(operation, subject, errorNumber, reason);
  }
  return failure(operation, subject, 0, whyNoAnswer(*ran, limitMs));
}

Result<std::string> LinuxPdfDocuments::title(const std::string& path) const {
  return ask({std::string(pdfreader::kTitle), path}, "", limits_.readMs, "read the PDF", path);
}

Result<PdfFacts> LinuxPdfDocuments::facts(const std::string& path) const {
  auto answer = ask({std::string(pdfreader::kFacts), path}, "", limits_.readMs, "read the PDF", path);
  if (!answer) return answer.failure();
  auto facts = pdfreader::factsOfText(*answer);
  if (!facts) return failure("read the PDF", path, 0, "the PDF reader's answer has no facts");
  return *facts;
}

Status LinuxPdfDocuments::rewrite(const std::string& from, const std::string& to, const PdfChanges& changes) const {
  std::vector<std::string> args = {std::string(pdfreader::kRewrite), from, to};
  if (changes.addTextMaps) args.emplace_back(pdfreader::kTextMaps);
  if (changes.title) args.emplace_back(pdfreader::kSetTitle);
  // The title goes on standard input, cut by cutUtf8 to kMostTitleBytes; without a title the input
  // is empty.
  auto answer = ask(args, changes.title ? cutUtf8(*changes.title, pdfreader::kMostTitleBytes) : "", limits_.rewriteMs,
                    "write the PDF", to);
  if (!answer) return answer.failure();
  return {};
}

Status LinuxPdfDocuments::check(const std::string& path) const {
  auto answer = ask({std::string(pdfreader::kCheck), path}, "", limits_.readMs, "check the PDF", path);
  if (!answer) return answer.failure();
  return {};
}

}  // namespace tolvane
