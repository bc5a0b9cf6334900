#pragma once
// How a program lets the user choose scales: the shared scale
// picker in the program (KitScalePicker), a scripted choice in tests.
#include <QStringList>

#include <optional>

namespace zd::kitlib {

class ScalePicker {
public:
    virtual ~ScalePicker() = default;

    // Runs the picker. deptId -1 lists every used scale, another number the
    // used scales of the sections linked to that department; nullopt leaves
    // the picker's own default. Gives the chosen addresses in the picker's
    // order, or nothing when the user cancelled.
    virtual QStringList PickScales(std::optional<int> deptId, bool multiSelect) = 0;
};

} // namespace zd::kitlib
