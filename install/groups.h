// The Program Manager group step: the commands that create the groups and items listed in the
// setup file's [progman.groups], in the order Program Manager must receive them.
//
// The conversation itself (DDE: connecting, starting Program Manager, posting commands and
// waiting for replies) is the installer program's; it implements ProgmanConversation, and
// tests record through one.
#pragma once

#include <string>

// Program Manager as the group step sees it. Called on the installer's one thread; Execute
// may dispatch DDE messages while it waits, nothing else.
struct ProgmanConversation {
    virtual ~ProgmanConversation() = default;
    // True while a server is known (from a successful Connect until ForgetServer).
    virtual bool HasServer() = 0;
    // Connects to "PROGMAN"/"PROGMAN", starting Program Manager when no window answers. On
    // success the answering window becomes the server: brought to the top, restored and
    // disabled for input until EnableServer. False when no server could be had.
    virtual bool Connect() = 0;
    // Sends one command to the server and waits for its reply: 0x8000 accepted, 0 refused,
    // 1 answered with data.
    virtual unsigned Execute(const char* command) = 0;
    // Enables the server's window for input again.
    virtual void EnableServer() = 0;
    // Forgets the server and the window that acknowledged the conversation.
    virtual void ForgetServer() = 0;

    // True when Connect found no Program Manager running and started it.
    virtual bool StartedServer() = 0;
};

// A command about one group ("[creategroup(%s)]", "[showgroup(%s,2)]", "[deletegroup(%s)]")
// with the name between double quotes, as the group step sends it. False when the name holds a
// double quote or the command would pass Program Manager's 127 characters: it cannot be sent.
bool FormatGroupCommand(const char* format, const char* group, std::string* command);

// Connects when no server is known yet, then creates the group (or brings it to the front).
// True when there is a server and the group was created: items added now go into it. A group
// whose creategroup cannot be sent is noted in the run's outcome.
bool OpenProgman(ProgmanConversation& progman, const char* group);

// Writes Program Manager's window placement, then creates every group of [progman.groups]
// with its items under the progress dialog: creategroup and the group's additem commands,
// group by group; showgroup (as an icon) for each group line without a field 2; creategroup
// again for the first line that has one (it ends in front); exitprogman. False when
// [progman.groups] is missing. Every text in a command (group name, command line, title,
// icon file) goes between double quotes, so that none can end its parameter or command early.
// A text that holds a double quote, or a command longer than Program Manager's limit (127
// characters, 199 for additem), is not sent, and the group name or item title is noted in the
// run's outcome (install/outcome.h); a group that could not be created gets no items, which
// would otherwise land in the group before it.
bool BuildProgmanGroups(ProgmanConversation& progman);
