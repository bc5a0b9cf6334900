#pragma once
// The section editor as a public class: add a section (m_iSectID then holds
// its number), or edit the section m_iSectID with its departments.
#include <QString>

class QWidget;

namespace zd::kitlib {

class clsSectionEdit {
public:
    int m_iSectID = 0;
    bool m_bAddNew = false;
    bool m_bCancel = true;
    QString m_strUserName;
    QWidget* m_pParent = nullptr;

    // Always false: the results are the members.
    bool Show();
};

} // namespace zd::kitlib
