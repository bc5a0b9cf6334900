/*
 * Runs the modal scale dialog once with the settings gathered in this object and turns its
 * semicolon-separated result into a list of addresses.
 */
#include "scaledialogs/KitScalePicker.h"

#include "scaledialogs/clsScaleSelect.h"

namespace zd::kitlib {

KitScalePicker::KitScalePicker(QString userName, QWidget* parent) : m_userName(std::move(userName)), m_parent(parent) {}

QStringList KitScalePicker::PickScales(std::optional<int> deptId, bool multiSelect)
{
    clsScaleSelect picker;
    // Without a department the dialog keeps its own default; -1 is passed on like any other
    // number.
    if (deptId)
        picker.m_iDeptID = *deptId;
    picker.m_bMultiSelect = multiSelect;
    picker.m_strUserName = m_userName;
    picker.m_strProbeProgram = m_probeProgram;
    picker.m_pParent = m_parent;
    picker.m_startUnticked = m_startUnticked;
    picker.Show();
    if (picker.m_bCancel)
        return {};
    return picker.m_strScales.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace zd::kitlib
