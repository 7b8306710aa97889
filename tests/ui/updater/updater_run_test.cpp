/*
 * Runs the updater against a local HTTP server and checks what it leaves behind: its status,
 * window texts, messages, requests and files. A test first scripts the server, directly or through
 * offer(), and may replace the dialog answer; only then does it call run(), which copies the
 * outcome into the fixture's fields for the checks. The updater's own file and the fetched one
 * share a temporary folder, so what was kept or deleted shows there. The last test needs none of
 * this and checks the message dialog alone.
 */
#include "scripted_prompter.h"
#include "support/http_test_server.h"
#include "support/temp_folder.h"
#include "ui/message_dialog.h"
#include "ui/updater/update_dialog.h"
#include "ui/updater/update_popup.h"
#include "ui/updater/update_tray.h"
#include "ui/updater/updater_run.h"
#include "updater/publisher_key.h"
#include "updater/update_files.h"
#include "updater/update_reply.h"
#include "updater_run_helper.h"
#include "window_test_fixture.h"

#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

namespace brendok::updater {
namespace {

// In the order the updater takes them; they reach the request as pr=88, ver=1.0049, nj=7, lc=Bals
// and obs=-.
const std::vector<std::string> kArguments{"88", "1.0049", "7", "Bals", "-"};

class UpdaterRunTest : public ::testing::Test {
protected:
    // Gives the updater a file of its own, so that tests can tell whether the run deleted it.
    UpdaterRunTest() { std::ofstream(self, std::ios::binary) << "the updater"; }

    // A run that quits returns at once with ended set. One that stays open is cut off after
    // settleMs and leaves ended false, so a test expecting that passes a short time.
    void run(std::vector<std::string> arguments = kArguments, int settleMs = 20000) {
        UpdaterSetup setup;
        setup.executable = self;
        setup.arguments = std::move(arguments);
        setup.host = server.base();
        setup.publisherKey = key.publicKey;
        const test::RunOutcome o = test::RunUpdater(std::move(setup), prompter, onDialog, settleMs);
        ended = o.ended;
        status = o.status;
        popupText = o.popupText;
        popupShown = o.popupShown;
        popupEverShown = o.popupEverShown;
        verOld = o.verOld;
        verNou = o.verNou;
        notes = o.notes;
        tip = o.tip;
    }

    // Signs `program` but lets the server deliver `served`; passing two different strings makes a
    // tampered download. The signed copy lies in a subfolder, apart from the place where the
    // updater stores its download. SIZE is in whole kilobytes rounded up: 2500 bytes give (2500 +
    // 1023) / 1024 = 3. The manifest carries version 1.0050 as the number 10050.
    void offer(const std::string& program, const std::string& served) {
        const auto published = temp.path() / "published" / "UpBrendok";
        std::filesystem::create_directories(published.parent_path());
        std::ofstream(published, std::ios::binary) << program;
        server.answerFor(
            "/demo/UpList.php", 200,
            "[88]\nVER=1.0050\n//faster lists\n//new receipts\nFILE=" + server.base() +
                "/demo/files/UpBrendok\nSIZE=" + std::to_string((program.size() + 1023) / 1024) +
                "\nSIG=" + SignUpdateFile(key.privateKey, published) + "\n" +
                ManifestLines(SignManifest(key.privateKey, published, "88", 10050)));
        server.answerFor("/demo/files/", 200, served);
    }

