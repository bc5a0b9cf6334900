#pragma once
// The key assignment dialog: the pages of one preset key, each a PLU or a
// scale function with its name, typed, looked up (Enter) or picked from the
// lists. It shows the boxes of KeyPageEditor and calls it.
#include "keylayouts/app/BrowseModel.h"
#include "keylayouts/model/KeyPageEditor.h"

#include <QDialog>

#include <memory>

class Glosspush;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace zd::padmap {

class KeyTable;
class PadmapSession;

class frmPLUSelect : public QDialog {
    Q_OBJECT
public:
    // table: the main window's key table of the scale.
    frmPLUSelect(PadmapSession& session, KeyTable& table, QWidget* parent = nullptr);
    ~frmPLUSelect() override;

    // Inputs, set before Show.
    QString m_sScaleIP;
    int m_iKeyNo = 0;
    int m_iPageNo = 1;
    int m_iMaxPDMValueLen = 10;

    // Loads the key and runs the dialog; true when the key was written.
    bool Show();

    KeyPageEditor* editor() const { return m_editor.get(); }
    QTableView* pluList() const { return wntPLUBrowser; }
    QTableView* functionList() const { return wntFuncKeyBrowser; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load();
    // The boxes into the editor, and the editor's state onto the window.
    void collect();
    void present();
    void setBoxText(QLineEdit* box, const QString& text);
    // The number box of the kind shown.
    QLineEdit* numberBox() const;
    // Refuses, with a message and the focus on the box, a number box that
    // holds no number; true when it holds one.
    bool numberAccepted();
    // Enter in a number box, or leaving it changed: the name of that number.
    // False when the box was refused or names a PLU that does not exist
    // (either told).
    bool lookUpNumber(QLineEdit* box);
    void tellNoSuchPlu();
    // Before the page is stored: its number accepted and looked up.
    bool settleNumber();
    void confirm();
    void browse();
    void pick(QTableView* list);

    PadmapSession& m_session;
    KeyTable& m_table;
    std::unique_ptr<KeyPageEditor> m_editor;
    QString m_keyTitle;
    QString m_pageTitle;
    BrowseModel m_pluModel;
    BrowseModel m_functionModel;
    bool m_written = false;

    QLabel* shutDispInfo = nullptr;
    QGroupBox* fraKeyDetail = nullptr;
    QRadioButton* optPLUKeyNo = nullptr;
    QRadioButton* optFuncKeyNo = nullptr;
    QLabel* lblKeySWNo = nullptr;
    QLineEdit* txtPDMSwitchNo = nullptr;
    QLabel* lblPDMKeyName = nullptr;
    QLineEdit* txtPDMName = nullptr;
    QLabel* lblFuncKeyNo = nullptr;
    QLineEdit* txtFuncKeyNo = nullptr;
    QLabel* lblFuncKeyName = nullptr;
    QLineEdit* txtFuncKeyName = nullptr;
    Glosspush* cmdBrowse = nullptr;
    Glosspush* cmdPrePage = nullptr;
    Glosspush* cmdNextPage = nullptr;
    Glosspush* cmdDeletePDM = nullptr;
    QStackedWidget* m_lists = nullptr;
    QTableView* wntPLUBrowser = nullptr;
    QTableView* wntFuncKeyBrowser = nullptr;
    Glosspush* cmdConfirm = nullptr;
    Glosspush* cmdCancel = nullptr;
};

} // namespace zd::padmap
