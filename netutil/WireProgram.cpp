/*
 * Runs one command against each scale in turn and gathers one code per scale. For each scale the
 * address is resolved and connected first, and the command runs only if that gave 0; the code of
 * the step that ended the work goes into the result. The result is opened before the command word
 * is parsed and finished after the loop, so an unknown command leaves an empty result, and an
 * exception keeps the entries gathered before it.
 */
#include "WireProgram.h"

#include "SSConnection.h"
#include "WireCommands.h"
#include "WireExchangeFile.h"
#include "WireResult.h"

#include "TextUtil.h"

#include <cstdio>

namespace zd::zoltwire {

namespace {

constexpr const char* kUsage = "Syntax: KVZWTCP command file_num machine_1 [machine_2 ... machine_n]\n";
constexpr int kPortBase = 2000;
constexpr int kChunkSize = 1460;
constexpr int kConnectSeconds = 3;

// Resolves the scale's name and connects to the port its address gives: the
// number after the last "." plus the port base.
int ConnectMachine(SSConnection& connection, const std::string& name, std::string& addressText)
{
    if (const int code = connection.ResolveToAddressText(name, addressText))
        return code;
    const std::size_t dot = addressText.rfind('.');
    const long long last = dot == std::string::npos ? 0 : kvz::LeadingNumber(addressText.substr(dot + 1));
    return connection.Connect(addressText, static_cast<int>(last) + connection.portBase, kConnectSeconds);
}

} // namespace

int RunZoltwire(const std::vector<std::string>& args, const HostResolver& resolver, const std::string& folder)
{
    if (args.size() < 3) {
        std::fputs(kUsage, stderr);
        // This return comes before the result is opened, so a result of an earlier run stays in
        // place.
        return 0;
    }
    const long long fileNumber = kvz::LeadingNumber(args[1]);

    WireResult result(folder);
    if (!result.Open()) {
        std::fprintf(stderr, "Could not open file %s\n", "result");
        return 1;
    }
    const std::optional<Command> command = ParseCommand(args[0]);
    if (!command) {
        std::fprintf(stderr, "Unknown command %s", args[0].c_str());
    } else {
        // The try block encloses the whole loop: an exception also ends the run for the scales not
        // yet reached, and the scale that threw gets no entry.
        try {
            for (std::size_t i = 2; i < args.size(); ++i) {
                const std::string& scale = args[i];
                // A new connection for each scale, so that nothing carries over from the one
                // before.
                SSConnection connection(resolver);
                connection.portBase = kPortBase;
                connection.chunkSize = kChunkSize;
                std::string addressText;
                int code = ConnectMachine(connection, scale, addressText);
                if (code == 0) {
                    // The file name uses the resolved address, even when the scale was given by
                    // host name, so it can be built only after ConnectMachine has filled
                    // addressText.
                    code = RunCommand(connection, *command, fileNumber,
                                      folder + "/" + ExchangeFileName(addressText, fileNumber));
                    connection.Close();
                }
                result.Add(scale, code);
            }
        } catch (const SSError& error) {
            std::fputs(error.what(), stdout);
        } catch (...) {
            std::fputs("Unhandled exception occured!\n", stderr);
        }
    }
    if (!result.Finish()) {
        std::fprintf(stderr, "Could not open file %s\n", "result");
        return 1;
    }
    return 0;
}

} // namespace zd::zoltwire
