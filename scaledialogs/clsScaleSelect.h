#pragma once
// The scale picker as programs use it: set the inputs, call Show, read the
// chosen scales' addresses back.
//
//   zd::kitlib::clsScaleSelect picker;
//   picker.m_iDeptID = -1;            // every used scale
//   picker.m_strUserName = user;      // whose rights apply
//   picker.Show();
//   if (!picker.m_bCancel) send(picker.m_strScales.split(';'));
#include <QString>
#include <QStringList>

class QWidget;

namespace zd::kitlib {

class clsScaleSelect {
public:
    // True: several scales may be checked, all start checked. False: one.
    bool m_bMultiSelect = true;
    // Out: true unless the window closed through a successful OK.
    bool m_bCancel = true;
    // Out after OK: the checked addresses in list order joined by ";". After
    // Cancel it keeps its value, or is empty after a refused OK.
    QString m_strScales;
    // -1: every used scale; otherwise the used scales of the sections linked
    // to that department number.
    int m_iDeptID = 0;
    // The logged-in user whose rights enable the window's controls.
    QString m_strUserName;
    // The reachability test; empty for <root>/bin/Echoprobe.
    QString m_strProbeProgram;
    // The window the picker is modal to; none for an application-modal one.
    QWidget* m_pParent = nullptr;
    // Addresses that start unticked when all start ticked (the source of a
    // copy, which may not be among its targets).
    QStringList m_startUnticked;

    // Runs the picker modally. Always false: the results are the members.
    bool Show();
};

} // namespace zd::kitlib
