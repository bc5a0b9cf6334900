// Answers every shared scale picker that comes up in a window test, once its
// probes have ended: OK (after adjust may change the checks), or Cancel when
// asked. A test makes one before the command that opens the picker.
#pragma once

#include "scaledialogs/frmScaleSelect.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace zd::kitlib::test {

class PickerDriver {
public:
    PickerDriver()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    std::function<void(frmScaleSelect&)> adjust;
    bool cancel = false;
    int shown = 0;      // pickers answered
    int accepted = 0;   // of them, closed by OK
    // The addresses each picker listed, in list order.
    std::vector<QStringList> listed;

private:
    void poll()
    {
        auto* form = qobject_cast<frmScaleSelect*>(QApplication::activeModalWidget());
        if (!form || !form->isVisible() || form->runningProbes() > 0)
            return;
        ++shown;
        QStringList addresses;
        for (const auto& item : form->selection().items())
            addresses << item.SC_IP;
        listed.push_back(addresses);
        if (cancel) {
            QTest::mouseClick(form->cmdCancel(), Qt::LeftButton);
            return;
        }
        if (adjust)
            adjust(*form);
        ++accepted;
        QTest::mouseClick(form->cmdOK(), Qt::LeftButton);
    }

    QTimer m_timer;
};

} // namespace zd::kitlib::test
