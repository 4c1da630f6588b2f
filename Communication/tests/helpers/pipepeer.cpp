// The client side of a pipe pair in a second process:
//   pipepeer <mode> <fifo it reads> <fifo it writes> [count]
// echo N   : sends back each of N messages, then closes.
// oversize : checks a 2049-byte send is refused, then sends a marker and, after "go", 500 bytes.
// hold     : sends "ready" and waits to be killed.
// leave T  : sends T, waits for one message from the server and leaves (100 ms later) without
//            reading more.
// torn T   : as leave, with a broken frame (a header longer than its bytes) after T.
// Exit code 0 when every step went as expected.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "CNamedPipeClient.h"
#include "MacUtility.h"

namespace {

bool SendText(CNamedPipeClient& client, const std::string& text) {
  CPipeData data(4096);
  unsigned written = 0;
  return data.SetData(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned>(text.size())) &&
         client.Send(data, &written) && written == text.size();
}

bool ReceiveText(CNamedPipeClient& client, std::string* text) {
  CPipeData data(2048);
  if (!client.Receive(&data)) return false;
  text->assign(reinterpret_cast<const char*>(data.GetData()), data.GetNumberOfEffectiveBytes());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 64;
  std::string mode = argv[1];
  CNamedPipeClient client(argv[2], argv[3], true, 10, 2048, 2048, nullptr, 5000, 5000);
  if (!client.Open()) return 2;
  std::string text;
  if (mode == "echo") {
    int count = argc > 4 ? std::atoi(argv[4]) : 1;
    for (int i = 0; i < count; ++i)
      if (!ReceiveText(client, &text) || !SendText(client, text)) return 3;
    return 0;
  }
  if (mode == "oversize") {
    if (SendText(client, std::string(2049, 'z')) || client.GetResult() != -13) return 4;
    if (!SendText(client, "marker") || !ReceiveText(client, &text) || text != "go") return 5;
    if (!SendText(client, std::string(500, 'm')) || !ReceiveText(client, &text) || text != "done") return 6;
    return 0;
  }
  if ((mode == "leave" || mode == "torn") && argc > 4) {
    if (!SendText(client, argv[4])) return 8;
    if (mode == "torn") {
      int fd = open(argv[3], O_WRONLY);
      static const char kBroken[] = "\x40\x00\x00\x00only a few bytes";
      if (fd < 0 || write(fd, kBroken, sizeof kBroken - 1) != static_cast<ssize_t>(sizeof kBroken - 1)) return 9;
      close(fd);
    }
    if (!ReceiveText(client, &text)) return 10;
    Sleep(100);  // while the server writes what is left unread
    return 0;
  }
  if (mode == "hold") {
    if (!SendText(client, "ready")) return 7;
    for (;;) Sleep(1000);
  }
  return 64;
}
