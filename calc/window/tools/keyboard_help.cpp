// Writes the key table's part of the help's Keyboard topic into a help file, in place:
// keyboard_help VELDRAM.HLP. Run by the build target keyboard_help after a key changed; a test
// fails while the shipped file and the table disagree.
#include "calc/window/key_table.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: keyboard_help HELPFILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) {
        std::fprintf(stderr, "keyboard_help: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string updated = WithKeyboardHelp(file);
    if (updated.empty()) {
        std::fprintf(stderr, "keyboard_help: %s lacks the key table's marker comments\n", argv[1]);
        return 1;
    }
    if (updated == file)
        return 0;
    const std::string temporary = std::string(argv[1]) + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << updated;
        if (!out.flush()) {
            std::fprintf(stderr, "keyboard_help: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "keyboard_help: cannot replace %s\n", argv[1]);
        return 1;
    }
    return 0;
}
