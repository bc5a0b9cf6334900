#pragma once
// The label designer's start: one running copy per user (the lock
// "Tagcraft"), the designer's services started from the program folder, the
// main window's data loaded and the main window shown. Any failing step
// ends the program without a window.
#include "common/SingleInstance.h"

#include <QString>

#include <memory>

namespace zd::tagcraft {

class DesignerServices;
class frmMain;

class TagcraftProgram {
public:
    static constexpr const char* kInstanceLock = "Tagcraft";

    explicit TagcraftProgram(const QString& programFolder);
    ~TagcraftProgram();

    // False when the program ends at once: another copy runs, or a step of
    // the start failed (reported).
    bool Main();

    frmMain* mainWindow() const { return m_main.get(); }
    DesignerServices* services() const { return m_services.get(); }

private:
    SingleInstance m_instance;
    QString m_programFolder;
    std::unique_ptr<DesignerServices> m_services;
    std::unique_ptr<frmMain> m_main;
};

} // namespace zd::tagcraft
