// The control channel between two processes of one user.
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>

#include "TempDir.h"
#include "platform/linux/support/ControlChannel.h"

using namespace tolvane;
using tolvane::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Qt's event loop, run by the test while a client waits in another thread.
struct EventLoop {
  // QCoreApplication keeps references to argc and argv, so they are members declared before app
  // and outlive it.
  int argc = 1;
  char name[5] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication app{argc, argv};

  template <class F>
  void runUntil(F done) {
    // Pumps events in slices of at most 5 ms, at most 100000 times, so a condition that never
    // comes true ends the wait instead of hanging the test.
    for (int i = 0; i < 100000 && !done(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  Result<std::string> request(const std::string& path, const std::string& line, int timeoutMs = 20000) {
    // sendControlRequest blocks, so it runs on another thread while this thread serves the
    // server's events; without this loop the server could never answer.
    auto reply = std::async(std::launch::async, [&] { return sendControlRequest(path, line, timeoutMs); });
    runUntil([&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    return reply.get();
  }
};

// The handler records each request in the caller's vector, which must outlive the server, and
// replies with the request after "got ".
ControlServer::Handler echo(std::vector<std::string>& requests) {
  return [&requests](const std::string& r) {
    requests.push_back(r);
    return "got " + r;
  };
}

// A plain client socket connected to path; -1 when it can't connect.
int rawConnect(const std::string& path) {
  // Connects without the library's client, so a test can send any bytes, or none at all.
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, path.c_str());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

TEST(ControlChannel, ARequestGetsItsReply) {
  EventLoop loop;
  TempDir t;
  std::vector<std::string> requests;
  auto server = ControlServer::listen(t / "TolvaneA.control", echo(requests));
  ASSERT_TRUE(server) << server.failure().text();
  struct stat st;
  ASSERT_EQ(::lstat((t / "TolvaneA.control").c_str(), &st), 0);
  // The socket file gets mode 0600, so only its owner may connect through it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // An empty line is a request like any other and gets its reply.
  for (const char* line : {"multidoc on", "multidoc off", ""}) {
    auto reply = loop.request(t / "TolvaneA.control", line);
    ASSERT_TRUE(reply) << reply.failure().text();
    EXPECT_EQ(*reply, "got " + std::string(line));
  }
  EXPECT_EQ(requests, (std::vector<std::string>{"multidoc on", "multidoc off", ""}));
  // A request must be a single line; one with a line end inside fails.
  EXPECT_FALSE(sendControlRequest(t / "TolvaneA.control", "two\nlines", 1000)) << "one line only";
  *server = nullptr;
  EXPECT_FALSE(fs::exists(t / "TolvaneA.control")) << "the server removes its socket";
}

TEST(ControlChannel, WithoutAListenerTheRequestFailsAndALeftSocketIsReplaced) {
  EventLoop loop;
  TempDir t;
  std::string path = t / "TolvaneA.control";
  auto none = sendControlRequest(path, "multidoc on", 1000);
  ASSERT_FALSE(none);
  // With no file at the path the failure is ENOENT; a socket file with nobody listening gives
  // ECONNREFUSED below, and listen must then replace that stale socket.
  EXPECT_EQ(none.failure().errorNumber, ENOENT);
  // A socket left by a program that was killed.
  int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strcpy(a.sun_path, path.c_str());
  ASSERT_EQ(::bind(left, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::close(left);
  auto refused = sendControlRequest(path, "multidoc on", 1000);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.failure().errorNumber, ECONNREFUSED);
  std::vector<std::string> requests;
  auto server = ControlServer::listen(path, echo(requests));
  ASSERT_TRUE(server) << server.failure().text();
  EXPECT_EQ(loop.request(path, "x").value_or(""), "got x");
}

TEST(ControlChannel, NothingButASocketIsEverReplaced) {
  EventLoop loop;
  TempDir t;
  std::vector<std::string> requests;
  // Neither a regular file nor a symlink at the path is replaced by listen: both fail with EEXIST
  // and stay as they were, and the link's target keeps its content.
  t.write("TolvaneA.control", "mine");
  t.write("victim", "mine");
  fs::create_symlink(t / "victim", t / "link.control");
  for (const char* name : {"TolvaneA.control", "link.control"}) {
    auto server = ControlServer::listen(t / name, echo(requests));
    ASSERT_FALSE(server) << name;
    EXPECT_EQ(server.failure().errorNumber, EEXIST) << name;
  }
  EXPECT_EQ(t.read("TolvaneA.control"), "mine");
  EXPECT_TRUE(fs::is_symlink(t / "link.control"));
  EXPECT_EQ(t.read("victim"), "mine");
  // A 120-character name appended to the folder path is longer than sun_path can hold, so listen
  // fails.
  EXPECT_FALSE(ControlServer::listen(t / std::string(120, 'x'), echo(requests))) << "too long for a socket";
}

// A peer that says nothing, or too much without a line end, holds up no one.
TEST(ControlChannel, APeerThatSendsNoLineHoldsUpNoOne) {
  EventLoop loop;
  TempDir t;
  std::vector<std::string> requests;
  auto server = ControlServer::listen(t / "c", echo(requests));
  ASSERT_TRUE(server);
  // One peer sends nothing and one sends 2000 bytes with no line end; while both stay connected, a
  // third request must still get its reply.
  int silent = rawConnect(t / "c");
  int flood = rawConnect(t / "c");
  ASSERT_GE(silent, 0);
  ASSERT_GE(flood, 0);
  std::string junk(2000, 'x');
  ASSERT_EQ(::send(flood, junk.data(), junk.size(), MSG_NOSIGNAL), static_cast<ssize_t>(junk.size()));
  EXPECT_EQ(loop.request(t / "c", "after").value_or(""), "got after");
  char buffer[16];
  pollfd p{flood, POLLIN, 0};
  // Waits until the flooding socket becomes readable, which the server's hang-up causes; recv then
  // gives 0 or an error rather than a reply.
  loop.runUntil([&] { return ::poll(&p, 1, 0) == 1; });
  EXPECT_LE(::recv(flood, buffer, sizeof buffer, 0), 0) << "hung up without a reply";
  // Only the well-formed request reached the handler.
  EXPECT_EQ(requests, std::vector<std::string>{"after"});
  ::close(silent);
  ::close(flood);
}

TEST(ControlChannel, AListenerThatNeverAnswersIsATimeout) {
  EventLoop loop;  // never run
  TempDir t;
  std::vector<std::string> requests;
  auto server = ControlServer::listen(t / "c", echo(requests));  // no event loop runs
  ASSERT_TRUE(server);
  // With no events pumped the server never answers, so the client gives up after 200 ms with
  // ETIMEDOUT.
  auto reply = sendControlRequest(t / "c", "multidoc on", 200);
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.failure().errorNumber, ETIMEDOUT);
}

// Each side makes sure that the other runs as the same user.
TEST(ControlChannel, AnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  EventLoop loop;
  TempDir t;
  // Opens the folder to everyone so the child running as nobody can reach the socket inside.
  fs::permissions(t.path(), fs::perms(0755));
  std::vector<std::string> requests;
  auto server = ControlServer::listen(t / "c", echo(requests));
  ASSERT_TRUE(server);
  fs::permissions(t / "c", fs::perms(0666));  // only the check of the peer keeps others out now
  uid_t nobody = ::getpwnam("nobody")->pw_uid;
  // The child checks both sides: as a client it must refuse the listener with EPERM for being
  // another user, and as a raw peer it must be hung up on by the server.
  pid_t child = ::fork();
  if (child == 0) {
    if (::setuid(nobody) != 0) ::_exit(2);
    auto reply = sendControlRequest(t / "c", "multidoc on", 10000);
    if (reply || reply.failure().errorNumber != EPERM) ::_exit(3);  // the listener is not this user
    int fd = rawConnect(t / "c");
    if (fd < 0) ::_exit(4);
    // The listener may hang up before the line is sent; a refused send is a hang-up too.
    if (::send(fd, "multidoc on\n", 12, MSG_NOSIGNAL) != 12 && errno != EPIPE && errno != ECONNRESET) ::_exit(6);
    char buffer[16];
    ::_exit(::recv(fd, buffer, sizeof buffer, 0) <= 0 ? 0 : 5);  // hung up without a reply
  }
  int status = -1;
  // Waits for the child without blocking, so the server keeps handling its connection meanwhile.
  loop.runUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the client talked to another user; 4: no connection; 5: the server answered one; 6: the send failed";
  // The handler never saw the other user's line.
  EXPECT_TRUE(requests.empty());
}
