#pragma once
// The assistant on the desktop: tray icon, its menu and the three timers,
// showing an AssistantModel and passing events to the Assistant. Without a
// system tray the timers run all the same.
#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <memory>

#include "assistant/AssistantModel.h"

namespace tolvane {

class Assistant;

class AssistantTray : public QObject {
 public:
  AssistantTray();
  void connectTo(Assistant& assistant);
  void render(const AssistantModel& m);
  void openMenu();
  // A notification at the icon; false when no tray shows one.
  bool notify(const QString& title, const QString& text);

 private:
  void startStop(QTimer& t, bool on);
  Assistant* assistant_ = nullptr;
  std::unique_ptr<QSystemTrayIcon> tray_;
  QMenu menu_;
  QAction* multiDoc_ = nullptr;
  QAction* homePage_ = nullptr;
  QTimer timer1_, timer2_, timer3_;
};

}  // namespace tolvane
