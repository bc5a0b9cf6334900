#pragma once
// The receiving side inside the main window: the received-PLU window
// (command 143), the PLU CSV import (630) and the import of a scale-record
// file (633). The window makes one when it has loaded (attach) and reaches
// it with find; tests replace the file dialog and the picker.
#include "desk/receive/frmReceivePLUData.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace zd::kitlib {
class KitScalePicker;
}

namespace zd::desk {

class MainWindow;

class MainWindowReceiving : public QObject {
    Q_OBJECT
public:
    static MainWindowReceiving* attach(MainWindow& window);
    static MainWindowReceiving* find(const MainWindow& window);

    // 143: shows the received-PLU window, without blocking the main window
    // (the one already open is brought to the front).
    void ShowReceivedPlus();
    // 630: a CSV file imported by the import type of the settings.
    void ImportPLUCsv();
    // 633: a file of scale records replaces the PLUs.
    void ImportPLUDat();

    frmReceivePLUData* receivedWindow() const { return m_received; }
    // The dialog library's picker the windows use unless one is set.
    kitlib::KitScalePicker* kitPicker();

    // The file the open dialog returns for the filter; empty: cancelled.
    std::function<QString(const QString& filter)> openFileName;
    // Replaces the scale picker of the received-PLU window (tests).
    kitlib::ScalePicker* picker = nullptr;
    // Replace the export's save dialog, the read from the scales and the
    // start of the printing program (tests).
    std::function<QString(const QString& proposed)> saveFileName;
    std::function<void(const QString& scaleList, bool clear)> readPlus;
    std::function<bool(const QString& path)> startProgram;

    ~MainWindowReceiving() override;

private:
    explicit MainWindowReceiving(MainWindow& window);
    ReceiveServices services();
    // The progress window around one import; false when it failed.
    bool runImport(const QString& file, const char* title, const char* done, const char* current, const char* total,
                   const std::function<bool(const std::function<void(int, int)>&, QString*)>& work);

    MainWindow& m_window;
    QPointer<frmReceivePLUData> m_received;
    std::unique_ptr<kitlib::KitScalePicker> m_defaultPicker;
};

} // namespace zd::desk
