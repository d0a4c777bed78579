// The TCP transport: a blocking socket whose reader thread only receives
// bytes, cuts them into whole frames and queues them; sending happens on the
// caller's thread. A stream that breaks a frame's length limit ends the
// connection like a close.
#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "brennik/net_wire.hpp"
#include "brennik/network.hpp"

namespace brennik {

namespace {

// The caller's thread and the reader thread share frames_ and ended_, both under mutex_. The
// reader adds frames and the caller takes them, so Receive never waits for the network.
class TcpTransport : public Transport {
 public:
  TcpTransport() = default;
  // An accepted connection, read from at once.
  explicit TcpTransport(int fd) : fd_(fd) { reader_ = std::thread([this] { ReadLoop(); }); }
  // Close joins the reader; destroying a std::thread that is still joinable would end the program.
  ~TcpTransport() override { Close(); }

  // Tries each address the host name resolves to, IPv4 or IPv6, until one connects. Call it only
  // while no reader runs, since assigning over a joinable std::thread ends the program.
  bool Open(const std::string& host, uint16_t port) override {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    for (addrinfo* a = found; a != nullptr && fd_ < 0; a = a->ai_next) {
      int fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
      if (fd < 0) continue;
      if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
        fd_ = fd;
      } else {
        close(fd);
      }
    }
    freeaddrinfo(found);
    if (fd_ < 0) return false;
    int one = 1;
    // Turns off Nagle's algorithm, so a small frame goes out at once instead of waiting for more
    // data to fill a packet.
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    reader_ = std::thread([this] { ReadLoop(); });
    return true;
  }

  // Blocks until the whole frame is handed to the kernel. A send may take only part: if 4096 of
  // 10000 bytes go, the next one starts at offset 4096 with 5904 left.
  void Send(std::vector<uint8_t> frame) override {
    if (fd_ < 0) return;
    size_t sent = 0;
    while (sent < frame.size()) {
      // Without MSG_NOSIGNAL, writing to a connection the peer has closed raises SIGPIPE, which by
      // default ends the process.
      ssize_t n = send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // the reader sees the broken connection
      sent += static_cast<size_t>(n);
    }
  }

  bool Receive(std::vector<uint8_t>* frame) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (frames_.empty()) return false;
    *frame = std::move(frames_.front());
    frames_.pop_front();
    return true;
  }

  bool Ended() override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Frames that arrived before the end are still to be received, so the connection counts as
    // ended only once the queue is empty.
    return ended_ && frames_.empty();
  }

  void Close() override {
    if (fd_ < 0) return;
    // The shutdown wakes the reader from its blocking recv, so the join can finish. The descriptor
    // is closed only after that, because its number could otherwise be reused while the reader
    // still reads from it.
    shutdown(fd_, SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
    close(fd_);
    fd_ = -1;
    std::lock_guard<std::mutex> lock(mutex_);
    frames_.clear();
    ended_ = true;
  }

 private:
  void ReadLoop() {
    net::FrameSplitter splitter;
    uint8_t buffer[4096];
    for (;;) {
      ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      // Zero means the peer closed its side, a negative count is an error, and a false Push means
      // a forbidden frame length. All three end the loop.
      if (n <= 0 || !splitter.Push(buffer, static_cast<size_t>(n))) break;
      std::vector<uint8_t> frame;
      std::lock_guard<std::mutex> lock(mutex_);
      while (splitter.Next(&frame)) frames_.push_back(std::move(frame));
      // Whole frames ahead of the bad length were queued just above and can still be received.
      if (splitter.failed()) break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
  }

  // Set before the reader starts and reset only after it is joined, so both threads can read it
  // without the lock. Negative means not connected.
  int fd_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::deque<std::vector<uint8_t>> frames_;
  bool ended_ = false;
};

class TcpListener : public LoopbackListener {
 public:
  ~TcpListener() override {
    if (fd_ >= 0) close(fd_);
  }
  // Port 0 lets the system choose a free port, and getsockname then reads back which one it was.
  // After a failure the destructor closes the socket.
  bool Bind() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 8) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return false;
    port_ = ntohs(address.sin_port);
    return true;
  }
  uint16_t port() const override { return port_; }
  // Waits up to waitMs milliseconds for a connection; a negative value waits without limit.
  // Returns null on a timeout or an error.
  std::unique_ptr<Transport> Accept(int waitMs) override {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, waitMs) <= 0) return nullptr;
    int fd = accept(fd_, nullptr, nullptr);
    if (fd < 0) return nullptr;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return std::make_unique<TcpTransport>(fd);
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

}  // namespace

std::unique_ptr<Transport> NewTcpTransport() { return std::make_unique<TcpTransport>(); }

std::unique_ptr<LoopbackListener> ListenOnLoopback() {
  auto listener = std::make_unique<TcpListener>();
  if (!listener->Bind()) return nullptr;
  return listener;
}

}  // namespace brennik
