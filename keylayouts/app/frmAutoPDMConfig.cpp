/*
 * Builds a small modal dialog with three radio buttons and turns the ticked one into a number for
 * the caller. The constructor creates and lays out the widgets, then has their texts filled in
 * from the session. Show() runs the dialog and returns m_pages, which the confirm button's handler
 * sets before the dialog closes.
 */
#include "keylayouts/app/frmAutoPDMConfig.h"

#include "common/FocusOrder.h"
#include "common/FormTranslator.h"
#include "common/Named.h"
#include "keylayouts/model/PadmapSession.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zd::padmap {
frmAutoPDMConfig::frmAutoPDMConfig(PadmapSession& session, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAutoPDMConfig"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    fraSelectPage = named(new QGroupBox(this), "fraSelectPage");
    optOnePage = named(new QRadioButton(fraSelectPage), "optOnePage");
    OptTwoPages = named(new QRadioButton(fraSelectPage), "OptTwoPages");
    optThreePages = named(new QRadioButton(fraSelectPage), "optThreePages");
    optOnePage->setChecked(true);
    cmdConfirm = named(new QPushButton(this), "cmdConfirm");
    cmdCancel = named(new QPushButton(this), "cmdCancel");
    cmdConfirm->setDefault(true);

    auto* options = new QVBoxLayout(fraSelectPage);
    options->addWidget(optOnePage);
    options->addWidget(OptTwoPages);
    options->addWidget(optThreePages);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdConfirm);
    buttons->addWidget(cmdCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(fraSelectPage);
    main->addStretch();
    main->addLayout(buttons);
    FocusOrder::byLayout(this);

    connect(cmdConfirm, &QPushButton::clicked, this, [this] {
        // Stored before accept() ends exec(), as Show() reads it right after. With OptTwoPages
        // ticked the chain yields 2.
        m_pages = optOnePage->isChecked() ? 1 : OptTwoPages->isChecked() ? 2 : optThreePages->isChecked() ? 3 : 0;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The texts go in before the size is fixed, because sizeHint() depends on them: a long
    // translation makes the dialog larger than 303 x 192.
    FormTranslator::SetFormLangString(this, session.texts(), session.look());
    // The design's 4545 x 2880 twips, or what the texts need.
    setFixedSize(sizeHint().expandedTo(QSize(303, 192)));
}

int frmAutoPDMConfig::Show()
{
    // Clears the answer of an earlier run, so that leaving without cmdConfirm yields 0.
    m_pages = 0;
    optOnePage->setFocus();
    exec();
    return m_pages;
}

} // namespace zd::padmap