    // The folder comes first because self and key are built from it; being destroyed last, it
    // outlives them and the server.
    brendok::test::TempFolder temp;
    std::filesystem::path self = temp.path() / "Novatrix";
    brendok::test::PublisherKeyPair key = brendok::test::MakePublisherKeyPair(temp.path());
    brendok::test::HttpTestServer server;
    brendok::test::ScriptedPrompter prompter;
    test::DialogAnswer onDialog = test::Agree;
    bool ended = false;
    int status = -1;
    QString popupText, verOld, verNou, notes, tip;
    bool popupShown = false;
    bool popupEverShown = false;
};

TEST_F(UpdaterRunTest, FewerThanFiveParametersEndAtOnce) {
    run({"88", "1.0049", "7", "Bals"});
    EXPECT_TRUE(ended);
    EXPECT_TRUE(server.requests().empty());
}

struct NoUpdateCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    int httpStatus;
    const char* reply;
    int status;
};

class UpdaterNoUpdateTest : public UpdaterRunTest,
                            public ::testing::WithParamInterface<NoUpdateCase> {};

TEST_P(UpdaterNoUpdateTest, ShowsTheOutcomeAndRemovesItself) {
    server.answer(GetParam().httpStatus, GetParam().reply);
    run();
    EXPECT_TRUE(ended);
    EXPECT_EQ(status, GetParam().status);
    // Nobody asked for this check: a failed one says so only in the notification area's tip,
    // never in a pop-up over the clerk's work.
    if (GetParam().status == kUpToDate) {
        EXPECT_EQ(popupText, UpdateStatusText(GetParam().status));
        EXPECT_TRUE(popupEverShown);
    } else {
        EXPECT_FALSE(popupEverShown);
        EXPECT_EQ(tip, UpdateStatusText(GetParam().status));
    }
    EXPECT_TRUE(prompter.messages.empty());
    // The updater deletes itself after a failed check just as after an up-to-date answer.
    EXPECT_FALSE(std::filesystem::exists(self));
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "info.txt"));
    // One request means that the list was asked for and no download was tried.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].line,
              "GET /demo/UpList.php?pr=88&nj=7&lc=Bals&ver=1.0049&obs=- HTTP/1.1");
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UpdaterNoUpdateTest,
    ::testing::Values(NoUpdateCase{"SameVersion", 200, "[88]\nVER=1.0049\nFILE=x\n", kUpToDate},
                      NoUpdateCase{"NoSection", 200, "[87]\nVER=2\n", kUpToDate},
                      NoUpdateCase{"ErrorPage", 404, "<!DOCTYPE html><p>404</p>",
                                   kConnectionError}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdaterRunTest, ANewerSignedVersionIsFetchedWhenTheUserAgrees) {
    const std::string program(2500, 'n');
    offer(program, program);
    run();
    EXPECT_TRUE(ended);
    EXPECT_EQ(status, kUpdateOffered);
    EXPECT_EQ(verOld, "1.0049");
    EXPECT_EQ(verNou, "1.0050");
    // The slashes that mark note lines in the list are stripped before display.
    EXPECT_EQ(notes, "faster lists\nnew receipts");
    EXPECT_EQ(tip, "Finalizare actualizare...");
    const auto fetched = temp.path() / "UpBrendok";
    ASSERT_TRUE(std::filesystem::exists(fetched));
    // The size equals the signed program's, so the stamp read next has not been added to the
    // file's contents.
    EXPECT_EQ(std::filesystem::file_size(fetched), program.size());
    ASSERT_TRUE(ReadUpdateStamp(fetched));
    ASSERT_TRUE(VerifyManifest(*ReadUpdateStamp(fetched), key.publicKey));
    EXPECT_EQ(VerifyManifest(*ReadUpdateStamp(fetched), key.publicKey)->version, 10050);
    ASSERT_EQ(prompter.messages.size(), 1u);
    brendok::test::ExpectMessage(prompter.messages[0], "Actualizare program",
                                 "Redeschideti programul pentru a fi actualizat!",
                                 MessageButton::Ok, MessageKind::Warning);
    EXPECT_FALSE(std::filesystem::exists(self));
}

TEST_F(UpdaterRunTest, ATamperedDownloadIsDeletedAndTheUpdaterStaysInTheNotificationArea) {
    // The served file starts with all 2500 signed bytes and adds five. 2505 bytes still round up
    // to the announced 3 KB, so SIZE cannot give the change away.
    offer(std::string(2500, 'n'), std::string(2500, 'n') + "#evil");
    // This run does not quit by itself, so the loop is stopped after 1.5 seconds.
    run(kArguments, 1500);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "UpBrendok"));
    EXPECT_FALSE(popupShown);
    ASSERT_EQ(prompter.messages.size(), 1u);
    brendok::test::ExpectMessage(prompter.messages[0], "Actualizare program",
                                 "\nEroare la actualizare!", MessageButton::Ok, MessageKind::Error);
    // The updater's file goes only when a run finishes; here it is still running.
    EXPECT_TRUE(std::filesystem::exists(self));
}

TEST_F(UpdaterRunTest, NextTimeFetchesNothing) {
    offer("new", "new");
    onDialog = [](UpdateDialog& d, UpdaterTray&) { d.laterButton()->click(); };
    run();
    EXPECT_TRUE(ended);
    // The list alone was requested, although an update was on offer.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "UpBrendok"));
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(UpdaterRunTest, ClosingFromTheMenuDuringTheDownloadDeletesThePartialFile) {
    // Four megabytes, so that the download is still under way when the stop action fires.
    const std::string program(4 * 1024 * 1024, 'n');
    offer(program, program);
    onDialog = [](UpdateDialog& d, UpdaterTray& tray) {
        d.updateButton()->click();
        // Seen between two blocks of the download that now starts.
        QTimer::singleShot(0, tray.stopAction(), &QAction::trigger);
    };
    run();
    EXPECT_TRUE(ended);
    EXPECT_EQ(tip, "Inchidere Actualizare.");
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "UpBrendok"));
    EXPECT_TRUE(prompter.messages.empty());
    // The updater's own file stays: brendok writes it anew at its next start.
    EXPECT_TRUE(std::filesystem::exists(self));
}

TEST(UpdaterMessage, TheUpdatersDialogShowsItsTextAsCentredRichText) {
    MessageDialog dialog(nullptr, [] {});
    dialog.setRichText(true);
    // The empty first line becomes the <br> looked for below, matching the leading line break in
    // the updater's error message.
    dialog.prepare({"Actualizare program",
                    {QString(), "Eroare la actualizare!"},
                    MessageButton::Ok,
                    MessageKind::Error,
                    {}});
    auto* text = dialog.findChild<QLabel*>("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->textFormat(), Qt::RichText);
    EXPECT_TRUE(text->text().contains("<br>Eroare la actualizare!"));
    EXPECT_TRUE(text->text().contains("center"));
}

} // namespace
} // namespace brendok::updater
