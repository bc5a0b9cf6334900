// The parsers the fuzz loop runs: the settings reader and writer, the
// descriptor reader, the field decoders, the scale-list parser, the
// converters' byte-to-text direction, the conversion-script engine, the
// label designer's readers and the record decoders on the shipped
// descriptors.
#pragma once

#include "FuzzLoop.h"

#include <initializer_list>
#include <string>
#include <vector>

class QString;

namespace zdfuzz {

// Helpers the targets share.
std::string Utf8(const QString& text);
// The parts of one input, split at the byte 01: a file, then the names and
// values the target writes; always `count` parts, the missing ones empty.
std::vector<std::string> Parts(const std::string& input, std::size_t count);
// A text of the given byte values.
std::string Bytes(std::initializer_list<int> values);

// Every target, with its built-in seeds; files of the corpus folders join
// the seeds of the target they are given for.
std::vector<Target> AllTargets();

// Random conversion scripts, each run with its step budget and memory bound.
Target ScriptTarget();
// The label designer's readers: layout files; format, text and shop-name data.
std::vector<Target> LabelTargets();
// The record decoders on the shipped descriptors: fixed records, report files.
std::vector<Target> RecordTargets();

} // namespace zdfuzz
