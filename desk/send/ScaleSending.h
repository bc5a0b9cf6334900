#pragma once
// The main window's sending side: the communication commands on the store
// tree's selection (139, 140, 141, 631), the selection panel's records and
// buttons and the editor's Upload button, all going through one
// data-exchange object.
//
// While an exchange runs the window keeps processing events; busy() is true
// then, the commands that would start another exchange are refused, and
// busyChanged tells the window to disable them.
#include "desk/send/ExchangeActivity.h"
#include "desk/send/NodeSelection.h"
#include "desk/send/SelectedPlus.h"
#include "desk/send/SendServices.h"

#include <QObject>

#include <memory>

class QWidget;

namespace zd::zoltlink {
class KVZTCP;
}

namespace zd::kitlib {
class KitScalePicker;
class ScalePicker;
}

namespace zd::desk {

struct Program;
class SendQuestions;

class ScaleSending : public QObject {
    Q_OBJECT
public:
    // The program's own parts: the data-exchange object (the window's own
    // when given), the shared scale picker and message boxes owned by window.
    ScaleSending(Program& program, QWidget* window, zoltlink::KVZTCP* link = nullptr, QObject* parent = nullptr);
    // Given parts (tests).
    ScaleSending(Program& program, ExchangeLink& link, kitlib::ScalePicker& picker, SendQuestions& questions,
                 QObject* parent = nullptr);
    ~ScaleSending() override;

    // The commands of the store tree and the Communicate menu that start an
    // exchange.
    static bool StartsExchange(int commandId);
    bool busy() const { return m_activity->busy(); }
    // False for those commands while an exchange runs.
    bool commandEnabled(int commandId) const { return !(busy() && StartsExchange(commandId)); }

    // Runs 139, 140, 141 or 631 on the selection. False when the id is none
    // of them or an exchange runs.
    bool RunCommand(int commandId, const NodeSelection& node);

    // The selection grid's records (in the grid's model once the window
    // hands it over with selection().setModel).
    SelectedPlus& selection() { return *m_selection; }
    // Adds the PLUs of these numbers, in this order, with their field values
    // read from PLU; numbers already collected or not in PLU are passed
    // over. Gives the number added.
    int AddPlus(const QList<int>& pluNumbers);

    // The panel's buttons and the editor's Upload; false when refused
    // because an exchange runs.
    bool SendSelectionByScale();
    bool SendSelectionByDept();
    bool DelSelectionByScale();
    bool UploadPLU(qint64 pluNo);

    // The picker of the program build (null with given parts), e.g. to name
    // another reachability test.
    kitlib::KitScalePicker* kitPicker() const { return m_kitPicker.get(); }
    ExchangeActivity& activity() { return *m_activity; }

signals:
    void busyChanged(bool busy);
    // PLU rows were deleted, or the panel's delete ended: the PLU list must
    // be queried again.
    void refreshPLUListRequested();

private:
    void init();
    void followUser();

    Program& m_program;
    std::unique_ptr<ExchangeLink> m_ownLink;
    std::unique_ptr<kitlib::KitScalePicker> m_kitPicker;
    std::unique_ptr<SendQuestions> m_ownQuestions;
    ExchangeLink* m_link = nullptr;
    kitlib::ScalePicker* m_picker = nullptr;
    SendQuestions* m_questions = nullptr;
    ExchangeActivity* m_activity = nullptr;
    std::unique_ptr<SendServices> m_services;
    std::unique_ptr<SelectedPlus> m_selection;
};

} // namespace zd::desk
