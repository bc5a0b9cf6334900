// The parsers the fuzz loop runs: the settings reader and writer, the
// descriptor reader, the field decoders, the scale-list parser and the
// converters' byte-to-text direction.
#pragma once

#include "FuzzLoop.h"

#include <string>
#include <vector>

namespace zdfuzz {

// Every target, with its built-in seeds; files of the corpus folders join
// the seeds of the target they are given for.
std::vector<Target> AllTargets();

} // namespace zdfuzz
