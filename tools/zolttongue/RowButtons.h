#pragma once
// The row buttons of the page list ("|<", "<<", ">>", ">|"): which row of the
// page each selects. "<<" and ">>" step from the selected row, going round at
// either end, so that the same button never selects the same row twice.
namespace zd::tongue {

enum class RowButton { First, Previous, Next, Last };

// The row to select on a page of `count` rows when `selected` is selected
// (-1 for none); -1 on an empty page.
int RowToSelect(RowButton button, int selected, int count);

} // namespace zd::tongue
