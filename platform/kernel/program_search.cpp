// Where a program is found: the installed program a command line names, the stand-in
// programs, programs on PATH and a program's icon file, and the words of a command line.
#include "platform/kernel/exec.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsProgram(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    return s;
}

bool EndsWithExe(const std::string& s)
{
    return s.size() >= 4 && UpperAscii(s.substr(s.size() - 4)) == ".EXE";
}

// The host program a DOS program path names: as given, or with ".EXE" dropped or added.
UINT FindInstalledProgram(const std::string& dosPath, std::string* host)
{
    std::vector<std::string> candidates{dosPath};
    std::size_t nameStart = dosPath.find_last_of("\\/:");
    std::string name = dosPath.substr(nameStart == std::string::npos ? 0 : nameStart + 1);
    if (EndsWithExe(dosPath))
        candidates.push_back(dosPath.substr(0, dosPath.size() - 4));
    else if (name.find('.') == std::string::npos)
        candidates.push_back(dosPath + ".EXE");
    UINT error = WINEXEC_FILE_NOT_FOUND;
    for (const std::string& candidate : candidates) {
        std::string path;
        int rc = DosToHostPath(candidate.c_str(), &path);
        if (rc != DOS_OK) {
            error = rc == DOS_ERROR_INVALID_DRIVE ? WINEXEC_PATH_NOT_FOUND : WINEXEC_FILE_NOT_FOUND;
            continue;
        }
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            *host = path;
            return 0;
        }
        struct stat dir;
        std::string parent = path.substr(0, path.rfind('/'));
        if (::stat(parent.empty() ? "/" : parent.c_str(), &dir) != 0)
            error = WINEXEC_PATH_NOT_FOUND;
    }
    return error;
}

// A program path with blanks that nobody quoted ("C:\MY APPS\VELDRAM.EXE", as Program
// Manager keeps its items): as Windows does, longer and longer parts of the line, each up to
// a blank, are tried as the program's path, the shortest first, after the first word has
// named none; the rest of the line holds the arguments. 0, or WINEXEC_FILE_NOT_FOUND.
UINT FindUnquotedProgram(std::string_view cmdLine, std::string* host, std::vector<std::string>* args)
{
    const std::size_t start = cmdLine.find_first_not_of(" \t");
    if (start == std::string_view::npos || cmdLine[start] == '"')
        return WINEXEC_FILE_NOT_FOUND;
    const std::string_view line = cmdLine.substr(start);
    // Each candidate ends where a blank follows a word; the first word was tried already.
    std::size_t end = line.find_first_of(" \t");
    while (end != std::string_view::npos) {
        const std::size_t next = line.find_first_not_of(" \t", end);
        if (next == std::string_view::npos)
            break;
        end = line.find_first_of(" \t", next);
        const std::string_view candidate = line.substr(0, end);
        if (candidate.find('"') != std::string_view::npos)
            break;
        if (FindInstalledProgram(std::string(candidate), host) == 0) {
            *args = SplitCommandLine(end == std::string_view::npos ? std::string_view() : line.substr(end));
            return 0;
        }
    }
    return WINEXEC_FILE_NOT_FOUND;
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view cmdLine)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : cmdLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::string FindStandInProgram(std::string_view name)
{
    // No place is compiled in: copied disks and a moved tree find the stand-ins wherever the
    // running program's own tree put them, and a build tree lays its programs out side by
    // side as an installed tree does.
    std::vector<std::string> dirs;
    if (std::string exeDir = HostProgramDirectory(); !exeDir.empty())
        dirs.push_back(std::move(exeDir));
    if (const char* programs = std::getenv("VELDRAM_PROGRAMS")) {
        std::string_view rest = programs;
        while (!rest.empty()) {
            std::size_t colon = rest.find(':');
            if (colon != 0)
                dirs.emplace_back(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const std::string& dir : dirs) {
        std::string path = dir + "/" + std::string(name);
        if (IsProgram(path))
            return path;
    }
    return FindProgramOnPath(name);
}

std::string FindProgramOnPath(std::string_view name)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty() && dir.front() == '/') {
            std::string candidate = std::string(dir) + "/" + std::string(name);
            if (IsProgram(candidate))
                return candidate;
        }
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return {};
}

std::string ProgramIconFile(const char* program)
{
    if (!program || !*program)
        return {};
    std::string path = program;
    const std::size_t name = path.find_last_of("\\/:");
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && (name == std::string::npos || dot > name))
        path.erase(dot);
    path += ".ICO";
    std::string host;
    struct stat st;
    if (DosToHostPath(path.c_str(), &host) != DOS_OK || ::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return host;
}

UINT ResolveCommandLine(const char* cmdLine, std::vector<std::string>* argv)
{
    if (!cmdLine)
        return WINEXEC_FILE_NOT_FOUND;
    std::vector<std::string> words = SplitCommandLine(cmdLine);
    if (words.empty())
        return WINEXEC_FILE_NOT_FOUND;
    std::string upper = UpperAscii(words.front());
    std::string host;
    if (upper == "PROGMAN" || upper == "PROGMAN.EXE" || upper == "WINHELP" || upper == "WINHELP.EXE") {
        host = FindStandInProgram(upper[0] == 'P' ? "progman" : "winhelp");
        if (host.empty())
            return WINEXEC_FILE_NOT_FOUND;
    } else if (UINT error = FindInstalledProgram(words.front(), &host)) {
        std::vector<std::string> args;
        if (FindUnquotedProgram(cmdLine, &host, &args) != 0)
            return error;
        args.insert(args.begin(), host);
        words = std::move(args);
    }
    words.front() = host;
    // Arguments reach a host program as UTF-8 text: a word in the code page is converted.
    for (std::size_t i = 1; i < words.size(); ++i)
        if (!codepage::IsUtf8(words[i]))
            words[i] = codepage::AnsiToUtf8(words[i]);
    *argv = std::move(words);
    return 0;
}
