#pragma once
// What the selection panel's buttons and the editor's Upload button send:
// the collected PLUs to picked scales or to the scales of the sections their
// departments are linked to, a delete of them on picked scales (and, when
// the user agrees, in the database), and the one PLU of the editor.
#include "desk/send/SelectedPlus.h"

#include <QList>

namespace zd::desk {

struct SendServices;

class SelectionSending {
public:
    explicit SelectionSending(SendServices& services) : m_services(services) {}

    struct Outcome {
        bool exchanged = false;        // a data-exchange method was called
        bool deletedFromDb = false;    // the PLUs were deleted from PLU
    };

    Outcome SendByScale(const QList<SelectedPlu>& plus);    // cmdSelectSendByScale
    Outcome SendByDept(const QList<SelectedPlu>& plus);     // cmdSelectSendByDept
    Outcome DelByScale(const QList<SelectedPlu>& plus);     // cmdSelectDelByScale
    Outcome UploadPLU(qint64 pluNo);                        // cmdUploadPLU

private:
    QStringList pickEveryUsedScale();

    SendServices& m_services;
};

} // namespace zd::desk
