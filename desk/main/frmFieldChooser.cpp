/*
 * Lists the PLU fields with check boxes; a tick sets the field's visible flag and shows the header
 * section of the same index, and clearing it hides the section. bind supplies the header and the
 * field table, and refresh rebuilds the list on binding and when the number of sections changes.
 * List row, field and logical section share one index, so the header must keep its sections in
 * field-table order. Closing stores the window's place for the constructor to restore.
 */
#include "desk/main/frmFieldChooser.h"

#include "common/FormTranslator.h"
#include "common/PluFieldTable.h"
#include "common/WindowPlacement.h"
#include "desk/Program.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zd::desk {

frmFieldChooser::frmFieldChooser(const LanguageTexts& texts, const FormLook& look, QWidget* owner)
    : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmFieldChooser"));
    // Closing merely hides the window, so it can be shown again with its bindings intact.
    setAttribute(Qt::WA_DeleteOnClose, false);
    wndFieldChooser = new QListWidget(this);
    wndFieldChooser->setObjectName(QStringLiteral("wndFieldChooser"));
    auto* layout = new QVBoxLayout(this);
    // The list fills the window with a small margin all round.
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(wndFieldChooser);
    FormTranslator::SetFormLangString(this, texts, look);
    // Without a kept place the main window puts it beside its list.
    const WindowPlacement placement(QString::fromLatin1(Program::kTitle));
    if (placement.stored(QStringLiteral("FieldChooser"))) {
        placement.restore(this, QStringLiteral("FieldChooser"), WindowPlacement::kFieldChooser);
        WindowPlacement::fitOnScreen(this);
    } else {
        // The designed width is raised where needed so that the title bar does not cut off the
        // caption.
        resize(std::max(static_cast<int>(WindowPlacement::kFieldChooser.width / 15), titleWidth()),
               static_cast<int>(WindowPlacement::kFieldChooser.height / 15));
    }
    connect(wndFieldChooser, &QListWidget::itemChanged, this, &frmFieldChooser::onItemChanged);
}

int frmFieldChooser::titleWidth() const
{
    // Title bars draw their caption in a bold font, often larger than the
    // window's; the icon and the buttons (close, and often minimise and
    // maximise) take about the height of nine lines of text.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // A quarter is added for the larger title font: a caption of 80 pixels and a line height of 16
    // give 100 + 144 = 244.
    return metrics.horizontalAdvance(windowTitle()) * 5 / 4 + 9 * metrics.height();
}

void frmFieldChooser::bind(QHeaderView* header, PluFieldTable* fields)
{
    // Without this, the previous header would go on triggering refreshes, and binding the same
    // header twice would refresh twice for each change.
    if (m_header)
        disconnect(m_header, nullptr, this, nullptr);
    m_header = header;
    m_fields = fields;
    if (m_header)
        connect(m_header, &QHeaderView::sectionCountChanged, this, &frmFieldChooser::refresh);
    refresh();
}

void frmFieldChooser::refresh()
{
    // setData below emits itemChanged before the check state is set, which reads as unchecked.
    // Without this flag, onItemChanged would hide every column during a refresh.
    m_filling = true;
    wndFieldChooser->clear();
    if (m_fields) {
        for (int i = 0; i < m_fields->size(); ++i) {
            const PluField& f = m_fields->at(i);
            auto* item = new QListWidgetItem(f.caption.isEmpty() ? f.columnName : f.caption, wndFieldChooser);
            item->setData(Qt::UserRole, i);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // An existing section decides; a field beyond the header's count falls back on its own
            // flag. With 79 fields and 10 sections, that applies to indexes 10 to 78.
            const bool shown = m_header && i < m_header->count() ? !m_header->isSectionHidden(i) : f.visible;
            item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_filling = false;
}

void frmFieldChooser::onItemChanged(QListWidgetItem* item)
{
    if (m_filling || !item || !m_fields)
        return;
    const int i = item->data(Qt::UserRole).toInt();
    const bool shown = item->checkState() == Qt::Checked;
    // Field and section are checked separately, so a choice is kept in the table even while the
    // header has no such section.
    if (i >= 0 && i < m_fields->size())
        m_fields->at(i).visible = shown;
    if (m_header && i < m_header->count())
        m_header->setSectionHidden(i, !shown);
}

void frmFieldChooser::closeEvent(QCloseEvent* event)
{
    WindowPlacement(QString::fromLatin1(Program::kTitle)).save(this, QStringLiteral("FieldChooser"));
    QWidget::closeEvent(event);
}

} // namespace zd::desk
