#pragma once
// The configuration of the store's sections and scales as a public class:
// Show returns when the user closes the window; every change is already
// written.
#include <QString>

class QWidget;

namespace zd::kitlib {

class clsScaleConfig {
public:
    QString m_strUserName;
    QWidget* m_pParent = nullptr;

    // Always false.
    bool Show();
};

} // namespace zd::kitlib
