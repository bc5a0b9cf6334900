// "DELF" clears whole files on scales, "DELR" deletes single records. One
// connection per scale for all of its items, one answer byte per frame.
#pragma once

#include "DriverContext.h"

#include <string>
#include <vector>

namespace kvz {

// Triples of file number, address and port.
int RunDeleteFiles(const DriverContext& context, const std::vector<std::string>& args);
// Quadruples of file number, record number, address and port.
int RunDeleteRecords(const DriverContext& context, const std::vector<std::string>& args);

} // namespace kvz
