// The installer's DDE conversation with Program Manager.
#include "install/dde_client.h"

#include "install/setup_main.h"
#include "platform/dde/dde.h"
#include "platform/kernel/exec.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// ===== The conversation =====
struct Conversation {
    HWND window = nullptr;       // the DDE window, our end of every conversation
    HWND server = nullptr;       // Program Manager's window while the conversation is open
    bool started = false;        // the server was started for this conversation
    // Set by DdeWndProc when a matching answer arrives and cleared when that window terminates;
    // DdeInitiate returns it.
    HWND acknowledging = nullptr;
    // WM_DDE_ACK answers both a broadcast and a posted command, with lParam laid out differently
    // for each; this flag tells DdeWndProc which layout it holds.
    bool initiating = false;
    ATOM application = 0; // what the initiate asks for, while initiating (0: any)
    ATOM topic = 0;
    // The 0x8000 bit of the last command's acknowledgement, handed from DdeWndProc to
    // DdeWaitReply.
    unsigned replyStatus = 0;
};
Conversation dde;

constexpr const char* kDdeClass = "ddeClass";

} // namespace

bool CreateDdeWindow(HINSTANCE instance, HINSTANCE previousInstance)
{
    if (!previousInstance) {
        WNDCLASS wc;
        wc.lpfnWndProc = DdeWndProc;
        wc.hInstance = instance;
        wc.lpszClassName = kDdeClass;
        if (!RegisterClass(&wc))
            return false;
    }
    // Clears any earlier conversation, so it must come before the new window is stored.
    dde = {};
    dde.window = CreateWindow(kDdeClass, "", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (!dde.window)
        return false;
    DdeListen();
    return true;
}

void DestroyDdeWindow()
{
    if (dde.window && IsWindow(dde.window))
        DestroyWindow(dde.window);
    dde = {};
}

HWND DdeInitiate(ATOM application, ATOM topic)
{
    dde.initiating = true;
    dde.application = application;
    dde.topic = topic;
    // The answers must reach DdeWndProc inside this call: once it returns the flag drops, and a
    // WM_DDE_ACK is then read as the reply to a command.
    DdeBroadcastInitiate(dde.window, LPARAM(MAKELONG(application, topic)));
    dde.initiating = false;
    return dde.acknowledging;
}

HWND DdeConnect(const char* application, const char* topic, bool* started)
{
    const ATOM applicationAtom = GlobalAddAtom(application);
    const ATOM topicAtom = GlobalAddAtom(topic);
    HWND answer = DdeInitiate(applicationAtom, topicAtom);
    if (!answer) {
        // WinExec reports success with a value above 31; the broadcast is then repeated once.
        // *started is written only on this path, so the caller sets it to false beforehand, as
        // Connect does.
        if (WinExec(application, SW_SHOWNORMAL) > 31) {
            answer = DdeInitiate(applicationAtom, topicAtom);
            if (started)
                *started = answer != nullptr;
        }
    }
    // Global atoms are counted: this drops the references added above, while DdeWndProc drops
    // those that come with an acknowledgement.
    GlobalDeleteAtom(applicationAtom);
    GlobalDeleteAtom(topicAtom);
    return answer;
}

LRESULT DdeWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND sender = HandleFromValue(wParam);
    switch (message) {
    case WM_DDE_ACK:
        if (dde.initiating) {
            // Any process of the user may answer a broadcast: a server that names another
            // application or topic is not the one asked for.
            const ATOM application = LOWORD(DWORD(lParam));
            const ATOM topic = HIWORD(DWORD(lParam));
            if ((!dde.application || application == dde.application) && (!dde.topic || topic == dde.topic))
                dde.acknowledging = sender;
            // Released even when the answer is passed over, or the atoms would stay in the global
            // table.
            GlobalDeleteAtom(application);
            GlobalDeleteAtom(topic);
        } else {
            std::uintptr_t status = 0;
            std::uintptr_t commands = 0;
            if (UnpackDDElParam(message, lParam, &status, &commands)) {
                // Only the top bit is kept: a status of 0x0001 becomes 0 and cannot be mistaken
                // for the 1 that DdeWaitReply returns for data.
                dde.replyStatus = unsigned(status) & 0x8000;
                FreeDDElParam(message, lParam);
            }
        }
        return 0;
    case WM_DDE_DATA: {
        // Nothing is asked of the data; the block and the item are ours to free.
        std::uintptr_t data = 0;
        std::uintptr_t item = 0;
        if (UnpackDDElParam(message, lParam, &data, &item)) {
            GlobalFree(reinterpret_cast<HGLOBAL>(data));
            GlobalDeleteAtom(ATOM(item));
            FreeDDElParam(message, lParam);
        }
        return 0;
    }
    case WM_DDE_TERMINATE:
        PostMessage(sender, WM_DDE_TERMINATE, WPARAM(window), 0);
        if (sender == dde.acknowledging)
            dde.acknowledging = nullptr;
        return 0;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

unsigned DdeExecute(HWND server, const char* command)
{
    const std::size_t length = std::strlen(command);
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, DWORD(length + 1));
    if (!block)
        return 0;
    char* text = static_cast<char*>(GlobalLock(block));
    if (!text) {
        GlobalFree(block);
        return 0;
    }
    std::memcpy(text, command, length + 1);
    GlobalUnlock(block);
    unsigned reply = 0;
    // Cleared before posting, so that an earlier command's status is not taken for this one's.
    dde.replyStatus = 0;
    const LPARAM packed = PackDDElParam(WM_DDE_EXECUTE, 0, std::uintptr_t(block));
    // A failed post leaves the packed parameter with us, so it is freed here; the block has its
    // own release below.
    if (PostMessage(server, WM_DDE_EXECUTE, WPARAM(dde.window), packed))
        reply = DdeWaitReply(server);
    else
        FreeDDElParam(WM_DDE_EXECUTE, packed);
    GlobalFree(block);
    return reply;
}

// Only DDE messages are taken while waiting; the rest stay queued. A server that ends the
// conversation, goes away, or stays silent for the time limit ends the wait with 0.
unsigned DdeWaitReply(HWND server)
{
    // Fixed once for the whole wait, so messages from other windows do not extend it; the steady
    // clock ignores changes of the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDdeReplyTimeoutMs);
    for (;;) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE)) {
            if (std::chrono::steady_clock::now() >= deadline)
                return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        // PeekMessage delivers WM_QUIT whatever the filter range, so it has to be tested for here.
        if (msg.message == WM_QUIT)
            return 0;
        TranslateMessage(&msg);
        // Dispatching comes before the tests below because DdeWndProc unpacks the message:
        // replyStatus is set there, and a data block is freed there.
        DispatchMessage(&msg);
        // Another window's message has been handled by now, but it does not end the wait for this
        // server.
        if (HandleFromValue(msg.wParam) != server)
            continue;
        if (msg.message == WM_DDE_ACK)
            return dde.replyStatus;
        if (msg.message == WM_DDE_DATA)
            return 1;
        if (msg.message == WM_DDE_TERMINATE)
            return 0;
    }
}

bool DdeProgman::HasServer()
{
    return dde.server != nullptr;
}

bool DdeProgman::Connect()
{
    bool started = false;
    HWND server = DdeConnect("PROGMAN", "PROGMAN", &started);
    if (!server)
        return false;
    dde.server = server;
    dde.started = started;
    DdeBringWindowToTop(server);
    DdeShowWindow(server, SW_RESTORE);
    // Keeps the person's input out of Program Manager while commands are sent; EnableServer undoes
    // it.
    DdeEnableWindow(server, FALSE);
    return true;
}

unsigned DdeProgman::Execute(const char* command)
{
    // Without a server the result is 0, the same as for a refused command.
    return dde.server ? DdeExecute(dde.server, command) : 0;
}

void DdeProgman::EnableServer()
{
    if (dde.server)
        DdeEnableWindow(dde.server, TRUE);
}

bool DdeProgman::StartedServer()
{
    return dde.started;
}

void DdeProgman::ForgetServer()
{
    // The DDE window is kept, so Connect can be called again. StartedServer answers false from
    // here on, so it must be asked earlier.
    dde.server = nullptr;
    dde.started = false;
    dde.acknowledging = nullptr;
}
