#pragma once
// Scale addresses are typed by hand and kept as text. Before an address is
// stored or handed to a program it must be a dotted IPv4 address; leading
// zeros ("192.168.001.010") are dropped as the driver drops them, so that one
// scale has one spelling and a zero-padded part is never read as octal.
#include <QString>

#include <optional>

namespace zd::kitlib {

// The address in plain dotted decimal, or nothing when the text (blanks at
// either end aside) is anything else than four decimal parts of 0 to 255.
std::optional<QString> CheckScaleAddress(const QString& text);

} // namespace zd::kitlib
