// A neighbour that tries to exhaust Program Manager over DDE, for the conversation tests: it
// opens a conversation, holds as many more connections to Program Manager's socket as it is
// told, then posts 64 KB data blocks as fast as it can and never reads a reply. It writes
// "flooding" to the file $VELDRAM_FLOOD_REPORT when the posts begin and "done" when they end,
// then waits to be killed.
#include "platform/dde.h"
#include "platform/dos.h"
#include "platform/windows.h"
#include "platform/winmain.h"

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

HWND server = nullptr;

LRESULT FloodProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DDE_ACK && !server)
        server = HandleFromValue(wParam);
    return DefWindowProc(window, message, wParam, lParam);
}

int Count(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : 0;
}

void Report(const char* what)
{
    std::ofstream(std::getenv("VELDRAM_FLOOD_REPORT")) << what;
}

} // namespace

const ProgramAbout& AboutProgram()
{
    static const ProgramAbout about{"install_dde_flood", "", "Floods Program Manager with DDE connections and data.", ""};
    return about;
}

int WinMain(HINSTANCE instance, HINSTANCE, const char*, int)
{
    alarm(60); // never outlive a test that forgot it
    WNDCLASS wc;
    wc.lpfnWndProc = FloodProc;
    wc.hInstance = instance;
    wc.lpszClassName = "DdeFlood";
    if (!RegisterClass(&wc))
        return 1;
    HWND self = CreateWindow("DdeFlood", "", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    const ATOM application = GlobalAddAtom("PROGMAN");
    const ATOM topic = GlobalAddAtom("PROGMAN");
    DdeBroadcastInitiate(self, LPARAM(MAKELONG(application, topic)));
    if (!server)
        return 2;

    // Program Manager's socket is named by its process id.
    const std::string path = DosPrefixDirectory() + "/dde/" + std::to_string(HandleValue(server) >> 16);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // A full backlog refuses a connection for now: try again for a few seconds.
    std::vector<int> held;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (int(held.size()) < Count("VELDRAM_FLOOD_CONNECTIONS") && std::chrono::steady_clock::now() < deadline) {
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
    for (int i = 0; i < Count("VELDRAM_FLOOD_FRAMES"); ++i) {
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
    for (;;)
        ::pause();
}
