// "RDF" reads whole files from scales record by record into data files;
// "RDR" reads one record by its number.
#pragma once

#include "DriverContext.h"

#include <string>
#include <vector>

namespace kvz {

// Triples of file number, address and port.
int RunReadFiles(const DriverContext& context, const std::vector<std::string>& args);
// One quadruple of file number, record number, address and port.
int RunReadRecord(const DriverContext& context, const std::vector<std::string>& args);

} // namespace kvz
