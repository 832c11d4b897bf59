#include "platform/linux/LinuxUserFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace tolvane {

namespace {

std::string location(QStandardPaths::StandardLocation l) {
  return QStandardPaths::writableLocation(l).toStdString();
}

}  // namespace

UserFolders systemUserFolders() {
  UserFolders f;
  f.home = location(QStandardPaths::HomeLocation);
  f.config = location(QStandardPaths::GenericConfigLocation);
  f.data = location(QStandardPaths::GenericDataLocation);
  f.desktop = location(QStandardPaths::DesktopLocation);
  f.cache = location(QStandardPaths::GenericCacheLocation);
  // The user dirs may name a relative folder, which the XDG rules do not
  // allow; then the desktop is the usual one.
  if (!QDir::isAbsolutePath(QString::fromStdString(f.desktop))) f.desktop = f.home + "/Desktop";
  return f;
}

}  // namespace tolvane
