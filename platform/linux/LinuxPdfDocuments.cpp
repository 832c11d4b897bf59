#include "platform/linux/LinuxPdfDocuments.h"

// Only qpdf's own smart pointers' newer form, without the warning about the older.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <exception>

namespace tolvane {

namespace {

// libqpdf says what is wrong through exceptions, and by default also on
// standard error: it is kept quiet, and the exception's text is the reason.
void quiet(QPDF& pdf) { pdf.setSuppressWarnings(true); }

Failure unreadable(const std::string& path, const std::exception& e) {
  return failure("read the PDF", path, 0, e.what());
}

}  // namespace

Result<std::string> LinuxPdfDocuments::title(const std::string& path) const {
  try {
    QPDF pdf;
    quiet(pdf);
    pdf.processFile(path.c_str());
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    if (!info.isDictionary()) return std::string();
    QPDFObjectHandle title = info.getKey("/Title");
    if (!title.isString()) return std::string();
    return title.getUTF8Value();
  } catch (const std::exception& e) {
    return unreadable(path, e);
  }
}

Status LinuxPdfDocuments::writeWithTitle(const std::string& from, const std::string& to,
                                         const std::string& title) const {
  try {
    QPDF pdf;
    quiet(pdf);
    pdf.processFile(from.c_str());
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    if (!info.isDictionary()) {
      info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", info);
    }
    info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
    QPDFWriter writer(pdf, to.c_str());
    writer.setPreserveEncryption(true);
    writer.write();
    return {};
  } catch (const std::exception& e) {
    return failure("write the PDF", to, 0, e.what());
  }
}

}  // namespace tolvane
