#include "platform/linux/LinuxUserFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace tolvane {

namespace {

std::string location(QStandardPaths::StandardLocation l) {
  return QStandardPaths::writableLocation(l).toStdString();
}

// Qt says why it refuses a runtime folder only through its message handler.
// While it is asked, those words are collected instead of printed, so that
// they reach the user with the refusal and a good folder prints nothing.
std::string* collected = nullptr;

void collect(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (!collected) return;
  if (!collected->empty()) *collected += "; ";
  *collected += text.toStdString();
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

// Qt 6.4 checks the folder as ssh and systemd do: it takes $XDG_RUNTIME_DIR
// only when that is a directory (not a link) of this user with mode exactly
// 0700, creating it 0700 when it is missing; otherwise it falls back to
// runtime-<user> in the temp folder under the same checks, and answers
// nothing when that fails too (say another user created it first). It does
// not repair a wrong mode. A relative $XDG_RUNTIME_DIR it takes as it is;
// that would put the lock beside the current folder, so it is refused here.
Result<std::string> privateRuntimeFolder() {
  std::string reasons;
  collected = &reasons;
  QtMessageHandler previous = qInstallMessageHandler(collect);
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  qInstallMessageHandler(previous);
  collected = nullptr;
  if (folder.isEmpty()) return failure("find runtime folder", "", 0, reasons.empty() ? "none is safe" : reasons);
  if (!QDir::isAbsolutePath(folder))
    return failure("find runtime folder", folder.toStdString(), 0, "not an absolute path");
  return folder.toStdString();
}

}  // namespace tolvane
