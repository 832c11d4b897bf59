#pragma once
// The converter's nine settings, all texts, and the settings file Tolvane.ini.
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace tolvane {

inline const std::string kDefaultGsParam =
    "-q -dSAFER -dNOPAUSE -dBATCH -sDEVICE#pdfwrite -dConvertCMYKImagesToRGB#false -dAutoRotatePages#/PageByPage ";

struct Settings {
  std::string GsPath, GsParam, OpenPdf, PdfQuality, PdfVersion, PdfFontRes, PdfImageRes, AutoRun, DelPs;

  // Every field at its default, the Ghostscript path as given.
  static Settings defaults(const std::string& gsPath);
};

// The nine lines of the file, in their order; the third is always
// "openpdf = true".
std::vector<std::string> settingsLines(const Settings& s);

// Applies the lines of a settings file to s: the key is the text before the
// first blank (any case), the value starts two characters after the first
// "="; the last line of a key wins; lines without a blank are skipped.
void applySettingsLines(const std::vector<std::string>& lines, Settings& s);

class SettingsFile {
 public:
  SettingsFile(const Files& files, std::string path) : files_(files), path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  bool exists() const { return files_.isFile(path_); }
  // Reads the file into s; false when it can't be read.
  bool load(Settings& s) const;
  // Replaces the file as a whole, creating its folder; false on failure.
  bool write(const Settings& s) const;

 private:
  const Files& files_;
  std::string path_;
};

}  // namespace tolvane
