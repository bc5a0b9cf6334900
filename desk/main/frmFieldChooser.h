#pragma once
// The floating field chooser of the PLU grid: one entry per field, ticked
// while its column is shown; ticking or clearing an entry shows or hides the
// column and the field table follows. It keeps its own placement per user.
#include <QWidget>

class QHeaderView;
class QListWidget;
class QListWidgetItem;

namespace zd {
class LanguageTexts;
class PluFieldTable;
struct FormLook;
}

namespace zd::desk {

class frmFieldChooser : public QWidget {
    Q_OBJECT
public:
    frmFieldChooser(const LanguageTexts& texts, const FormLook& look, QWidget* owner);

    // The grid whose columns the list shows and hides.
    void bind(QHeaderView* header, PluFieldTable* fields);
    // Ticks the entries of the shown columns again.
    void refresh();

    QListWidget* fieldList() const { return wndFieldChooser; }
    // The least width at which a window manager's title bar shows the whole
    // caption beside its icon and buttons.
    int titleWidth() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onItemChanged(QListWidgetItem* item);

    QListWidget* wndFieldChooser;
    QHeaderView* m_header = nullptr;
    PluFieldTable* m_fields = nullptr;
    bool m_filling = false;
};

} // namespace zd::desk
