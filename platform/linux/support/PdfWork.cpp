#include "platform/linux/support/PdfWork.h"

// Only qpdf's own smart pointers' newer form, without the warning about the older.
#define POINTERHOLDER_TRANSITION 4

#include <fcntl.h>
#include <sys/stat.h>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <string_view>
#include <utility>

#include "base/Utf8.h"
#include "platform/linux/support/TextMaps.h"

namespace tolvane {

namespace {

// libqpdf says what is wrong through exceptions, and by default also on
// standard error: it is kept quiet, and the exception's text is the reason.
void quiet(QPDF& pdf) { pdf.setSuppressWarnings(true); }

Failure unreadable(const std::string& path, const std::exception& e) {
  return failure("read the PDF", path, 0, e.what());
}

// Where the writer's output goes: an open file, every write checked, and
// the whole put on the disk by finish(). libqpdf's own file output does not
// notice a failed flush: on a full disk it reports success for a file cut
// short. Nothing is thrown here (the writer also writes while it unwinds):
// the first failure is kept, later output dropped, and done() tells it.
class CheckedFileOutput : public Pipeline {
 public:
  explicit CheckedFileOutput(int fd) : Pipeline("write the PDF", nullptr), fd_(fd) {}
  void write(unsigned char const* data, size_t len) override {
    if (error_) return;
    buffer_.append(reinterpret_cast<const char*>(data), len);
    if (buffer_.size() >= kBufferSize) flush();
  }
  // The writer ends each stream with it: the file goes on.
  void finish() override {}
  // 0 when every byte is on the disk, else the first error.
  int done() {
    flush();
    if (!error_ && ::fsync(fd_) != 0) error_ = errno;
    return error_;
  }

 private:
  static constexpr std::size_t kBufferSize = 64 * 1024;
  void flush() {
    for (std::size_t done = 0; !error_ && done < buffer_.size();) {
      ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n >= 0) done += static_cast<std::size_t>(n);
      else if (errno != EINTR) error_ = errno;
    }
    buffer_.clear();
  }

  int fd_;
  int error_ = 0;
  std::string buffer_;
};

// An open file, closed when it goes.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

std::string titleOf(QPDF& pdf) {
  QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
  if (!info.isDictionary()) return {};
  QPDFObjectHandle title = info.getKey("/Title");
  return title.isString() ? cutUtf8(title.getUTF8Value(), pdfreader::kMostTitleBytes) : std::string();
}

void setTitle(QPDF& pdf, const std::string& title) {
  QPDFObjectHandle trailer = pdf.getTrailer();
  QPDFObjectHandle info = trailer.getKey("/Info");
  if (!info.isDictionary()) {
    info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    trailer.replaceKey("/Info", info);
  }
  info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(cutUtf8(title, pdfreader::kMostTitleBytes)));
}

// The document as it stands, read from the open file, or an exception: no
// repair is tried.
void readUnrepaired(QPDF& pdf, const std::string& path, std::FILE* file) {
  quiet(pdf);
  pdf.setAttemptRecovery(false);
  pdf.processFile(path.c_str(), file, true);
}

// Whether the file ends as a writer ends a PDF: "%%EOF", then at most line
// ends and blanks. A file cut short ends elsewhere.
bool endsWithEofMark(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  char tail[1024];
  const off_t at = std::max<off_t>(0, st.st_size - static_cast<off_t>(sizeof tail));
  const ssize_t n = ::pread(fd, tail, sizeof tail, at);
  if (n <= 0) return false;
  std::string_view text(tail, static_cast<std::size_t>(n));
  while (!text.empty() && std::string_view(" \t\r\n\f", 5).find(text.back()) != std::string_view::npos)
    text.remove_suffix(1);
  constexpr std::string_view mark = "%%EOF";  // (C++17 with clang: no ends_with)
  return text.size() >= mark.size() && text.substr(text.size() - mark.size()) == mark;
}

Status wholeWithPages(QPDF& pdf, const std::string& path) {
  if (pdf.getAllPages().empty()) return failure("check the PDF", path, 0, "it has no pages");
  if (pdf.anyWarnings()) return failure("check the PDF", path, 0, pdf.getWarnings().front().what());
  return {};
}

// The open file read as a whole PDF, through a descriptor of its own.
Status checkOpenFile(int fd, const std::string& path) {
  if (!endsWithEofMark(fd)) return failure("check the PDF", path, 0, "it does not end with %%EOF");
  int copy = ::dup(fd);
  std::FILE* file = copy < 0 ? nullptr : ::fdopen(copy, "rb");
  if (!file) {
    if (copy >= 0) ::close(copy);
    return failure("check the PDF", path);
  }
  try {
    QPDF pdf;
    readUnrepaired(pdf, path, file);
    return wholeWithPages(pdf, path);
  } catch (const std::exception& e) {
    return failure("check the PDF", path, 0, e.what());
  }
}

}  // namespace

Result<std::string> readPdfTitle(const std::string& path) {
  try {
    QPDF pdf;
    quiet(pdf);
    pdf.processFile(path.c_str());
    return titleOf(pdf);
  } catch (const std::exception& e) {
    return unreadable(path, e);
  }
}

Result<PdfFacts> readPdfFacts(const std::string& path) {
  try {
    QPDF pdf;
    quiet(pdf);
    pdf.processFile(path.c_str());
    return PdfFacts{titleOf(pdf), addTextMaps(pdf, false)};
  } catch (const std::exception& e) {
    return unreadable(path, e);
  }
}

Status rewritePdf(const std::string& from, const std::string& to, const PdfChanges& changes) {
  OpenFile file{-1};
  try {
    QPDF pdf;
    quiet(pdf);
    pdf.processFile(from.c_str());
    if (changes.title) setTitle(pdf, *changes.title);
    if (changes.addTextMaps) addTextMaps(pdf, true);
    file.fd = ::open(to.c_str(), O_RDWR | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (file.fd < 0) return failure("write the PDF", to);
    CheckedFileOutput out(file.fd);
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&out);
    writer.setPreserveEncryption(true);
    writer.write();
    if (int error = out.done()) return failure("write the PDF", to, error);
  } catch (const std::exception& e) {
    return failure("write the PDF", to, 0, e.what());
  }
  Status checked = checkOpenFile(file.fd, to);
  const int fd = std::exchange(file.fd, -1);
  if (::close(fd) != 0 && checked) return failure("write the PDF", to);
  if (!checked)
    return failure("write the PDF", to, checked.failure().errorNumber,
                   "what was written is no whole PDF: " + checked.failure().detail);
  return checked;
}

Status checkPdf(const std::string& path) {
  OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return failure("check the PDF", path);
  return checkOpenFile(file.fd, path);
}

}  // namespace tolvane
