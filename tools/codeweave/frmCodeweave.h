#pragma once
// The barcode format editor's window: one flexible barcode format at a time,
// chosen by number, its layout text composed as it is edited, saved, and
// sent to scales the user picks. The rules live in CodeweaveFormat.
#include "tools/codeweave/CodeweaveFormat.h"

#include <QWidget>

#include <functional>
#include <memory>

class Glosspush;
class QCloseEvent;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace zd {
class SavedLine;
}
namespace zd::kitlib {
class ScalePicker;
}

namespace zd::codeweave {

class CodeweaveSession;

class frmCodeweave : public QWidget {
    Q_OBJECT
public:
    explicit frmCodeweave(CodeweaveSession& session, QWidget* parent = nullptr);
    ~frmCodeweave() override;

    // Window load: translation, the lists, the remembered format.
    void load();

    // The scale picker and the send; the suite's own until a test gives others.
    kitlib::ScalePicker* picker = nullptr;
    std::function<void(const QString&)> WRFCodeweave;

    int currentFormat() const;
    CodeweaveFormat format() const;
    // The layout text shown and its number of figures.
    const CodeweaveFormat::Layout& layout() const { return m_layout; }

    void LoadFormat();
    bool Save();
    void Send();
    // Whether the window shows a format other than the one last loaded or saved.
    bool formatEdited() const { return format() != m_shown; }

    // The line that confirms a save.
    SavedLine* savedLine() const { return m_saved; }

    QComboBox* cboCodeweaveFileNo = nullptr;
    QRadioButton* optF2 = nullptr;
    QRadioButton* optF1F2 = nullptr;
    QRadioButton* optNoF1F2 = nullptr;
    QComboBox* cboBarCodeType = nullptr;
    QComboBox* cboItemCodeLength = nullptr;
    QComboBox* cboData1Type = nullptr;
    QComboBox* cboData1Length = nullptr;
    QComboBox* cboData1Shift = nullptr;
    QComboBox* cboData2Type = nullptr;
    QComboBox* cboData2Length = nullptr;
    QComboBox* cboData2Shift = nullptr;
    QCheckBox* chk_MidCD = nullptr;
    QCheckBox* chk_LastCD = nullptr;
    QCheckBox* chk_LastByte = nullptr;
    QLineEdit* wndCodeweave = nullptr;
    Glosspush* cmdSave = nullptr;
    Glosspush* cmdSend = nullptr;
    Glosspush* cmdExit = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void showFormat(const CodeweaveFormat& format);
    void SetCaption();
    // A number chosen in the list: the edits of the format shown are
    // settled first, and a Cancel keeps that format and its number.
    void formatChosen();
    bool saveFormat(int number);
    bool settleEdits();

    CodeweaveSession& m_session;
    std::unique_ptr<CodeweaveStore> m_store;
    std::unique_ptr<kitlib::ScalePicker> m_ownPicker;
    CodeweaveFormat::Layout m_layout;
    // The format as loaded or last saved, and its number.
    CodeweaveFormat m_shown;
    int m_shownNumber = 1;
    SavedLine* m_saved = nullptr;
};

} // namespace zd::codeweave
