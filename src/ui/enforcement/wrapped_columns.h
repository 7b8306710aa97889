// Narrow grids for the campaign lists, which show many columns on a 1024-pixel screen: each
// column as wide as a sample of what it holds, its title wrapped on two lines when longer.
#pragma once

#include <QString>
#include <vector>

class QTableView;

namespace brendok {

// Sizes column i of `grid` to samples[i] (an empty sample: a tick box), never narrower than
// the longest word of its title, and lets the header wrap the titles over two lines. Column
// `widening` (a name, cut first) takes whatever room the grid has beyond the columns' widths.
void FitColumnsToSamples(QTableView* grid, const std::vector<QString>& samples, int widening);

} // namespace brendok
