// "WT" sends exchange files to scales, one frame per line and one answer byte
// per frame; "WTDELR" is its delete-only twin. One job (and one connection)
// per argument pair.
#pragma once

#include "DriverContext.h"

#include <optional>
#include <string>
#include <vector>

namespace kvz {

struct IpAndFile {
    std::string ip;
    std::string fileNumber;
};

enum class WriteRule {
    Write,   // "WT": <address>.<file>.DAT, five dots
    Delete,  // "WTDELR": <address>.<unused>.<file>.DAT, six dots
};

// The scale address and file number from the name part of an exchange file
// path (after the last "/" or "\"); nothing when the name does not follow the rule.
std::optional<IpAndFile> GetIPAndFileNo(const std::string& path, WriteRule rule);

// Pairs of exchange file and port. 0 after a run, -13 when a name is refused
// (nothing is started then and no "result" is written).
int RunWrite(const DriverContext& context, const std::vector<std::string>& args);
int RunWriteDelete(const DriverContext& context, const std::vector<std::string>& args);

} // namespace kvz
