// The installer's end of the DDE conversation with Program Manager: the "ddeClass" window,
// connecting (starting Program Manager when nobody answers), posting commands and waiting for
// their replies.
//
// Owns: the conversation state (DDE window, server and whether it was started for it,
// acknowledging window, initiating flag and the application and topic asked for, reply status).
#pragma once

#include "install/groups.h"
#include "platform/windows.h"

// Registers "ddeClass" (first instance only) and creates the hidden DDE window. False on failure.
bool CreateDdeWindow(HINSTANCE instance, HINSTANCE previousInstance);
void DestroyDdeWindow();

// The answering window for the application and topic, starting the application (WinExec) when
// none answers at first (then *started, may be null, is set); null when there is none.
HWND DdeConnect(const char* application, const char* topic, bool* started = nullptr);
// Broadcasts WM_DDE_INITIATE; the window that acknowledged naming this application and topic
// (the last one when several did). An acknowledgement that names others is passed over.
HWND DdeInitiate(ATOM application, ATOM topic);
// Posts one command and waits for the reply: 0x8000 accepted, 0 refused (or no reply), 1 data.
unsigned DdeExecute(HWND server, const char* command);
unsigned DdeWaitReply(HWND server);

// How long a reply may take before the wait gives up (milliseconds).
inline constexpr int kDdeReplyTimeoutMs = 30000;

LRESULT DdeWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Program Manager as the group step asks for it, over the conversation above.
struct DdeProgman final : ProgmanConversation {
    bool HasServer() override;
    bool Connect() override;
    unsigned Execute(const char* command) override;
    void EnableServer() override;
    void ForgetServer() override;
    bool StartedServer() override;
};
