// Stands in for a program of the suite, or a user's tool, in the tests of the
// Tool menu: it writes its working folder and then its arguments, one per
// line, into "<its own path>.started" (whole, by a rename) and ends.
#include <climits>
#include <cstdio>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    const std::string done = std::string(argv[0]) + ".started";
    const std::string part = done + ".part";
    FILE* out = std::fopen(part.c_str(), "w");
    if (!out)
        return 1;
    char cwd[PATH_MAX];
    std::fprintf(out, "%s\n", getcwd(cwd, sizeof cwd) ? cwd : "");
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    if (std::fclose(out) != 0)
        return 1;
    return std::rename(part.c_str(), done.c_str()) == 0 ? 0 : 1;
}
