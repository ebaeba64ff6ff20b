// Program start (WinExec), the readiness handshake with a started program, and WinHelp with its
// one viewer per help file.
//
// Qt-free. Its only state: the ready channels of started programs that were still silent when
// WinExec stopped waiting (kept open until they answer or end). Programs are started directly from an argument vector, never
// through a shell. A started program is detached (it is not our child after WinExec returns,
// so it leaves no zombie and outlives us).
//
// Readiness: WinExec passes the child the write end of a pipe in VELDRAM_READY_FD=<fd>; the
// child calls SignalProgramReady once it first waits for input (the platform's GetMessage
// does, and so does winhelp once its window is shown). WinExec returns when that byte
// arrives. The child's nCmdShow arrives in VELDRAM_CMDSHOW=<n>.
//
// Where the stand-in programs (progman, winhelp) are looked for, in order: the directory of
// the running program's executable (an installed tree's bin/, or the build tree's, where the
// programs sit side by side), each directory of VELDRAM_PROGRAMS (a ':' list), then PATH.
#pragma once

#include "platform/kernel/wintypes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct HWND__;

// WinExec error results (Windows numbering); a successful start returns a value above 31.
inline constexpr UINT WINEXEC_OUT_OF_MEMORY = 0;
inline constexpr UINT WINEXEC_FILE_NOT_FOUND = 2;
inline constexpr UINT WINEXEC_PATH_NOT_FOUND = 3;
inline constexpr UINT WINEXEC_ACCESS_DENIED = 5;
inline constexpr UINT WINEXEC_BAD_FORMAT = 11; // also: the program ended before it was ready

// How long WinExec waits for the ready byte. A program that is still running but silent when
// the time is up counts as started.
inline constexpr int WINEXEC_READY_TIMEOUT_MS = 10000;
// For tests: another bound (milliseconds); a negative value restores the default.
void WinExecSetReadyTimeout(int milliseconds);

// Starts the program that cmdLine names: its first word is PROGMAN or WINHELP (with or
// without ".EXE", any case) for the stand-ins, or a DOS path of an installed program (a
// missing ".EXE" on the host is tolerated both ways). The words after it are its arguments
// (blanks separate them; double quotes group). A path with blanks is given between double
// quotes, or unquoted: when the first word names no program, the line up to the second
// blank, the third, ... is tried in turn (shortest first, as Windows does). Returns > 31 once
// the program is ready, or an error below 32.
UINT WinExec(const char* cmdLine, UINT nCmdShow);

// The host program and arguments that WinExec(cmdLine) would start: argv[0] is the host path,
// and the arguments are UTF-8 (a word that is not is taken as code-page text and converted).
// Returns 0, or the error WinExec would return.
UINT ResolveCommandLine(const char* cmdLine, std::vector<std::string>* argv);

// Starts hostProgram with args (argv[1..]) and waits for readiness as WinExec does.
UINT StartHostProgram(const std::string& hostProgram, const std::vector<std::string>& args,
                      UINT nCmdShow);

// The host path of the icon file that carries a program's icon (see ExtractIcon in
// cursors_icons.h): the program's DOS path with the extension ".ICO", or an ".ICO" path itself,
// when that file exists. Empty otherwise.
std::string ProgramIconFile(const char* program);

// ---- Documents ---------------------------------------------------------------------------

// The command that opens a document (a DOS path) with the desktop's default application:
// "xdg-open HOSTPATH", with xdg-open found on PATH (its bare name when it is not there).
// False when the path cannot be mapped.
bool DocumentOpenCommand(const char* document, std::vector<std::string>* argv);
// Runs that command. xdg-open hands the document on and ends, so nothing waits for a ready
// byte: the result is > 31 once xdg-open has been started, an error below 32 otherwise.
UINT OpenDocument(const char* document);

// The absolute path of a program found on PATH; empty when it is not there.
std::string FindProgramOnPath(std::string_view name);

// The host path of a stand-in program ("progman", "winhelp") by the search above; empty
// when not found.
std::string FindStandInProgram(std::string_view name);

