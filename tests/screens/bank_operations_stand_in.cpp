// The screen suite links the same stand-in as the window tests until the bank operations
// are merged; removed with it.
#include "ui/bank/bank_operations_stand_in.cpp"
