/*
 * Carries one request line and one reply line over a Unix stream socket between processes of the
 * same effective user. The server side, built by listen, accepts connections when its
 * QSocketNotifier fires. It gives each one a Peer, which collects the line, passes it to the
 * handler and sends the reply, all on the Qt event loop. The client side, sendControlRequest,
 * connects, checks the peer's user, sends and then waits for the reply under one deadline. Both
 * sides cap a line at kMaxLine bytes and check credentials with SO_PEERCRED.
 */
#include "platform/linux/support/ControlChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <thread>

namespace tolvane {

namespace {

constexpr std::size_t kMaxLine = 512;
constexpr int kPeerMs = 5000;  // how long a peer may take to send its line

bool peerIsThisUser(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  // The credentials are those of the process at the other end, so a connection from another user
  // is refused even when it can reach the socket.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == ::geteuid();
}

Result<sockaddr_un> addressOf(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // sun_path needs room for the terminating zero, so a path of exactly its size is rejected, and
  // an empty path is rejected too.
  if (path.empty() || path.size() >= sizeof a.sun_path) return failure("use socket", path, ENAMETOOLONG);
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  return a;
}

// One peer: its line is read as it comes, then answered once and closed.
class Peer : public QObject {
 public:
  Peer(int fd, const ControlServer::Handler& handler, QObject* parent)
      : QObject(parent), fd_(fd), handler_(handler), notifier_(fd, QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] { readSome(); });
    // A peer that sends no full line within kPeerMs is closed. The timer has the Peer as its
    // context, so it goes with it.
    QTimer::singleShot(kPeerMs, this, [this] { finish(); });
  }
  ~Peer() override { hangUp(); }

 private:
  void readSome() {
    char buffer[256];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    // EAGAIN and EINTR wait for the next notification; an end of stream or any other error drops
    // the peer without a reply.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) return finish();
    line_.append(buffer, static_cast<std::size_t>(n));
    auto end = line_.find('\n');
    if (end == std::string::npos) {
      if (line_.size() > kMaxLine) finish();
      return;
    }
    notifier_.setEnabled(false);  // the handler may let events run
    // Only the text before the first newline goes to the handler; anything after it in the same
    // read is dropped.
    std::string reply = handler_(line_.substr(0, end)) + "\n";
    // fd_ is checked again because the handler may have let the timer's finish run meanwhile.
    if (fd_ >= 0) ::send(fd_, reply.data(), reply.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    finish();
  }
  void hangUp() {
    if (fd_ < 0) return;
    notifier_.setEnabled(false);
    ::close(fd_);
    fd_ = -1;
  }
  void finish() {
    if (fd_ < 0) return;
    hangUp();
    deleteLater();
  }
  int fd_;
  // Refers to Parts::handler, which is declared before peers, so it is destroyed after every Peer
  // parented to peers.
  const ControlServer::Handler& handler_;
  QSocketNotifier notifier_;
  std::string line_;
};

}  // namespace

struct ControlServer::Parts {
  int fd = -1;
  std::string path;
  ino_t inode = 0;
  Handler handler;
  QObject peers;  // the peers being served, deleted with the server
  std::unique_ptr<QSocketNotifier> notifier;

  void accept() {
    // Accepts until the non-blocking socket has no connection waiting; each Peer is owned by peers
    // through Qt parenting.
    for (;;) {
      int peer = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (peer < 0) return;
      if (peerIsThisUser(peer)) new Peer(peer, handler, &peers);
      else ::close(peer);
    }
  }
};

Result<std::unique_ptr<ControlServer>> ControlServer::listen(const std::string& socketPath, Handler handler) {
  auto address = addressOf(socketPath);
  if (!address) return address.failure();
  struct stat st;
  // Anything but a socket at the path is refused rather than removed.
  if (::lstat(socketPath.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return failure("listen at", socketPath, EEXIST);
    ::unlink(socketPath.c_str());  // left by an earlier run: the lock says none runs now
  }
  auto parts = std::make_unique<Parts>();
  parts->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (parts->fd < 0) return failure("listen at", socketPath);
  if (::bind(parts->fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(parts->fd, 16) != 0 || ::lstat(socketPath.c_str(), &st) != 0) {
    Failure f = failure("listen at", socketPath);
    ::close(parts->fd);
    return f;
  }
  parts->path = socketPath;
  parts->inode = st.st_ino;
  parts->handler = std::move(handler);
  parts->notifier = std::make_unique<QSocketNotifier>(parts->fd, QSocketNotifier::Read);
  Parts* p = parts.get();
  QObject::connect(parts->notifier.get(), &QSocketNotifier::activated, &parts->peers, [p] { p->accept(); });
  return std::unique_ptr<ControlServer>(new ControlServer(std::move(parts)));
}

ControlServer::ControlServer(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

ControlServer::~ControlServer() {
  // The notifier goes before the descriptor it watches is closed.
  parts_->notifier.reset();
  ::close(parts_->fd);
  struct stat st;
  // A socket that another server has since put at the path has another inode, and it is left
  // alone.
  if (::lstat(parts_->path.c_str(), &st) == 0 && st.st_ino == parts_->inode) ::unlink(parts_->path.c_str());
}

namespace {

using Deadline = std::chrono::steady_clock::time_point;

int msLeft(Deadline deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Connects without blocking on a full backlog; a listener that accepts no
// one before the deadline is a timeout.
int connectBy(const sockaddr_un& address, Deadline deadline) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -errno;
  while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    int error = errno;
    // EAGAIN here means the listener's backlog is full. It is retried every 20 ms until the
    // deadline, then reported as ETIMEDOUT.
    if ((error != EAGAIN && error != EINTR) || msLeft(deadline) == 0) {
      ::close(fd);
      return -(error == EAGAIN ? ETIMEDOUT : error);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return fd;
}

// The reply line; a failure with the error number when none comes.
Result<std::string> exchange(int fd, const std::string& request, Deadline deadline, const std::string& path) {
  if (!peerIsThisUser(fd)) return failure("talk to", path, EPERM);
  std::string line = request + "\n", reply;
  if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
    return failure("talk to", path);
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, msLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return failure("wait for the reply of", path, ready == 0 ? ETIMEDOUT : errno);
    char buffer[256];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return failure("wait for the reply of", path, n == 0 ? ECONNRESET : errno);
    reply.append(buffer, static_cast<std::size_t>(n));
    if (auto end = reply.find('\n'); end != std::string::npos) return reply.substr(0, end);
    if (reply.size() > kMaxLine) return failure("wait for the reply of", path, EMSGSIZE);
  }
}

}  // namespace

Result<std::string> sendControlRequest(const std::string& socketPath, const std::string& request, int timeoutMs) {
  auto address = addressOf(socketPath);
  if (!address) return address.failure();
  if (request.find('\n') != std::string::npos || request.size() > kMaxLine)
    return failure("talk to", socketPath, EINVAL);
  // The one deadline covers both connecting and the reply, so a slow connect shortens the wait for
  // the answer.
  Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int fd = connectBy(*address, deadline);
  if (fd < 0) return failure("connect to", socketPath, -fd);
  Result<std::string> reply = exchange(fd, request, deadline, socketPath);
  ::close(fd);
  return reply;
}

}  // namespace tolvane
