// The program's picture: a green tile with a white waste bin, drawn at any size, for the
// windows' and the notification area's icons.
#pragma once

#include <QIcon>

namespace brendok {

QIcon ProgramIcon();

} // namespace brendok
