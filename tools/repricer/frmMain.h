#pragma once
// The batch price tool's window: the editor of one PLU's price, used-by days
// and commodity text above the grid of the PLUs marked as changed, and the
// commands that save, unmark, send and print them. The rules live in
// PriceEditorState, RepricerStore and MarkedPluUpload; the window shows what
// they hold and calls them.
#include "tools/repricer/MarkedPluUpload.h"
#include "tools/repricer/PriceEditorState.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Glosspush;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;

namespace zd {
class NumberBox;
class PluPageModel;
class PluPageQuery;
class ScaleTextCodec;
}

namespace zd::zoltlink {
class KVZTCP;
}

namespace zd::repricer {

struct RepricerProgram;
class RepricerStore;

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(RepricerProgram& program, QWidget* parent = nullptr);
    ~frmMain() override;

    // Window load: translation and rights, the caption with the version, the
    // grid's columns and the first page of the marked PLUs.
    void load();

    // The two sends of Upload; the window's own data-exchange object until
    // a test replaces them.
    MarkedPluUpload::Exchange exchange;
    // The commodity editor: the text editor of the shared services.
    std::function<QString(const QString&)> editText;
    // Shows the marked PLUs as a report; the button is off while none is given.
    std::function<void()> printReport;

    const PriceEditorState& state() const { return m_state; }
    PluPageModel& grid() { return *m_model; }
    int gridRows() const;

    // Commands, as the buttons run them.
    void QueryPLUForEditor();
    void Update();
    void CancelUpload();
    void ClearAll();
    void Upload();
    void EditCommodity();
    // Whether the editor holds a price, days or text not saved.
    bool hasUnsavedEdits() const;

    NumberBox* txtQueryByPLUNo = nullptr;
    NumberBox* txtPrice = nullptr;
    NumberBox* txtUsedByDate = nullptr;
    QLineEdit* txtPLUName = nullptr;
    Glosspush* cmdQuerybyPLUNo = nullptr;
    Glosspush* cmdCommodityEdit = nullptr;
    Glosspush* cmdUpdate = nullptr;
    Glosspush* cmdCancelUpload = nullptr;
    Glosspush* cmdClearAll = nullptr;
    Glosspush* cmdUpload = nullptr;
    Glosspush* cmdPrint = nullptr;
    Glosspush* cmdExit = nullptr;
    QTableView* wndPLUChPrice = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWidgets();
    void ClearPriceEditor();
    void ShowPriceEditor();
    // Saves the editor with the mark into the PLU whose number stands in
    // the box (or the number given); false when nothing was saved (the
    // reason shown or reported).
    bool SaveToDatabase(int mark, std::optional<double> number = std::nullopt);
    // Update of the PLU in the editor, or of the one given.
    bool updatePlu(std::optional<double> number = std::nullopt);
    // Asks before typed values would be dropped; true when the caller may go on.
    bool settleEdits();
    void RefreshGrid();
    void enableCancel();
    bool ask(const QString& key);
    void tell(const QString& key);
    QString globalText(const QString& key) const;

    RepricerProgram& m_program;
    PriceEditorState m_state;
    std::unique_ptr<ScaleTextCodec> m_codec;
    std::unique_ptr<RepricerStore> m_store;
    std::unique_ptr<PluPageModel> m_model;
    std::unique_ptr<PluPageQuery> m_query;
    std::unique_ptr<zoltlink::KVZTCP> m_link;
    QGroupBox* fraEditor = nullptr;
};

} // namespace zd::repricer
