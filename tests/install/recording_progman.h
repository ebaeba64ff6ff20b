// Program Manager as the installer's group step and uninstall see it, recorded: every call in
// order, with the answers a test chooses.
#pragma once

#include "install/groups.h"

#include <deque>
#include <string>
#include <vector>

// Program Manager as a recording: every call in order.
struct RecordingProgman : ProgmanConversation {
    bool HasServer() override { return server; }
    bool Connect() override
    {
        calls.push_back("connect");
        bool answer = true;
        if (!connectAnswers.empty()) {
            answer = connectAnswers.front();
            connectAnswers.pop_front();
        }
        server = answer;
        return answer;
    }
    unsigned Execute(const char* command) override
    {
        calls.push_back(command);
        return refused == command ? 0 : 0x8000;
    }
    void EnableServer() override { calls.push_back("enable"); }
    void ForgetServer() override
    {
        calls.push_back("forget");
        server = false;
    }

    bool StartedServer() override { return started; }

    bool server = false;
    bool started = false; // Connect found none running and started one
    std::deque<bool> connectAnswers;
    std::string refused; // the one command answered with a refusal
    std::vector<std::string> calls;
};
