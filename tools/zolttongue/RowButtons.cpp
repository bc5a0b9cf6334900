/*
 * Works out the row index a button leads to.
 */
#include "tools/zolttongue/RowButtons.h"

namespace zd::tongue {

int RowToSelect(RowButton button, int selected, int count)
{
    if (count <= 0)
        return -1;
    // A selection outside the page counts as none: on 5 rows, Next then gives 0 and Previous gives
    // 4.
    const bool none = selected < 0 || selected >= count;
    switch (button) {
    case RowButton::First:
        return 0;
    case RowButton::Last:
        return count - 1;
    case RowButton::Next:
        return none || selected == count - 1 ? 0 : selected + 1;
    case RowButton::Previous:
        return none || selected == 0 ? count - 1 : selected - 1;
    }
    return -1;
}

} // namespace zd::tongue
