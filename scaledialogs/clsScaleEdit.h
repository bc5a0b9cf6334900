#pragma once
// The scale editor as a public class: add a scale, or edit the scale of
// m_strIP. m_bCancel is false after a save.
#include <QString>

class QWidget;

namespace zd::kitlib {

class clsScaleEdit {
public:
    QString m_strIP;
    bool m_bAddNew = false;
    bool m_bCancel = true;
    QString m_strUserName;
    QWidget* m_pParent = nullptr;

    // Always false: the results are the members.
    bool Show();
};

} // namespace zd::kitlib
