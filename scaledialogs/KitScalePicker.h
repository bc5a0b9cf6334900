#pragma once
// The shared scale picker of the dialog library, one object per use.
#include "scaledialogs/ScalePicker.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace zd::kitlib {

class KitScalePicker : public ScalePicker {
public:
    // userName: whose rights enable the picker's controls. parent: the window
    // the picker is modal to.
    explicit KitScalePicker(QString userName = QString(), QWidget* parent = nullptr);

    // The reachability test the picker runs per scale; empty for the root's
    // own.
    void setProbeProgram(const QString& program) { m_probeProgram = program; }
    void setUserName(const QString& userName) { m_userName = userName; }
    // The window the picker opens centred over and is modal to.
    void setParent(QWidget* parent) { m_parent = parent; }
    QWidget* parent() const { return m_parent; }
    // Scales that start unticked in a multi-select list.
    void setStartUnticked(const QStringList& scales) { m_startUnticked = scales; }

    QStringList PickScales(std::optional<int> deptId, bool multiSelect) override;

private:
    QString m_userName;
    QWidget* m_parent;
    QString m_probeProgram;
    QStringList m_startUnticked;
};

} // namespace zd::kitlib
