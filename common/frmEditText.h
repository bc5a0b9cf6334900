#pragma once
// The window of the multi-line text editor: one row per line with its line
// number, a one-line text box and a drop-down list of the scale fonts. The
// rules of the rows live in EditTextRows; the window shows them, passes on
// what the user does, and keeps its placement per user.
#include "common/EditTextRows.h"
#include "common/FormTranslator.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace zd {

class LanguageTexts;

class frmEditText : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        std::vector<FontEntry> fonts;      // the editor's font list, in list order
        EditTextRows::Options options;
        std::optional<int> defaultFont;    // DefaultFont when it reads as a whole number
        const LanguageTexts* texts = nullptr;
        FormLook look;
        QString programTitle = QStringLiteral("Zoltdesk");
        bool caretAtEnd = true;            // the batch price tool's build leaves the caret
        // The label designer hands fonts over by name, not by code: Init
        // takes names and m_strCharSize gives them back.
        bool fontsByName = false;
        // OK and Cancel as the suite's own push buttons (the label
        // designer's editor) rather than standard buttons.
        bool pushButtons = false;
    };

    explicit frmEditText(Setup setup, QWidget* parent = nullptr);
    ~frmEditText() override;

    // True while open and after a close without acceptance.
    bool m_bCancel = true;
    int m_iTextLine = 0;
    // Slots 1 .. maxLines, held at index slot - 1.
    QStringList m_strText;
    QStringList m_strCharSize;

    // Takes the lines and the codes of a text before the window is shown; the
    // codes become font names (names stay names with fontsByName). False (with the reason) when a list is
    // shorter than the count or the count exceeds the slots.
    bool Init(int iTextLine, const QStringList& strText, const QStringList& strCharSize, QString* why = nullptr);

    // Loads the rows from the slots; false (with the reason) when row 0 needs
    // the default font and the setting gives none.
    bool load(QString* why = nullptr);

    const EditTextRows& rows() const { return m_rows; }
    QLineEdit* contentsBox(int row) const;
    QComboBox* fontList(int row) const;
    QLabel* lineNumber(int row) const;
    // A QPushButton, or a Glosspush with pushButtons.
    QWidget* okButton() const { return m_ok; }
    QWidget* cancelButton() const { return m_cancel; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RowWidgets {
        QLabel* label = nullptr;
        QLineEdit* text = nullptr;
        QComboBox* font = nullptr;
    };

    void CloseEditor(bool cancel);
    QWidget* makeButton(const QString& name, const QString& caption, bool cancel);
    void syncRows();
    void addRowWidgets();
    void removeLastRowWidgets();
    void layoutRows();
    void showFocusedRow();
    void showRow(int row);
    int rowOf(QObject* widget) const;
    int px(double twips) const;
    int fontColumnWidth() const;
    static double mm(double millimetres) { return millimetres * 1440.0 / 25.4; }

    Setup m_setup;
    EditTextRows m_rows;
    std::vector<RowWidgets> m_widgets;
    bool m_loaded = false;
    int m_busy = 0;
    bool m_placementSaved = false;

    // The rows scroll below the titles, so that a window shorter than its
    // rows shows the row that has the focus.
    QScrollArea* m_rowsArea = nullptr;
    QWidget* m_rowsPane = nullptr;
    QLabel* m_caption = nullptr;
    QWidget* m_ok = nullptr;
    QWidget* m_cancel = nullptr;
    QFrame* m_line1 = nullptr;
    QFrame* m_line2 = nullptr;
    QLabel* m_lineTitle = nullptr;
    QLabel* m_contentsTitle = nullptr;
    QLabel* m_fontTitle = nullptr;
};

} // namespace zd
