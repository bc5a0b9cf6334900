/*
 * Passes the text of one PLU list to two link writes in turn, or to neither when empty.
 */
#include "desk/send/SendServices.h"

#include "desk/send/ExchangeLink.h"
#include "scaledialogs/ScaleListBuilder.h"

namespace zd::desk {

bool SendServices::WritePLUs(const kitlib::ScaleListBuilder& list) const
{
    if (list.isEmpty())
        return false;
    link.WRFRZ7700PLU(list.text());
    link.WRFPLU(list.text());
    return true;
}

} // namespace zd::desk
