/*
 * Picks the editor tabs to show by filtering one fixed table through the settings file, so a
 * caller can match the result against the full list by frame name.
 */
#include "desk/main/EditorPages.h"

#include "common/IniValues.h"
#include "common/TextNumbers.h"

namespace zd::desk {

const std::vector<EditorPage>& EditorPages::all()
{
    // Built on the first call and then shared. The main window uses a row's position as the
    // panel's page number, so moving a row would give a page another's caption.
    static const std::vector<EditorPage> pages = {
        {QStringLiteral("fraItemPage"), QStringLiteral("BasicItemPageVisible"), QStringLiteral("wndTabCtrlItem")},
        {QStringLiteral("fraLabelPage"), QStringLiteral("LabelPageVisible"), QStringLiteral("wndTabCtrlLabel")},
        {QStringLiteral("fraDiscountPage"), QStringLiteral("DiscountPageVisible"), QStringLiteral("wndTabCtrlDiscount")},
        {QStringLiteral("fraImageTextPage"), QStringLiteral("ImageTextPageVisible"), QStringLiteral("wndTabCtrlTextImg")},
        {QStringLiteral("fraOtherPage"), QStringLiteral("OtherPageVisible"), QStringLiteral("wndTabCtrlOther")},
    };
    return pages;
}

bool EditorPages::shows(const QString& value)
{
    // A value of 2 or -1 hides the page just as 0 does.
    return TextNumbers::roundHalfEven(TextNumbers::leadingNumber(value)) == 1;
}

std::vector<EditorPage> EditorPages::visible(const QString& iniPath)
{
    std::vector<EditorPage> out;
    for (const EditorPage& page : all()) {
        if (shows(IniValues::GetFromINI(QStringLiteral("Setting"), page.setting, iniPath, 255)))
            out.push_back(page);
    }
    return out;
}

} // namespace zd::desk
