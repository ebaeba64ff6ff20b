// A neighbour process for the conversation tests. It asks every process for PROGMAN/PROGMAN and
// writes what it learns, a line each, to the file $VELDRAM_PEER_REPORT (appended and flushed at
// once, so that a test reads every line, however fast they come):
//   "ack PID APPLICATION TOPIC" for every acknowledgement, then "answered N".
// With the command line "listen" that is all it does. With "flood" it then exhausts the
// server it was told ($VELDRAM_PEER_SERVER, the value of Program Manager's remote handle): it
// holds as many more connections to its socket as $VELDRAM_FLOOD_CONNECTIONS, writes
// "flooding", posts $VELDRAM_FLOOD_FRAMES 64 KB data blocks as fast as it can and never reads
// a reply, writes "done" and waits to be killed. An acknowledgement from anyone but that server
// naming PROGMAN/PROGMAN, or none from it, is written as "wrong server" and ends it with 3.
#include "platform/dde/dde.h"
#include "platform/kernel/dos.h"
#include "platform/windows.h"
#include "platform/main/winmain.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

struct Answer {
    HWND from;
    std::string application, topic;
};
std::vector<Answer> answers;

std::string AtomText(ATOM atom)
{
    char name[256];
    GlobalGetAtomName(atom, name, int(sizeof name));
    return name;
}

LRESULT PeerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DDE_ACK) {
        answers.push_back({HandleFromValue(wParam), AtomText(LOWORD(DWORD(lParam))), AtomText(HIWORD(DWORD(lParam)))});
        GlobalDeleteAtom(LOWORD(DWORD(lParam)));
        GlobalDeleteAtom(HIWORD(DWORD(lParam)));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

long Number(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::atol(value) : 0;
}

void Report(const std::string& line)
{
    std::ofstream(std::getenv("VELDRAM_PEER_REPORT"), std::ios::app) << line << '\n' << std::flush;
}

pid_t PeerOf(HWND remote)
{
    return pid_t(HandleValue(remote) >> 16);
}

// Holds connections to the server's socket (named by its process id) and posts data blocks.
void Flood(HWND self, HWND server)
{
    const std::string path = DosPrefixDirectory() + "/dde/" + std::to_string(PeerOf(server));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // A full backlog refuses a connection for now: try again for a few seconds.
    std::vector<int> held;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (long(held.size()) < Number("VELDRAM_FLOOD_CONNECTIONS") && std::chrono::steady_clock::now() < deadline) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            held.push_back(fd);
        } else {
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    Report("flooding");
    const std::string data(65535, 'F');
    for (long i = 0; i < Number("VELDRAM_FLOOD_FRAMES"); ++i) {
        HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, DWORD(data.size() + 1));
        std::memcpy(GlobalLock(block), data.c_str(), data.size() + 1);
        GlobalUnlock(block);
        const LPARAM lParam = PackDDElParam(WM_DDE_DATA, std::uintptr_t(block), GlobalAddAtom("Flood"));
        if (!PostMessage(server, WM_DDE_DATA, WPARAM(self), lParam)) {
            GlobalFree(block);
            FreeDDElParam(WM_DDE_DATA, lParam);
        }
    }
    Report("done");
}

} // namespace

const ProgramAbout& AboutProgram()
{
    static const ProgramAbout about{"install_dde_peer", "listen | flood",
                                    "Asks for Program Manager over DDE and reports who answers; floods it.", ""};
    return about;
}

int WinMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int)
{
    alarm(60); // never outlive a test that forgot it
    WNDCLASS wc;
    wc.lpfnWndProc = PeerProc;
    wc.hInstance = instance;
    wc.lpszClassName = "DdePeer";
    if (!RegisterClass(&wc))
        return 1;
    HWND self = CreateWindow("DdePeer", "", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    const ATOM application = GlobalAddAtom("PROGMAN");
    const ATOM topic = GlobalAddAtom("PROGMAN");
    DdeBroadcastInitiate(self, LPARAM(MAKELONG(application, topic)));
    for (const Answer& a : answers)
        Report("ack " + std::to_string(PeerOf(a.from)) + " " + a.application + " " + a.topic);
    Report("answered " + std::to_string(answers.size()));
    if (std::strcmp(commandLine, "flood") != 0)
        return 0;

    const HWND server = HandleFromValue(std::uintptr_t(Number("VELDRAM_PEER_SERVER")));
    bool heard = false;
    for (const Answer& a : answers) {
        if (lstrcmpi(a.application.c_str(), "PROGMAN") != 0 || lstrcmpi(a.topic.c_str(), "PROGMAN") != 0)
            continue;
        if (a.from != server) {
            Report("wrong server");
            return 3;
        }
        heard = true;
    }
    if (!heard) {
        Report("wrong server");
        return 3;
    }
    Flood(self, server);
    for (;;)
        ::pause();
}
