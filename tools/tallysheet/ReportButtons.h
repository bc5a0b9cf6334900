#pragma once
// The light report program's ten report buttons: each reads one of five
// report files from the scales the user picks into CSV files in the root's
// "CSV" folder, or deletes that file on them. A delete is asked first, No
// being the answer Enter gives, as the report program asks before its
// resets: what a scale deletes cannot be read again. The program writes no
// log and opens no database of its own; its texts are the language table's
// rows of "TALLYSHEET.EXE".
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace zd {
class ToolSession;
}
namespace zd::kitlib {
class ScalePicker;
}
namespace zd::zoltlink {
class KVZTCP;
}

namespace zd::tally {

struct ReportButton {
    const char* control;  // the button's name, its caption's key
    const char* method;   // the data-exchange method it calls
    int row;              // 0..4 from the top; reads on the left, deletes on the right
    // The method itself: a read, or a delete.
    QString (zoltlink::KVZTCP::*read)(const QString& scaleList, bool clearDb);
    QString (zoltlink::KVZTCP::*remove)(const QString& scaleList);

    bool deletes() const { return remove != nullptr; }
};

// The ten buttons, a read and the delete of the same report on each row.
const std::array<ReportButton, 10>& reportButtons();
const ReportButton* findReportButton(const QString& control);

// The data-exchange calls the program makes; the suite's data-exchange class
// in the program, a recorder in tests.
class ReportExchange {
public:
    virtual ~ReportExchange() = default;
    virtual void Run(const ReportButton& button, const QString& scaleList) = 0;
};
// One object of the suite's data-exchange class for the window's life.
std::unique_ptr<ReportExchange> linkExchange();

class ReportCommands {
public:
    // The program's file name and title, and its window.
    static constexpr const char* kProgram = "Tallysheet";
    static constexpr const char* kForm = "frmMain";

    // confirmDelete answers whether the delete of the button's report may go
    // on; the window asks the user.
    ReportCommands(const ToolSession& session, kitlib::ScalePicker& picker, ReportExchange& exchange,
                   std::function<bool(const ReportButton&)> confirmDelete);

    enum class Outcome {
        Done,
        Cancelled,  // the delete was not confirmed, or nothing was picked
        Failed,     // no picked address could be listed (told)
    };

    // A delete is confirmed first; then the scales are picked among all in
    // use and the button's method runs once for all of them with the scale
    // list: one line "address,port" per dotted IPv4 address in the picker's
    // order, every line (the last one too) ended by CR LF; other texts are
    // left out.
    Outcome Run(const ReportButton& button);

    // The folder the reads write into: the root's "CSV" folder.
    static QString CsvFolder(const QString& rootFolder);

private:
    const ToolSession& m_session;
    kitlib::ScalePicker& m_picker;
    ReportExchange& m_exchange;
    std::function<bool(const ReportButton&)> m_confirmDelete;
};

} // namespace zd::tally
