// Read by moc before each header it scans. moc follows #includes into the standard headers
// with its own preprocessor, which stops on <concepts> when <compare> is the first standard
// header it meets (store/money.h, sorted first); reading <string> first sets up what it needs.
#include <string>
