/*
 * Binds an Assistant to Qt. Three timers drive its tick, animation and blinking, and the menu
 * actions and icon clicks call its handlers. render copies an AssistantModel onto the menu texts,
 * the icon and the timers' running state. connectTo must run before any timer starts, because
 * every handler and render go through assistant_. Without a system tray, tray_ stays null and only
 * the timers and the menu remain.
 */
#include "AssistantTray.h"

#include <QCursor>

#include "TrayImages.h"
#include "assistant/Assistant.h"

namespace tolvane {

namespace {
// Qt's activation reasons are handed to trayEvent as these mouse message codes.
constexpr int WM_LBUTTONDOWN = 0x201, WM_LBUTTONDBLCLK = 0x203, WM_RBUTTONDOWN = 0x204;
}

AssistantTray::AssistantTray() {
  timer1_.setInterval(kTimer1Ms);
  timer2_.setInterval(kTimer2Ms);
  timer3_.setInterval(kTimer3Ms);
  if (QSystemTrayIcon::isSystemTrayAvailable()) tray_ = std::make_unique<QSystemTrayIcon>();
}

void AssistantTray::connectTo(Assistant& a) {
  assistant_ = &a;
  auto after = [this] { render(assistant_->model()); };
  connect(&timer1_, &QTimer::timeout, this, [this] { assistant_->timer1Tick(); });
  // The animation and blink ticks change the model's icon, so each is followed by a render;
  // timer1's handler renders nothing here.
  connect(&timer2_, &QTimer::timeout, this, [this, after] {
    assistant_->TrayIconAnimate();
    after();
  });
  connect(&timer3_, &QTimer::timeout, this, [this, after] {
    assistant_->TrayIconBlink();
    after();
  });
  multiDoc_ = menu_.addAction("", this, [this] { assistant_->clickMultiDocMode(); });
  menu_.addSeparator();
  menu_.addAction("Online Handbuch", this, [this] { assistant_->clickHandbook(); });
  homePage_ = menu_.addAction("", this, [this] { assistant_->clickHomePage(); });
  menu_.addSeparator();
  menu_.addAction("Tolvane Einstellungen", this, [this] { assistant_->clickSettings(); });
  menu_.addSeparator();
  menu_.addAction("Tolvane Assistent Beenden", this, [this] { assistant_->clickEnd(); });
  if (tray_) {
    tray_->setContextMenu(&menu_);
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
      if (r == QSystemTrayIcon::Trigger) assistant_->trayEvent(WM_LBUTTONDOWN);
      if (r == QSystemTrayIcon::DoubleClick) assistant_->trayEvent(WM_LBUTTONDBLCLK);
      if (r == QSystemTrayIcon::Context) assistant_->trayEvent(WM_RBUTTONDOWN);
    });
  }
}

void AssistantTray::openMenu() { menu_.popup(QCursor::pos()); }

bool AssistantTray::notify(const QString& title, const QString& text) {
  if (!tray_ || !tray_->isVisible() || !QSystemTrayIcon::supportsMessages()) return false;
  tray_->showMessage(title, text, QSystemTrayIcon::Warning);
  return true;
}

void AssistantTray::startStop(QTimer& t, bool on) {
  if (on && !t.isActive()) t.start();
  if (!on && t.isActive()) t.stop();
}

void AssistantTray::render(const AssistantModel& m) {
  if (multiDoc_) {
    multiDoc_->setText(QString::fromStdString(m.multiDocCaption));
    multiDoc_->setEnabled(m.multiDocEnabled);
    // homePage_ is created together with multiDoc_ in connectTo, so checking one covers both.
    homePage_->setText(QString::fromStdString(assistant_->homePage() + " (Tolvane Home)"));
  }
  if (tray_) {
    tray_->setToolTip(QString::fromStdString(m.tooltip));
    tray_->setIcon(trayIcon(m.icon));
    tray_->setVisible(m.iconAdded && !m.iconDeleted);
  }
  // Timers 1 and 2 run only once the icon has been added; timer3 follows its model flag alone.
  startStop(timer1_, m.timer1 && m.iconAdded);
  startStop(timer2_, m.timer2 && m.iconAdded);
  startStop(timer3_, m.timer3);
}

}  // namespace tolvane
