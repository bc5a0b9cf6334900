/*
 * Builds the dialog for one section, fills it from SectionStore and writes it back. The
 * constructor only creates and lays out the controls; the caller sets m_iSectID and m_bAddNew and
 * then calls load(). The controls hold the whole editing state: save() rebuilds a SectionData from
 * them alone. The outcome goes back through m_bCancel and m_iSectID.
 */
#include "frmSectionEdit.h"

#include "FormSupport.h"
#include "KitSession.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zd::kitlib {
namespace {

// Serves both as the window's object name and as the form key of the title lookups in load().
const char* const kForm = "frmSectionEdit";

} // namespace

frmSectionEdit::frmSectionEdit(KitSession& session, QWidget* parent)
    : QDialog(parent, FormSupport::editorFlags()), m_session(session)
{
    setObjectName(QString::fromLatin1(kForm));
    m_captionBar = FormSupport::makeCaptionBar(this);
    m_txtName = new QLineEdit(this);
    m_txtName->setObjectName(QStringLiteral("txtName"));
    m_txtDesc = new QPlainTextEdit(this);
    m_txtDesc->setObjectName(QStringLiteral("txtDesc"));
    // Tab moves on to the department list instead of putting a tab character into the description.
    m_txtDesc->setTabChangesFocus(true);
    m_lstDept = new QListWidget(this);
    m_lstDept->setObjectName(QStringLiteral("lstDept"));
    m_cmdOK = FormSupport::namedButton(this, "cmdOK", "OK");
    m_cmdCancel = FormSupport::namedButton(this, "cmdCancel", "Cancel");

    auto* form = new QFormLayout;
    form->addRow(FormSupport::namedLabel(this, "lblName", "Name"), m_txtName);
    form->addRow(FormSupport::namedLabel(this, "lblDesc", "Description"), m_txtDesc);
    form->addRow(FormSupport::namedLabel(this, "lblDept", "Departments"), m_lstDept);
    FormSupport::layOutEditor(this, m_captionBar, form, m_cmdOK, m_cmdCancel);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmSectionEdit::save);
}

void frmSectionEdit::load()
{
    FormSupport::SetFormLangString(this, m_session);
    // Reset on every load, so that closing by any way other than a successful save() counts as
    // cancelled, even when the same window object is loaded again.
    m_bCancel = true;
    setWindowTitle(m_session.GetLangString(QString::fromLatin1(kForm),
                                           m_bAddNew ? QStringLiteral("CaptionAdd") : QStringLiteral("CaptionEdit")));
    FormSupport::showCaption(m_captionBar, m_session, windowTitle());
    m_lstDept->clear();
    const std::optional<SectionData> data = SectionStore::LoadSection(m_session, m_iSectID, m_bAddNew);
    if (!data)
        return;
    m_txtName->setText(data->SECT_Name);
    m_txtDesc->setPlainText(data->SECT_Desc);
    for (const SectionDept& dept : data->depts) {
        auto* item = new QListWidgetItem(dept.DP_Name, m_lstDept);
        // The department number travels with its row; save() reads it back from the same role, so
        // the shown name is never used to find the department.
        item->setData(Qt::UserRole, dept.DP_No);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(dept.linked ? Qt::Checked : Qt::Unchecked);
    }
}

void frmSectionEdit::save()
{
    SectionData data;
    data.SECT_Name = m_txtName->text();
    data.SECT_Desc = m_txtDesc->toPlainText();
    for (int i = 0; i < m_lstDept->count(); ++i) {
        const QListWidgetItem* item = m_lstDept->item(i);
        data.depts.push_back({item->data(Qt::UserRole).toInt(), item->text(), item->checkState() == Qt::Checked});
    }
    const std::optional<int> sectId = SectionStore::SaveSection(m_session, m_bAddNew, m_iSectID, data);
    // Without a number the window stays open with the input untouched, and m_bCancel is still
    // true.
    if (!sectId)
        return;
    // For a new section this is how the caller learns its number. Both members are set before
    // accept(), so they hold by the time the dialog is reported as finished.
    m_iSectID = *sectId;
    m_bCancel = false;
    accept();
}

} // namespace zd::kitlib
