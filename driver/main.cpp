// KVZ, the console scale driver.
//
//   KVZ <command>[L] <arguments...>
//
// Commands: RDF (file, address, port)..., RDR file record address port,
// WT (exchange file, port)..., WTDELR (exchange file, port)...,
// DELF (file, address, port)..., DELR (file, record, address, port)..., VER.
// A trailing "L" on the command word writes "TCPDriver.log" and one log per
// scale job into the working folder, where "status", "result" and the data
// files read from scales go too.
//
// The exit status is the exit code as a byte: a caller maps a status above
// 127 to status - 256 (243 is -13).
//
// SIGTERM (or SIGINT) stops a run: "result" is written at once with the code
// of every scale job that has ended and -16 for every other one, and the
// program ends with 0.
//
// Environment, for tests only: KVZ_TIMEOUT_SCALE_PERCENT shortens the
// 30-second wait for a scale (connect, each send, each wait for data) to
// that percentage, e.g. 2 for 600 ms, so that time-out cases run quickly.

#include "Driver.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kvz::RunDriver(args);
}
