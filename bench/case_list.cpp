/*
 * Holds the two tables that say what each benchmark is set against and which limit it has to keep,
 * with a lookup by id for each. One table compares separate benchmarks, whose names are built from
 * the id and a suffix; the other compares two counters reported by a single benchmark. The
 * registering functions take their names from these rows, so an id has to be changed here and in
 * the lookup together. Both tables are built at first use and never change afterwards, so
 * references into them stay valid.
 */
#include "cases.h"

#include <stdexcept>

namespace brendok::bench {

// An id may appear twice to set one benchmark against two baselines, as packing does with a plain
// copy and with a copy plus fdatasync; the indented title marks the second row as a continuation.
// Rows with the baseline "none" all use DbfBelowMs, which needs no second time.
const std::vector<CaseSpec>& Cases() {
    using T = CaseSpec::Target;
    static const std::vector<CaseSpec> cases = {
        {"a_open_sum_by_idab", "(a) open balance per subscriber", "native", T::RatioAtMost, 1.0},
        {"b_open_join_by_nume", "(b) subscribers with open debits", "native", T::RatioAtMost, 1.0},
        {"c_debit_by_iddeb", "(c) one debit by IDDEB", "native", T::DbfBelowMs, 1.0},
        {"d_open_by_idab", "(d) open debits of a subscriber", "native", T::DbfBelowMs, 1.0},
        {"e_append_10000", "(e) append 10,000 debits", "native", T::RatioAtMost, 3.0},
        {"f_update_1000_sold", "(f) update SOLD of 1,000 debits", "native", T::RatioAtMost, 3.0},
        {"g_pack_10pct_deleted", "(g) pack Debite, 10% deleted", "copy", T::NearBaseline, 1.5},
        {"g_pack_10pct_deleted", "    same, vs copy + fdatasync", "copy_fdatasync", T::NearBaseline,
         1.5},
        {"h_debit_run_60000", "(h) monthly debit run, 60,000 debits", "native", T::RatioAtMost,
         3.0},
        {"i_totals_200_of_1m", "(i) totals of a subscriber, 200 debits", "native", T::DbfBelowMs,
         1.0},
        {"j_register_open", "(j) open the register (again)", "none", T::DbfBelowMs, 1000.0},
        {"k_register_move", "(k) register: another subscriber", "none", T::DbfBelowMs, 20.0},
        {"l_register_keystroke", "(l) register: a filter keystroke", "none", T::DbfBelowMs, 30.0},
        {"m_collect_and_cancel", "(m) collect 24 debits, then cancel", "none", T::DbfBelowMs, 40.0},
        {"n_cash_day_100k", "(n) cash register day, 100k docs", "none", T::DbfBelowMs, 50.0},
        {"s_cash_register_month", "(s) printed cash register, 2,000 receipts", "none",
         T::DbfBelowMs, 1000.0},
        {"u_balance_report", "(u) balance report, 10k subscribers, 1M debits", "none",
         T::DbfBelowMs, 5000.0},
        {"v_bordereau_month", "(v) collections bordereau, 2,000 documents", "none", T::DbfBelowMs,
         1000.0},
    };
    return cases;
}

const std::vector<PairSpec>& Pairs() {
    using T = PairSpec::Target;
    static const std::vector<PairSpec> pairs = {
        {"o_collect_safety", "(o) collect 24 debits: lock+journal / none", "with_ms", "without_ms",
         T::RatioAtMost, 1.3},
        {"o_collect_safety", "    cancel it: lock+journal / none", "cancel_with_ms",
         "cancel_without_ms", T::RatioAtMost, 1.3},
        {"p_debit_run_safety", "(p) debit run 60,000: lock+journal / none", "with_ms", "without_ms",
         T::RatioAtMost, 1.3},
        {"q_lookup_after_change", "(q) lookup: 1 debit changed / none", "changed_us",
         "unchanged_us", T::MeasuredBelowMs, 1.0},
        {"q_lookup_after_change", "    full re-read / 1 debit changed", "reread_ms", "changed_us",
         T::None, 0},
        {"r_receipt", "(r) receipt workbook / its PDF by LibreOffice", "workbook_ms", "pdf_ms",
         T::MeasuredBelowMs, 100.0},
        {"t_act_letters", "(t) 1 notice / 500 notices in one RTF", "one_ms", "five_hundred_ms",
         T::None, 0},
        {"w_backup", "(w) deflate 150 MB Debite: 2 threads / zlib level 9", "deflate2_ms",
         "zlib9_ms", T::RatioAtMost, 1 / 1.8},
        {"w_backup", "    same on 1 thread / zlib level 9", "deflate1_ms", "zlib9_ms", T::None, 0},
        {"w_backup", "    unpack the archive / zlib inflate", "extract_ms", "inflate_ms",
         T::RatioAtMost, 1.2},
        {"w_backup", "    save the data folder (copy, deflate, read back) / zlib 9", "save_ms",
         "zlib9_ms", T::None, 0},
        {"w_backup", "    restore the data folder / zlib inflate", "restore_ms", "inflate_ms",
         T::None, 0},
        {"x_campaign_preview", "(x) notice campaign preview, 10,000 subscribers / read open debits",
         "preview_ms", "scan_ms", T::MeasuredBelowMs, 2000.0},
        {"y_campaign_issue", "(y) issue 2,000 notices to the RTF / issuing alone",
         "issue_to_rtf_ms", "issue_ms", T::MeasuredBelowMs, 10000.0},
        {"y_campaign_issue", "    dispatch register / letters RTF", "register_ms", "letters_ms",
         T::None, 0},
        {"y_campaign_issue", "    letters PDF by LibreOffice / letters RTF", "pdf_ms", "letters_ms",
         T::None, 0},
        {"z_statement_import", "(z) 5,000 credits read, matched, recorded / read and matched",
         "import_ms", "match_ms", T::MeasuredBelowMs, 10000.0},
        {"z_statement_import", "    read and matched / target", "match_ms", "match_ms",
         T::MeasuredBelowMs, 1000.0},
    };
    return pairs;
}

// Returns the first row with this id. Later rows of the same case differ in counters and target,
// so a caller that needs those has to go through Pairs() itself.
const PairSpec& PairById(const std::string& id) {
    for (const PairSpec& p : Pairs())
        if (p.id == id)
            return p;
    // An unknown id is a mistake in the program, not in its input, hence logic_error. The
    // registering functions run into it at once, before their benchmark exists.
    throw std::logic_error("no paired case " + id);
}

// Works like PairById. For the packing case it yields the row with the plain copy, so
// baselineName() gives "g_pack_10pct_deleted/copy"; the fdatasync baseline has to be named in
// another way.
const CaseSpec& CaseById(const std::string& id) {
    for (const CaseSpec& c : Cases())
        if (c.id == id)
            return c;
    throw std::logic_error("no case " + id);
}

} // namespace brendok::bench