// Called by the started program when it first waits for input: writes the one ready byte to
// VELDRAM_READY_FD and closes it. Later calls, and calls in a program not started by
// WinExec, do nothing.
void SignalProgramReady();

// The words of a command line (pure): blanks separate, double quotes group and are removed.
std::vector<std::string> SplitCommandLine(std::string_view cmdLine);

// ---- Help --------------------------------------------------------------------------------

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;
inline constexpr UINT HELP_CONTENTS = 0x0003;

// One viewer per help file: a help request for a file whose viewer runs goes to that viewer
// (which comes to the front at the new topic); otherwise winhelp starts, beside the calling
// window when its screen rectangle `beside` is given: "winhelp -context N | -index -opener PID
// [-beside L,T,R,B] FILE" with the host path. HELP_QUIT tells the file's viewer that this
// process no longer needs it; the viewer closes once no process that asked for it does. Returns
// TRUE once the request is carried out (or, for HELP_QUIT, when no viewer runs).
BOOL WinHelpFile(const char* helpFile, UINT command, DWORD data, const RECT* beside);
// The command line of a new viewer for that request (argv[0] the viewer's host path), as a
// caller outside any window starts it; false when there is nothing to start (HELP_QUIT, no
// file, no viewer).
bool HelpViewerCommand(const char* helpFile, UINT command, DWORD data, std::vector<std::string>* argv);

// WinHelp(owner, helpFile, command, data): the new viewer opens beside the owner window.
BOOL WinHelp(HWND__* owner, const char* helpFile, UINT command, DWORD data);

// ---- The viewer's side of the help requests --------------------------------------------------
// A request is one line, "context N", "index" or "quit", over the help file's Unix socket; the
// viewer answers one byte once done. The sockets live in <prefix>/help, a directory only this
// user may enter (DosOpenPrivateDirectory), each named by a hash of its help file's host path,
// so no other user can take a file's name first; both ends also check that the other is this
// user. The viewer never waits for a sender: each connection has kHelpRequestDeadlineMs from
// its arrival to send its line, a longer line or a later one is dropped, and at most
// kMaxWaitingHelpRequests wait at once (a newcomer beyond them is turned away), so a sender
// that trickles its bytes holds nothing but its own connection.

inline constexpr int kHelpRequestDeadlineMs = 2000;
inline constexpr std::size_t kMaxWaitingHelpRequests = 16;

// A request read whole: its text, the sending process and the connection to answer on.
struct HelpRequest {
    std::string text;
    int senderPid = 0;
    int connection = -1;
};

// A viewer's listening socket and the connections whose line has not come in full yet.
struct HelpListener {
    struct Waiting {
        int fd = -1;
        int pid = 0;
        std::string text;
        long long deadlineMs = 0; // on the steady clock
    };
    int listenFd = -1;
    std::string socketName;
    std::vector<Waiting> waiting;
};

// Starts listening for the help file's requests. False when another viewer of the file
// already listens, or the socket cannot be made.
bool ListenForHelpRequests(const std::string& hostFile, HelpListener* listener);

// Sends a request to the file's viewer and waits for its answer; false when no viewer answers.
bool SendHelpRequest(const std::string& hostFile, const std::string& request);

// Without waiting: takes the connections that have arrived (of this user only), reads what
// each has sent, drops those past their deadline, and returns the requests now whole, each to
// be answered with AnswerHelpRequest. The viewer calls it when one of HelpRequestDescriptors
// is readable or HelpRequestWaitMs has passed.
std::vector<HelpRequest> ServiceHelpRequests(HelpListener* listener);
// The descriptors to watch for input: the listening socket, then the waiting connections.
std::vector<int> HelpRequestDescriptors(const HelpListener& listener);
// Milliseconds until the first waiting connection's deadline; -1 when none waits.
int HelpRequestWaitMs(const HelpListener& listener);

void AnswerHelpRequest(int connection);

// Stops listening and drops the waiting connections: the file is free for another viewer.
void StopHelpRequests(HelpListener* listener);
