/*
 * Builds the Ghostscript download dialog from seven word-wrapped labels at fixed designed
 * positions, three of them links whose activation goes to the open callback. makeLink stores the
 * link address on the label as a property, and setLabelText reads it back to wrap any text in an
 * anchor, so for a link label makeLink must run before setLabelText. showGsDownload2 runs the
 * dialog modally with ShellOpen as the callback or, unattended, only reports the download on the
 * diagnostics.
 */
#include "GsDownload2.h"

#include <QLabel>

#include "CaptionFit.h"
#include "Twips.h"

namespace tolvane {

namespace {

// The labels' font size and the start of both fitCaptions calls.
constexpr double kDesignedPoints = 9.75;

// A label whose whole text is one link in the Windows link colour; a click
// or Enter on it hands the address to open.
void makeLink(QLabel* label, const char* address, const std::function<void(const std::string&)>& open) {
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // Kept so that setLabelText can wrap any shown text, which may differ from the address, around
  // the same target.
  label->setProperty("address", address);
  // The handler receives the anchor's href, that is the stored address; the label is the context,
  // so the connection goes with the label.
  QObject::connect(label, &QLabel::linkActivated, label, [open](const QString& a) { open(a.toStdString()); });
}

void setLabelText(QLabel* label, const QString& text) {
  QVariant address = label->property("address");
  // A label without the property takes its text as given.
  if (!address.isValid()) return label->setText(text);
  // Both the address and the text are HTML-escaped, so characters such as "&" or "<" in them
  // cannot break the anchor.
  label->setText("<a href=\"" + address.toString().toHtmlEscaped() + "\" style=\"color:#0000ff\">" +
                 text.toHtmlEscaped() + "</a>");
}

}  // namespace

GsDownload2::GsDownload2(const Texte1& texts, std::function<void(const std::string&)> open, QWidget* parent)
    : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(px(7875), px(4080));
  setWindowIcon(tolvaneIcon());
  setWindowTitle(QString::fromStdString(texts(Text::DownloadTitle)));
  // n is the label's slot in labels_; slot 0 stays null.
  struct Spec { int n, left, top, width, height; const char* address; };
  const Spec specs[] = {{1, 720, 120, 6375, 255, nullptr},   {6, 120, 600, 7575, 735, nullptr},
                        {3, 3000, 1080, 4455, 255, GsLinks::download}, {5, 120, 1680, 7575, 975, nullptr},
                        {2, 3000, 2400, 1935, 255, GsLinks::projectPage}, {7, 120, 3000, 7575, 735, nullptr},
                        {4, 3000, 3480, 4695, 255, GsLinks::hostingPage}};
  for (const auto& s : specs) {
    auto* l = new QLabel(this);
    if (s.address) makeLink(l, s.address, open);
    QFont f = msSansSerif(kDesignedPoints);
    // Only links are underlined; fitCaptions keeps the underline when it changes the size.
    f.setUnderline(s.address != nullptr);
    l->setFont(f);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(l, s.left, s.top, s.width, s.height);
    labels_[s.n] = l;
  }
  // Labels 2 and 4 show text from GsLinks, not from the text table; label 4 shows its own address.
  setLabelText(labels_[2], GsLinks::projectHost);
  setLabelText(labels_[4], GsLinks::hostingPage);
  const std::pair<int, Text> fromTable[] = {{3, Text::DownloadHere},
                                            {1, Text::LinksMayChange},
                                            {6, Text::LastKnownVersion},
                                            {5, Text::GhostscriptNews},
                                            {7, Text::DownloadSource}};
  for (auto [label, text] : fromTable) setLabelText(labels_[label], QString::fromStdString(texts(text)));
  // The texts, and the links, each at one size that fits all of them; a
  // text ends above the link placed over the end of its rectangle.
  fitCaptions({labels_[1], labels_[6], labels_[5], labels_[7]}, kDesignedPoints);
  fitCaptions({labels_[3], labels_[2], labels_[4]}, kDesignedPoints);
}

void showGsDownload2(const Texte1& texts, WinFunc1& win, Diagnostics& diagnostics, bool unattended) {
  if (unattended) {
    sayGhostscriptDownload(diagnostics);
    return;
  }
  // The callback holds win by reference, which is valid because exec is modal and returns before
  // win goes; ShellOpen's failures already reach the diagnostics.
  GsDownload2 dialog(texts, [&](const std::string& address) { win.ShellOpen(address, SW_SHOWNORMAL, "open"); });
  dialog.exec();
}

}  // namespace tolvane
