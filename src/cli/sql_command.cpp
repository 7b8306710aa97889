// brendok-cli sql: one statement over the dBASE tables of a folder, rows printed as
// tab-separated text under a header line.
#include "cli/commands.h"
#include "cli/sql_output.h"
#include "engine/database.h"
#include "engine/store_error.h"
#include "store/user_message.h"

#include <ostream>

namespace brendok::cli {

int SqlCommand(const Args& args, std::ostream& out, std::ostream& err) {
    if (args.size() < 2) {
        err << "usage: brendok-cli sql FOLDER \"STATEMENT\" [PARAM ...]\n";
        return 2;
    }
    try {
        Database db(args[0]);
        Statement statement = db.prepare(args[1]);
        std::vector<SqlValue> params(args.begin() + 2, args.end());
        statement.bindAll(params);
        WriteRows(out, statement);
        out.flush();
        return 0;
    } catch (const std::exception& e) {
        err << "brendok-cli: " << UserText(e) << '\n';
        return 1;
    }
}

} // namespace brendok::cli
