// Writes the manual page prismo(6) for the package: write_manual_page VERSION DATE FILE.
#include <cstdio>
#include <fstream>

#include "host/manual_page.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: write_manual_page VERSION DATE FILE\n");
        return 2;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << ManualPage::roff(argv[1], argv[2]);
    out.close();
    if (!out) {
        std::fprintf(stderr, "write_manual_page: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
