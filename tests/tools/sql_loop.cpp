// brendok_sql_loop FOLDER COUNT STATEMENT [PARAM ...]: runs one statement COUNT times over the
// tables of FOLDER, each run its own transaction, as many short writes from one workstation
// would. Every "{i}" in a PARAM is replaced by the run's number (1 .. COUNT). Prints
// "ok N failed F", then "failed I: message" for each run that failed. Exit status 0 when every
// run succeeded, 1 otherwise, 2 for wrong usage.
#include "engine/database.h"
#include "engine/store_error.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string WithRunNumber(std::string text, int run) {
    const std::string mark = "{i}";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
        text.replace(at, mark.size(), std::to_string(run));
    return text;
}

std::vector<brendok::SqlValue> ParamsOfRun(const std::vector<std::string>& params, int run) {
    std::vector<brendok::SqlValue> values;
    for (const std::string& p : params)
        values.emplace_back(WithRunNumber(p, run));
    return values;
}

int RunAll(const std::string& folder, int count, const std::string& sql,
           const std::vector<std::string>& params) {
    brendok::Database db{std::filesystem::path(folder)};
    std::vector<std::string> failures;
    for (int run = 1; run <= count; ++run) {
        try {
            db.exec(sql, ParamsOfRun(params, run));
        } catch (const std::exception& e) {
            failures.push_back("failed " + std::to_string(run) + ": " + e.what());
        }
    }
    std::cout << "ok " << count - static_cast<int>(failures.size()) << " failed " << failures.size()
              << '\n';
    for (const std::string& f : failures)
        std::cout << f << '\n';
    return failures.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: brendok_sql_loop FOLDER COUNT STATEMENT [PARAM ...]\n";
        return 2;
    }
    const std::vector<std::string> params(argv + 4, argv + argc);
    try {
        return RunAll(argv[1], std::stoi(argv[2]), argv[3], params);
    } catch (const std::exception& e) {
        std::cerr << "brendok_sql_loop: " << e.what() << '\n';
        return 1;
    }
}
