// Stands in for the reachability test in window tests, so that they need no
// ICMP rights. It answers by address: the addresses listed (comma-separated)
// in KITLIB_FAKE_SILENT do not answer (exit status 255, the -1 of the real
// program), every other address answers (0). When KITLIB_FAKE_LOG names a
// file, it appends one line per run: the working folder, then each argument,
// separated by "|". KITLIB_FAKE_DELAY_MS makes it answer that much later.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (const char* delay = std::getenv("KITLIB_FAKE_DELAY_MS"))
        usleep(static_cast<useconds_t>(std::atoi(delay)) * 1000);
    if (const char* log = std::getenv("KITLIB_FAKE_LOG")) {
        if (FILE* f = std::fopen(log, "a")) {
            char cwd[4096] = {};
            if (!getcwd(cwd, sizeof cwd))
                cwd[0] = '\0';
            std::string line = cwd;
            for (int i = 1; i < argc; ++i)
                line += std::string("|") + argv[i];
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }
    if (argc < 5)
        return 0;
    const std::string address = argv[1];
    const char* silent = std::getenv("KITLIB_FAKE_SILENT");
    const std::string list = std::string(",") + (silent ? silent : "") + ",";
    if (list.find("," + address + ",") != std::string::npos) {
        std::printf("Result:False");
        return 255;
    }
    std::printf("Result:True");
    return 0;
}
