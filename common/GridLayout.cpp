#include "common/GridLayout.h"

#include "common/PluFieldTable.h"

#include <QHeaderView>
#include <QPointer>
#include <QStandardItemModel>

#include <memory>

namespace zd {

namespace {

void apply(QHeaderView* header, PluFieldTable& fields, const QString& layoutText, bool readBack)
{
    const int n = std::min(header->count(), fields.size());
    for (int i = 0; i < n; ++i) {
        header->setSectionHidden(i, !fields.at(i).visible);
        header->resizeSection(i, fields.at(i).width);
    }
    if (layoutText.isEmpty())
        return;
    GridLayout::restore(header, layoutText);
    if (readBack) {
        for (int i = 0; i < n; ++i)
            fields.at(i).visible = !header->isSectionHidden(i);
    }
    // A sort kept in the layout is dropped: the PLU queries take their order
    // from the grid and start in their default order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
}

} // namespace

void GridLayout::buildColumns(QStandardItemModel* model, const PluFieldTable& fields)
{
    model->clear();
    model->setColumnCount(fields.size());
    for (int i = 0; i < fields.size(); ++i)
        model->setHeaderData(i, Qt::Horizontal, fields.at(i).caption);
}

void GridLayout::LoadGridLayout(QHeaderView* header, PluFieldTable& fields, const QString& layoutText,
                                bool readBack)
{
    if (!header)
        return;
    if (header->count() > 0) {
        apply(header, fields, layoutText, readBack);
        return;
    }
    // The grid's model gives it columns later: lay them out once they come.
    auto connection = std::make_shared<QMetaObject::Connection>();
    QPointer<QHeaderView> guard(header);
    *connection = QObject::connect(header, &QHeaderView::sectionCountChanged, header,
                                   [guard, &fields, layoutText, readBack, connection](int, int newCount) {
                                       if (!guard || newCount <= 0)
                                           return;
                                       QObject::disconnect(*connection);
                                       apply(guard, fields, layoutText, readBack);
                                   });
}

QString GridLayout::layoutText(const QHeaderView* header)
{
    if (!header || header->count() == 0)
        return {};
    return QString::fromLatin1(header->saveState().toBase64());
}

void GridLayout::followLayout(QHeaderView* leader, QHeaderView* follower)
{
    if (!leader || !follower)
        return;
    // A hidden column reports its new size before it counts as hidden, and a
    // drag reports many sizes: the follower takes the layout once the
    // leader's change is complete, later in the same turn of the event loop.
    auto queued = std::make_shared<bool>(false);
    QPointer<QHeaderView> from(leader);
    auto follow = [from, follower, queued] {
        if (*queued)
            return;
        *queued = true;
        QMetaObject::invokeMethod(
            follower,
            [from, follower, queued] {
                *queued = false;
                if (!from || from->count() == 0 || from->count() != follower->count())
                    return;
                const bool shown = follower->isSortIndicatorShown();
                const int section = follower->sortIndicatorSection();
                const Qt::SortOrder order = follower->sortIndicatorOrder();
                restore(follower, layoutText(from));
                follower->setSortIndicator(section, order);
                follower->setSortIndicatorShown(shown);
            },
            Qt::QueuedConnection);
    };
    QObject::connect(leader, &QHeaderView::sectionMoved, follower, follow);
    QObject::connect(leader, &QHeaderView::sectionResized, follower, follow);
    QObject::connect(leader, &QHeaderView::sectionCountChanged, follower, follow);
}

bool GridLayout::restore(QHeaderView* header, const QString& layoutText)
{
    const auto decoded = QByteArray::fromBase64Encoding(layoutText.trimmed().toLatin1(),
                                                         QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || (*decoded).isEmpty())
        return false;
    // The text keeps the header's look with its columns; whether selected
    // columns show in bold is the window's own choice.
    const bool highlight = header->highlightSections();
    const bool restored = header->restoreState(*decoded);
    header->setHighlightSections(highlight);
    return restored;
}

} // namespace zd
