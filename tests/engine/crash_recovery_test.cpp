// Operations that change several tables, interrupted at each of their file changes by a power
// cut or an I/O error: the data folder must afterwards hold the tables as they were before the
// operation or as the whole operation leaves them, never a mixture, and the next run of the
// operation must not hand out an identifier twice.
#include "billing/debit_run.h"
#include "billing/subscriptions.h"
#include "collections/collection_documents.h"
#include "enforcement/act_delivery.h"
#include "enforcement/acts.h"
#include "enforcement/campaigns.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/carried_files.h"
#include "store/counters.h"
#include "store/schema.h"
#include "subscribers/subscriber_records.h"
#include "support/crash_harness.h"
#include "support/program_folder.h"

#include <gtest/gtest.h>
#include <iostream>
#include <ostream>
#include <string>

namespace brendok {
namespace {

using test::CrashReport;
using test::Interruption;

const int kToday = DayNumber(2024, 3, 15);
const int kStart = DayNumber(2023, 1, 1);

ActInput NoticeOf(std::int64_t lei) {
    return {kNoticeAct, "7", kToday, "POP ION", Money::FromLei(lei), Money(), Money::FromLei(lei)};
}

// ---- The prepared folder ----

// Three charges: monthly salubrity for everybody (given to subscribers 1-3, last billed in
// January 2024), a fixed-price container for one-person households and selective collection
// from 2024, neither given to anybody yet.
void AddCharges(Database& db) {
    Statement charge = db.prepare(
        "INSERT INTO DefCont (IDCON, DENUM, RATA, PRETFIX, PEPERS, ZIUAIMP, PERLUNI, MINPERS, "
        "MAXPERS, PENAL, PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, DATASTOP) VALUES "
        "(?, ?, ?, ?, ?, 5, 1, ?, ?, 0, 'luna', 0, 'ziua', '-', ?, 0)");
    const struct {
        int idcon;
        const char* denum;
        const char* rata;
        const char* pretfix;
        const char* pepers;
        int minpers, maxpers, datastart;
    } kCharges[] = {
        {1, "Salubrizare", "10", "", "-", 0, 0, kStart},
        {2, "Container mic", "15", "X", "X", 1, 1, kStart},
        {3, "Colectare selectiva", "5", "X", "-", 0, 0, DayNumber(2024, 1, 1)},
    };
    for (const auto& c : kCharges) {
        charge.reset();
        charge.bindAll(
            {c.idcon, c.denum, c.rata, c.pretfix, c.pepers, c.minpers, c.maxpers, c.datastart});
        charge.run();
    }
}

// Subscribers 1-3 of two persons, each with its salubrity subscription and the debits of
// December and January, unpaid and without penalties.
void AddSubscribers(Database& db) {
    for (int idab = 1; idab <= 3; ++idab) {
        db.exec("INSERT INTO Abonat (IDAB, TIPPF, NUME, CNP, ROL, LOC, STRADA, NR, DATAIN, "
                "DATAOUT, DATASCUT, NRPERS) VALUES (?, 'F', ?, ?, 'R1', 'ARAD', 'MURESULUI', ?, "
                "?, 0, 0, 2)",
                {idab, "ABONAT " + std::to_string(idab), "180010112345" + std::to_string(idab),
                 std::to_string(idab), kStart});
        db.exec("INSERT INTO AbOm (IDSERV, IDAB, IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, PENAL, "
                "PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, DATASTOP, LUNAADD) VALUES "
                "(?, ?, 1, 'Salubrizare', 20, 5, 1, 0, 'luna', 0, 'ziua', '-', ?, 0, 202401)",
                {idab, idab, kStart});
        for (int day : {DayNumber(2023, 12, 5), DayNumber(2024, 1, 5)})
            db.exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, LUNADEB, DENUM, "
                    "RATA, SOLD, PENAL, PENALPE, PENALDATA, MAXSOLD) VALUES (?, ?, ?, 1, ?, ?, "
                    "'Salubrizare', 20, 20, 0, 'luna', 0, '-')",
                    {idab * 10 + MonthKey(day) % 100, idab, idab, day, MonthKey(day)});
    }
}

CollectionInput Payment(Workspace& ws, DocumentKind kind, const char* amount) {
    CollectionInput in;
    in.kind = kind;
    in.number = SettleDocumentNumber(ws, kind, true, "", "");
    in.day = kToday;
    in.payer = "PLATITOR";
    in.reprez = "INCASARE DEBITE";
    in.amount = *Money::Parse(amount);
    in.amountText = amount;
    return in;
}

// The folder every run starts from; subscriber 1 has a write-off of 50 lei (40 on its debits,
// 10 as an advance), document 1, the one the cancellation undoes.
void Prepare(const test::ProgramFolder& folder, const Clock& clock) {
    const auto ws = folder.open(clock);
    CreateTables(*ws);
    {
        Transaction t(ws->db());
        AddCharges(ws->db());
        AddSubscribers(ws->db());
        t.commit();
    }
    ResyncCounters(*ws);
    SetCounter(*ws, "IDLOG", 10 * 10000);
    RecordCollection(*ws, RecordId(1), Payment(*ws, DocumentKind::WriteOff, "50"));
    AddAct(*ws, *ReadSubscriber(*ws, RecordId(1)), NoticeOf(50));
    WriteMissingTemplates(ws->paths().dataFolder);
}

// ---- The operations ----

void Collect(Workspace& ws) {
    RecordCollection(ws, RecordId(2), Payment(ws, DocumentKind::Receipt, "55"));
}

void Cancel(Workspace& ws) {
    CancelCollection(ws, RecordId(1));
}

void BillTheMonth(Workspace& ws) {
    RunMonthlyDebits(ws);
}

void DistributeSelectiveCollection(Workspace& ws) {
    DistributeCharge(ws, RecordId(3));
}

void AddNewSubscriber(Workspace& ws) {
    Subscriber s;
    s.nume = "IONESCU MARIA";
    s.tippf = "F";
    s.cnp = "2850505123456";
    s.loc = "ARAD";
    s.strada = "LALELELOR";
    s.nr = "7";
    s.datain = DayNumber(2024, 1, 10);
    s.nrpers = 2;
    AddSubscriber(ws, s);
}

// Subscriber 3 leaves at the start of January and is now alone in the household.
void EditLeavingSubscriber(Workspace& ws) {
    Subscriber s = *ReadSubscriber(ws, RecordId(3));
    s.dataout = DayNumber(2024, 1, 1);
    s.nrpers = 1;
    s.obs = "plecat";
    EditSubscriber(ws, s);
}

void AddEnforcementAct(Workspace& ws) {
    AddAct(ws, *ReadSubscriber(ws, RecordId(2)), NoticeOf(55));
}

void DeleteEnforcementAct(Workspace& ws) {
    DeleteAct(ws, RecordId(1), "POP ION");
}

// A notice to every subscriber who owes 20 lei or more: three acts, their history, one campaign.
void IssueNoticeCampaign(Workspace& ws) {
    NoticeCriteria criteria;
    criteria.asOf = kToday;
    criteria.minDebt = Money::FromLei(20);
    const CampaignPreview preview = PreviewNotices(ws, criteria);
    std::vector<RecordId> everyone;
    for (const CampaignCandidate& c : preview.candidates)
        everyone.push_back(c.subscriber);
    IssueCampaign(ws, preview, everyone);
}

void MarkActDelivered(Workspace& ws) {
    MarkActsDelivered(ws, {RecordId(1)}, kToday);
}

struct OperationCase {
    const char* name;
    test::Operation run;
};

void PrintTo(const OperationCase& c, std::ostream* out) {
    *out << c.name;
}

const OperationCase kOperations[] = {
    {"RecordCollection", Collect},          {"CancelCollection", Cancel},
    {"RunMonthlyDebits", BillTheMonth},     {"DistributeCharge", DistributeSelectiveCollection},
    {"AddSubscriber", AddNewSubscriber},    {"EditSubscriber", EditLeavingSubscriber},
    {"AddAct", AddEnforcementAct},          {"DeleteAct", DeleteEnforcementAct},
    {"IssueCampaign", IssueNoticeCampaign}, {"MarkActsDelivered", MarkActDelivered},
};

// ---- The runs ----

const char* NameOf(Interruption how) {
    return how == Interruption::PowerCut ? "power cut" : "I/O error";
}

void PrintSummary(const char* operation, const CrashReport& r) {
    std::cout << "[ crashes  ] " << operation << ": " << r.changes
              << " changes; power cut: " << r.count(Interruption::PowerCut, "partial")
              << " partial states, " << r.count(Interruption::PowerCut, "damaged")
              << " with damaged files, " << r.count(Interruption::PowerCut, "leftover")
              << " with working files left, " << r.count(Interruption::PowerCut, "rerun")
              << " failed or repeating reruns; "
              << "I/O error: " << r.count(Interruption::IoError, "partial") << " partial states, "
              << r.count(Interruption::IoError, "damaged") << " with damaged files, "
              << r.count(Interruption::IoError, "rerun") << " failed or repeating reruns, "
              << r.count(Interruption::IoError, "no error") << " without an error\n";
}

class CrashRecovery : public ::testing::TestWithParam<OperationCase> {};

TEST_P(CrashRecovery, EveryInterruptionLeavesTheTablesBeforeOrAfter) {
    const OperationCase& op = GetParam();
    const FixedClock clock(LocalTime{kToday, 11 * 3600});
    test::ProgramFolder prepared;
    Prepare(prepared, clock);
    test::CrashHarness harness(prepared, clock, op.run);
    ASSERT_EQ(harness.selfCheck(), "") << "the harness cannot judge " << op.name;
    const CrashReport report = harness.run();
    PrintSummary(op.name, report);
    RecordProperty("changes", report.changes);
    RecordProperty("partialAfterPowerCut", report.count(Interruption::PowerCut, "partial"));
    RecordProperty("partialAfterIoError", report.count(Interruption::IoError, "partial"));
    EXPECT_GT(report.changes, 0);
    for (const test::Interrupted& i : report.failures) {
        std::string findings;
        for (const std::string& f : i.findings)
            findings += "\n    " + f;
        ADD_FAILURE() << op.name << ", " << NameOf(i.how) << " at change " << i.change << " of "
                      << report.changes << ":" << findings;
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, CrashRecovery, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<OperationCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace brendok
