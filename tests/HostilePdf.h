#pragma once
// A PDF that is small on disk and huge to read: its information dictionary
// lies in a compressed object stream that unpacks into `mebibytes` MiB of
// blanks. Reading its title makes a reader unpack all of it (libqpdf holds
// an object stream whole in memory, twice over). Written in a moment: the
// compressed blanks are one flushed piece of deflate, repeated.
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace tolvane::test {

namespace hostile {

inline std::string deflated(z_stream& z, const std::string& in) {
  std::string out(in.size() / 100 + 1024, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FULL_FLUSH);
  out.resize(out.size() - z.avail_out);
  return out;
}

inline std::string bigEndian(std::uint32_t v, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

}  // namespace hostile

// Writes the PDF to path: one page, and the title "Hidden" in its
// information dictionary, which is followed by the blanks.
inline void writeHostilePdf(const std::string& path, int mebibytes) {
  using namespace hostile;
  const std::string head = "5 0 ", objects = "<< /Title (Hidden) >>";
  const std::string blanks(1 << 20, ' ');
  z_stream z = {};
  deflateInit(&z, 9);
  // A full flush ends each piece on a byte and refers to nothing before it:
  // the piece of blanks stands for a mebibyte wherever it is repeated.
  std::string data = deflated(z, head + objects), piece = deflated(z, blanks);
  deflateEnd(&z);
  uLong check = adler32(adler32(1, nullptr, 0), reinterpret_cast<const Bytef*>((head + objects).data()),
                        static_cast<uInt>(head.size() + objects.size()));
  const uLong blanksCheck = adler32(adler32(1, nullptr, 0), reinterpret_cast<const Bytef*>(blanks.data()),
                                    static_cast<uInt>(blanks.size()));
  for (int i = 0; i < mebibytes; ++i) {
    data += piece;
    check = adler32_combine(check, blanksCheck, static_cast<z_off_t>(blanks.size()));
  }
  data += std::string("\x03\x00", 2) + bigEndian(static_cast<std::uint32_t>(check), 4);  // the last block, empty

  std::string pdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> at(7, 0);
  auto object = [&](int n, const std::string& body) {
    at[n] = pdf.size();
    pdf += std::to_string(n) + " 0 obj\n" + body + "\nendobj\n";
  };
  object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
  object(4, "<< /Type /ObjStm /N 1 /First " + std::to_string(head.size()) + " /Filter /FlateDecode /Length " +
                std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
  at[6] = pdf.size();
  // The cross-reference stream: type, offset or object stream, number or index.
  std::string xref = bigEndian(0, 1) + bigEndian(0, 4) + bigEndian(65535, 2);
  for (int n = 1; n <= 4; ++n)
    xref += bigEndian(1, 1) + bigEndian(static_cast<std::uint32_t>(at[n]), 4) + bigEndian(0, 2);
  xref += bigEndian(2, 1) + bigEndian(4, 4) + bigEndian(0, 2);
  xref += bigEndian(1, 1) + bigEndian(static_cast<std::uint32_t>(at[6]), 4) + bigEndian(0, 2);
  object(6, "<< /Type /XRef /Size 7 /W [1 4 2] /Root 1 0 R /Info 5 0 R /Length " + std::to_string(xref.size()) +
                " >>\nstream\n" + xref + "\nendstream");
  pdf += "startxref\n" + std::to_string(at[6]) + "\n%%EOF\n";
  std::ofstream(path, std::ios::binary) << pdf;
}

}  // namespace tolvane::test
