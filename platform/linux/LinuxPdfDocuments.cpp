#include "platform/linux/LinuxPdfDocuments.h"

// Only qpdf's own smart pointers' newer form, without the warning about the older.
#define POINTERHOLDER_TRANSITION 4

#include <fcntl.h>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/support/TextMaps.h"
#include <exception>

namespace tolvane {

namespace {

// libqpdf says what is wrong through exceptions, and by default also on
// standard error: it is kept quiet, and the exception's text is the reason.
void quiet(QPDF& pdf) { pdf.setSuppressWarnings(true); }

Failure unreadable(const std::string& path, const std::exception& e) {
  return failure("read the PDF", path, 0, e.what());
}

// Where the writer's output goes: an open file, every write checked, and
// the whole put on the disk by close(). libqpdf's own file output does not
// notice a failed flush: on a full disk it reports success for a file cut
// short. Nothing is thrown here (the writer also writes while it unwinds):
// the first failure is kept, later output dropped, and close() tells it.
class CheckedFileOutput : public Pipeline {
 public:
  explicit CheckedFileOutput(int fd) : Pipeline("write the PDF", nullptr), fd_(fd) {}
  ~CheckedFileOutput() override {
    if (fd_ >= 0) ::close(fd_);
  }
  void write(unsigned char const* data, size_t len) override {
    if (error_) return;
    buffer_.append(reinterpret_cast<const char*>(data), len);
    if (buffer_.size() >= kBufferSize) flush();
  }
  // The writer ends each stream with it: the file goes on.
  void finish() override {}
  // 0 when every byte is on the disk and the file closed, else the first error.
  int close() {
    flush();
    if (!error_ && ::fsync(fd_) != 0) error_ = errno;
    if (::close(fd_) != 0 && !error_) error_ = errno;
    fd_ = -1;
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

std::string titleOf(QPDF& pdf) {
  QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
  if (!info.isDictionary()) return {};
  QPDFObjectHandle title = info.getKey("/Title");
  return title.isString() ? title.getUTF8Value() : std::string();
}

void setTitle(QPDF& pdf, const std::string& title) {
  QPDFObjectHandle trailer = pdf.getTrailer();
  QPDFObjectHandle info = trailer.getKey("/Info");
  if (!info.isDictionary()) {
    info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    trailer.replaceKey("/Info", info);
  }
  info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
}

}  // namespace

Result<std::string> LinuxPdfDocuments::title(const std::string& path) const {
  try {
    QPDF pdf;
    quiet(pdf);
    pdf.processFile(path.c_str());
    return titleOf(pdf);
  } catch (const std::exception& e) {
    return unreadable(path, e);
  }
}

Result<PdfFacts> LinuxPdfDocuments::facts(const std::string& path) const {
  try {
    QPDF pdf;
    quiet(pdf);
    pdf.processFile(path.c_str());
    return PdfFacts{titleOf(pdf), addTextMaps(pdf, false)};
  } catch (const std::exception& e) {
    return unreadable(path, e);
  }
}

Status LinuxPdfDocuments::rewrite(const std::string& from, const std::string& to, const PdfChanges& changes) const {
  try {
    QPDF pdf;
    quiet(pdf);
    pdf.processFile(from.c_str());
    if (changes.title) setTitle(pdf, *changes.title);
    if (changes.addTextMaps) addTextMaps(pdf, true);
    int fd = ::open(to.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return failure("write the PDF", to);
    CheckedFileOutput out(fd);
    QPDFWriter writer(pdf);
    writer.setOutputPipeline(&out);
    writer.setPreserveEncryption(true);
    writer.write();
    if (int error = out.close()) return failure("write the PDF", to, error);
    return {};
  } catch (const std::exception& e) {
    return failure("write the PDF", to, 0, e.what());
  }
}

}  // namespace tolvane
