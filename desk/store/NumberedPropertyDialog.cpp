/*
 * Runs the open, reload and save steps for a row found by its number. The caller sets m_bAddNew
 * and m_iOldID before the row is opened, and after a successful save m_iOldID holds the number it
 * was saved under.
 */
#include "desk/store/NumberedPropertyDialog.h"

#include "common/DbConnections.h"

#include <QLineEdit>

namespace zd::desk {

NumberedPropertyDialog::NumberedPropertyDialog(PropertyLevel level, NumberedRowNames names, PropertyContext context,
                                               int numberLength, QWidget* parent)
    : PropertyDialog(level, std::move(context), numberLength, parent), m_names(std::move(names))
{
}

void NumberedPropertyDialog::openRow()
{
    if (m_bAddNew) {
        // A result of 0 or less is not proposed: the number box starts empty.
        const int proposed = m_ctx.db.FindMinUnusedID(m_names.table, m_names.numberColumn);
        openNew(proposed > 0 ? QString::number(proposed) : QString(),
                text(QStringLiteral("frmMain"), m_names.defaultNameKey));
        return;
    }
    openExisting(m_store.read(m_level, m_iOldID), m_iOldID == m_names.defaultNumber);
    m_txtNumber->setText(QString::number(m_iOldID));
}

std::optional<PropertyRow> NumberedPropertyDialog::reloadRow()
{
    return m_store.read(m_level, m_iOldID);
}

void NumberedPropertyDialog::onOK()
{
    if (!checkInput())
        return;
    const int number = PropertyRules::typedNumber(m_txtNumber->text());
    if (!handleSaveResult(save(number), m_names.existsKey, m_names.inUseKey))
        return;
    // A failed check or refused save has returned above, with m_bCancel still true and the dialog
    // open.
    m_bCancel = false;
    m_iOldID = number;
    if (m_ctx.LoadMGProperties)
        m_ctx.LoadMGProperties();
    accept();
}

} // namespace zd::desk
