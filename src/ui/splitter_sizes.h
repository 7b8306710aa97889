// The panel sizes of a window's splitters as one line of text, kept in the workstation's
// settings so each window opens as its clerk left it.
#pragma once

#include <QString>
#include <initializer_list>

class QSplitter;

namespace brendok {

// "420,160,260;600,420": the sizes of each splitter in order, a splitter per ";".
QString SplitterSizesText(std::initializer_list<const QSplitter*> splitters);

// Gives the splitters the sizes of `text`, when it holds, for each of them, one positive size
// per panel; otherwise leaves them all as they are and answers false.
bool RestoreSplitterSizes(const QString& text, std::initializer_list<QSplitter*> splitters);

} // namespace brendok
