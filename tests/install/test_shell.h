// A shell for tests: the installer's texts, a recording progress dialog, and dialogs that
// answer from a script the way a user would.
#pragma once

#include "install/progress.h"
#include "install/setupinfo.h"
#include "install/shell.h"

#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>

// The shell installs itself for as long as it lives, and its destructor leaves no shell set, so
// tests should have one at a time.
struct TestShell : InstallerShell {
    TestShell() { SetInstallerShell(this); }
    ~TestShell() override { SetInstallerShell(nullptr); }

    const char* LoadText(int number) override
    {
        // Static, so the pointers handed out stay valid after the return. A number not listed
        // gives an empty string, not null.
        static const std::map<int, std::string> texts = {
            {IDS_COPYING, "Copying %s"},
            {IDS_COPYING_FILES, "Setup is copying files..."},
            {IDS_DISKS_SECTION, "disks"},
            {IDS_COPY_SECTION, "app.copy.appstuff"},
            {IDS_GROUPS_SECTION, "progman.groups"},
            {IDS_BUILDING_GROUPS, "Building Program Manager Groups..."},
        };
        const auto found = texts.find(number);
        return found == texts.end() ? "" : found->second.c_str();
    }

    void OpenProgressDialog() override
    {
        ++openCount;
        // A reopened dialog starts with a fresh bar, while log and lines run on across openings.
        bar = ProgressBarValues{};
        log.push_back("open");
    }
    void CloseProgressDialog() override
    {
        --openCount;
        log.push_back("close");
    }
    bool SetProgressLine(int id, const char* text) override
    {
        lines[id] = text;
        log.push_back("line " + std::to_string(id) + " " + text);
        return true;
    }
    bool SendProgressBar(unsigned message, std::uint32_t value) override
    {
        ApplyBarMessage(bar, message, value);
        // Delta steps move the bar but stay out of the log, so expected logs need not follow every
        // step. Whatever else is not a range is logged as a position, such as "pos 40".
        if (message != PRO_DELTAPOS)
            log.push_back((message == PRO_SETRANGE ? "range " : "pos ") + std::to_string(value));
        return true;
    }

    int PromptForDisk(char disk, char* directory, std::size_t size) override
    {
        // Recorded before the answer is applied, so prompts holds the directory that was proposed,
        // not the one typed.
        prompts.push_back(std::string(1, disk) + " " + directory);
        if (diskAnswers.empty())
            return 1;
        const auto [answer, typed] = diskAnswers.front();
        diskAnswers.pop_front();
        // Only answer 2 changes the caller's directory, and an empty typed text leaves the
        // proposal as it is. The text is cut to fit size.
        if (answer == 2 && !typed.empty())
            std::snprintf(directory, size, "%s", typed.c_str());
        return answer;
    }
    int ShowCopyError(int code, const char* path) override
    {
        errors.push_back(std::to_string(code) + " " + path);
        if (errorAnswers.empty())
            return 0;
        const int answer = errorAnswers.front();
        errorAnswers.pop_front();
        return answer;
    }
    bool PumpMessages() override
    {
        ++pumps;
        // The count is raised first, so quitAtPump = 1 makes the very first call return false.
        // Only that one call does; later calls return true again. The initial -1 is not reached,
        // since pumps counts up from 0.
        return pumps != quitAtPump;
    }
    void SetErrorMode(unsigned mode) override { log.push_back("errormode " + std::to_string(mode)); }
    void GetScreenSize(int* width, int* height) override
    {
        *width = screenWidth;
        *height = screenHeight;
    }

    // Opens less closes: 0 once the calls balance.
    int openCount = 0;
    ProgressBarValues bar;
    // The last text set for each line id; the earlier ones are found in log.
    std::map<int, std::string> lines;
    // Dialog, bar and error mode calls in one sequence, so a test can check their order against
    // each other.
    std::vector<std::string> log;
    std::vector<std::string> prompts;
    std::vector<std::string> errors;
    // Disk prompt answers (answer, directory typed on OK); with none left the prompt answers 1.
    std::deque<std::pair<int, std::string>> diskAnswers;
    // Error dialog answers; with none left the dialog answers 0 (abort).
    std::deque<int> errorAnswers;
    int pumps = 0;
    int quitAtPump = -1;
    int screenWidth = 640;
    int screenHeight = 480;
};

// Loads a setup text as the current image for the life of the object.
struct CurrentSetup {
    explicit CurrentSetup(const std::string& text)
        : info(SetupInfoFromBytes(text.data(), text.size()))
    {
    }
    ~CurrentSetup() { FreeSetupInfo(info); }
    // Owned here and freed by the destructor, so the object must not be copied.
    SetupInfo* info;
};
