#include "GsDownload2.h"

#include <QLabel>
#include <QMouseEvent>

#include "Twips.h"

namespace tolvane {

namespace {

class LinkLabel : public QLabel {
 public:
  LinkLabel(QWidget* parent, std::function<void()> onClick) : QLabel(parent), onClick_(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    setPalette(pal);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) onClick_();
  }

 private:
  std::function<void()> onClick_;
};

}  // namespace

GsDownload2::GsDownload2(const Texte1& texts, std::function<void(const std::string&)> open, QWidget* parent)
    : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(px(7875), px(4080));
  setWindowIcon(tolvaneIcon());
  setWindowTitle(QString::fromStdString(texts(10)));
  auto link = [&](const char* address) { return new LinkLabel(this, [open, address] { open(address); }); };
  struct Spec { int n, left, top, width, height; const char* address; };
  const Spec specs[] = {{1, 720, 120, 6375, 255, nullptr},   {6, 120, 600, 7575, 735, nullptr},
                        {3, 3000, 1080, 4455, 255, GsLinks::download}, {5, 120, 1680, 7575, 975, nullptr},
                        {2, 3000, 2400, 1935, 255, GsLinks::projectPage}, {7, 120, 3000, 7575, 735, nullptr},
                        {4, 3000, 3480, 4695, 255, GsLinks::hostingPage}};
  for (const auto& s : specs) {
    QLabel* l = s.address ? link(s.address) : new QLabel(this);
    QFont f = msSansSerif(9.75);
    f.setUnderline(s.address != nullptr);
    l->setFont(f);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(l, s.left, s.top, s.width, s.height);
    labels_[s.n] = l;
  }
  labels_[2]->setText(GsLinks::projectHost);
  labels_[4]->setText(GsLinks::hostingPage);
  const std::pair<int, int> fromTable[] = {{3, 11}, {1, 12}, {6, 13}, {5, 14}, {7, 15}};
  for (auto [label, text] : fromTable) labels_[label]->setText(QString::fromStdString(texts(text)));
}

}  // namespace tolvane
