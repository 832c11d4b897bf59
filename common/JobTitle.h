#pragma once
// The title of a job's document, whatever its data: what a job is named
// after, and what its bookmark says in a collection.
#include <functional>
#include <optional>
#include <string>

#include "common/TitleRule.h"

#include "platform/Files.h"
#include "platform/PdfDocuments.h"

namespace tolvane {

// The title of a PDF job: the document's own title where it has one that
// says something, else the title the spooler gave the job (its note,
// kJobTitleTag), even a placeholder such as "(stdin)", which a PostScript
// job's title line would name "stdin" too; empty when neither has one. An office suite names the job
// after its file or a temporary name, while its PDF carries the title the
// author set; a browser's PDF often has none, and its job the page's title.
std::string pdfJobTitle(const Files& files, const PdfDocuments& pdf, const std::string& path);

// The whole title of a job's document: a PDF's as pdfJobTitle gives it, a
// PostScript job's from its title line (titleOfTitleLine); empty when the
// job has none.
std::string documentTitle(const Files& files, const PdfDocuments& pdf, const std::string& path);

// The name a job's file is given ("Title.ps"): a PDF's from pdfJobTitle,
// PostScript's from its title line, PostScript without one (groff writes
// none) kFallbackJobName. nullopt for data that no converter can read.
// lineWithoutTitle runs for each line passed over, as findTitleLine's does.
struct JobName {
  std::string name;
  bool pdf = false;  // named from the document's title, never the stop sentinel
};
std::optional<JobName> jobNameOf(const Files& files, const PdfDocuments& pdf, const std::string& path, CutOrder order,
                                 const std::function<void()>& lineWithoutTitle = {});

}  // namespace tolvane
