// The columns of the cash register's grid, in their order on screen.
#pragma once

#include "cash/cash_register.h"
#include "ui/list_model.h"

#include <vector>

namespace brendok {

std::vector<ListColumn<CashRow>> CashRegisterColumns();

} // namespace brendok
