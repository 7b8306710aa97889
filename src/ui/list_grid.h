// The read-only grids of the program's windows: whole rows selected one at a time, no row
// numbers, rows as tall as a line of text, and a cell whose text is cut by its column showing
// the whole text as a tooltip.
#pragma once

#include "ui/banded_header.h"

#include <vector>

class QAbstractItemView;
class QTableView;
class QWidget;

namespace brendok {

class ListModelBase;

// A grid over `model`, its columns as wide as the model's widths (in average characters, never
// narrower than their titles); with a two-row header when `bands` are given.
QTableView* MakeListGrid(QWidget* parent, ListModelBase* model, const char* name,
                         std::vector<HeaderBand> bands = {});

// However small its window, a grid keeps room for this many rows.
inline constexpr int kMinimumRows = 5;

// Gives every cell of `view` whose text its column cuts a tooltip with the whole text.
void ShowCutCellsAsTooltips(QAbstractItemView* view);

// Makes `grid` never shorter than its header, `rows` rows and a horizontal scroll bar.
void KeepRowsVisible(QTableView* grid, int rows);

// The height of one row of a grid made by MakeListGrid.
int ListRowHeight(const QTableView* grid);

} // namespace brendok
