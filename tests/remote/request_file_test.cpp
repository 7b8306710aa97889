/*
 * Checks both ends of the request format: writing a request file, and reading an answer back into
 * messages, flags and attached files. A file is a head of text lines closed by /END, followed by
 * the attachments' bytes in the order of their #ATTACH lines. The smaller tests cover reading the
 * head, splitting a line and parsing an attachment's name and size, and the AnswerReading tests
 * run whole answers through ReadAnswer. That call removes the answer file and writes the
 * attachments to a separate folder.
 */
#include "remote/answer_reader.h"
#include "remote/request_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace brendok::remote {
namespace {
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;
namespace fs = std::filesystem;

TEST(RequestFile, CommandsAttachmentsAndEndThenTheBytes) {
    TempFolder temp;
    WriteFile(temp / "Srv", "ARCHIVE");
    WriteFile(temp / "Empty", "");
    // A file that does not exist gets no #ATTACH line and does not make the write fail, while an
    // empty one is listed with size 0.
    ASSERT_TRUE(WriteRequestFile(temp / "Comanda0cmd", {"/PUT_FILE Nota lunii"},
                                 {temp / "Srv", temp / "Empty", temp / "Missing"}));
    EXPECT_EQ(ReadFile(temp / "Comanda0cmd"), "/PUT_FILE Nota lunii\r\n"
                                              "#ATTACH Srv : 7\r\n"
                                              "#ATTACH Empty : 0\r\n"
                                              "/END\r\n"
                                              "ARCHIVE");
    const auto head = ReadFileHead(temp / "Comanda0cmd");
    ASSERT_TRUE(head);
    EXPECT_TRUE(head->ended);
    // The command and two #ATTACH lines are counted; /END closes the head but is not one of its
    // lines.
    EXPECT_EQ(head->lines.size(), 3u);
    EXPECT_EQ(head->fileSize - head->bodyStart, 7);
}

TEST(RequestFile, OnlyTheHeadsRoomIsRead) {
    struct Case {
        const char* what;
        std::string text;
        bool ended;
        std::size_t lines;
    };
    // "/A ", its line end and "/END" with its own take 11 bytes, so the head is one byte short of
    // kMaxHeadBytes and the X fills the room exactly.
    const std::string fullLine(kMaxHeadBytes - 12, 'n');
    const Case cases[] = {
        {"a head that fills its room", "/A " + fullLine + "\r\n/END\r\nX", true, 1},
        {"one endless line", "/A " + std::string(4 << 20, 'n') + "\r\n/END\r\n", false, 0},
        {"too many lines", std::string(kMaxHeadLines, '\n') + "/END\r\n", false, kMaxHeadLines},
        {"as many lines as allowed", std::string(kMaxHeadLines - 1, '\n') + "/END\r\n", true,
         kMaxHeadLines - 1},
    };
    TempFolder temp;
    // Blank lines count, and so does /END: after kMaxHeadLines - 1 lines it still fits, after
    // kMaxHeadLines it is not reached. The size reported is that of the whole file, even where
    // reading stopped early.
    for (const Case& c : cases) {
        WriteFile(temp / "Primit0.cmd", c.text);
        const auto head = ReadFileHead(temp / "Primit0.cmd");
        ASSERT_TRUE(head) << c.what;
        EXPECT_EQ(head->ended, c.ended) << c.what;
        EXPECT_EQ(head->lines.size(), c.lines) << c.what;
        EXPECT_EQ(head->fileSize, static_cast<std::int64_t>(c.text.size())) << c.what;
    }
}

TEST(RequestFile, UnwritableRequestLeavesNothing) {
    TempFolder temp;
    // Missing parent folders are not created; the write fails instead.
    EXPECT_FALSE(WriteRequestFile(temp / "no" / "such" / "file", {"/INFO"}, {}));
}

TEST(RequestFile, CommandLinesSplitAtTheirFirstBlank) {
    struct Case {
        std::string line, command, value;
    };
    // The command is put in capitals and the value is trimmed at its ends, with inner blanks kept.
    // A value is cut at 1,000 characters.
    for (const Case& c :
         {Case{"/pass no", "/PASS", "no"},
          Case{"  /MSG_DLG   Salut  lume ", "/MSG_DLG", "Salut  lume"}, Case{"/END", "/END", ""},
          Case{"", "", ""},
          Case{"/MSG_DLG " + std::string(1500, 'a'), "/MSG_DLG", std::string(1000, 'a')}}) {
        const CommandLine split = SplitCommandLine(c.line);
        EXPECT_EQ(split.command, c.command) << c.line;
        EXPECT_EQ(split.value, c.value) << c.line;
    }
}

TEST(RequestFile, AttachValuesAndBareNames) {
    const auto plain = ParseAttachValue("Stoc.dbf : 120");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name, "Stoc.dbf");
    EXPECT_EQ(plain->size, 120);
    // Without a ":" there is no size, and what follows it must be entirely a number that is not
    // negative.
    EXPECT_FALSE(ParseAttachValue("Stoc.dbf 120"));
    EXPECT_FALSE(ParseAttachValue("Stoc.dbf : -1"));
    EXPECT_FALSE(ParseAttachValue("Stoc.dbf : 12x"));
    EXPECT_FALSE(ParseAttachValue("Stoc.dbf : "));
    // A drive name keeps its ":" before the size, which the first ":" rule cannot tell apart.
    EXPECT_FALSE(ParseAttachValue("C:\\x\\17 : 5"));

    // Only what follows the last "/", "\" or ":" is kept, so a name sent by the service cannot
    // lead out of the target folder. Names that come out as "..", as nothing or with a line break
    // give an empty text.
    EXPECT_EQ(BareAttachmentName("../../etc/passwd"), "passwd");
    EXPECT_EQ(BareAttachmentName("..\\Windows\\17"), "17");
    EXPECT_EQ(BareAttachmentName("D:17"), "17");
    EXPECT_EQ(BareAttachmentName(".."), "");
    EXPECT_EQ(BareAttachmentName("a/"), "");
    EXPECT_EQ(BareAttachmentName("a\nb"), "");
}

class AnswerReading : public ::testing::Test {
protected:
    fs::path answer(const std::string& bytes) {
        WriteFile(temp / "Primit0.cmd", bytes);
        return temp / "Primit0.cmd";
    }
    // The answer lies in one folder and the attachments go to another, so each can be checked
    // alone.
    TempFolder temp;
    TempFolder folder;
};

TEST_F(AnswerReading, MessagesConfirmationAndAttachments) {
    // Commands are matched in any case and unknown ones are skipped. Of the three /CODCONF lines
    // the last one, NO, wins. The five bytes after the head are shared out by size: ABC to the
    // first attachment, DE to the second.
    const AnswerReport report =
        ReadAnswer(answer("/MSG_DLG Salvarea a fost stocata.\r\n/codconf NO\r\n/CODCONF DA\r\n"
                          "/CODCONF NO\r\nSOMETHING else\r\n#ATTACH Stoc.dbf : 3\r\n"
                          "#ATTACH ../17 : 2\r\n/end\r\nABCDE"),
                   folder.path());
    EXPECT_FALSE(report.passwordWrong);
    EXPECT_TRUE(report.addressUnconfirmed);
    EXPECT_EQ(report.messages, std::vector<std::string>{"Salvarea a fost stocata."});
    EXPECT_EQ(report.attachments, (std::vector<std::string>{"Stoc.dbf", "17"}));
    EXPECT_EQ(ReadFile(folder / "Stoc.dbf"), "ABC");
    EXPECT_EQ(ReadFile(folder / "17"), "DE");
    EXPECT_FALSE(fs::exists(temp / "Primit0.cmd"));
}

TEST_F(AnswerReading, ConfirmedUnlessTheLastWordIsExactlyNo) {
    // Unlike the command word, the value is compared with its case, so "no" does not count as NO.
    EXPECT_FALSE(ReadAnswer(answer("/CODCONF no\r\n/END\r\n"), folder.path()).addressUnconfirmed);
    EXPECT_FALSE(ReadAnswer(answer("/END\r\n"), folder.path()).addressUnconfirmed);
    EXPECT_TRUE(ReadAnswer(answer("/CODCONF NO\r\n/END\r\n"), folder.path()).addressUnconfirmed);
}

TEST_F(AnswerReading, WrongPasswordStopsTheReadingAttachmentsIncluded) {
    // What was read before the /PASS line is kept, and the message and the attachment after it are
    // not.
    const AnswerReport report = ReadAnswer(
        answer(
            "/MSG_DLG inainte\r\n/PASS no\r\n/MSG_DLG dupa\r\n#ATTACH Stoc.dbf : 3\r\n/END\r\nABC"),
        folder.path());
    EXPECT_TRUE(report.passwordWrong);
    EXPECT_EQ(report.messages, std::vector<std::string>{"inainte"});
    EXPECT_TRUE(report.attachments.empty());
    EXPECT_FALSE(fs::exists(folder / "Stoc.dbf"));
}

TEST_F(AnswerReading, AttachmentsLargerThanTheAnswerAreRefusedWhole) {
    // The sizes add up to 11 but only 5 bytes follow the head. The sum is checked before anything
    // is written, so even "a", which would fit, is not created.
    const AnswerReport report =
        ReadAnswer(answer("#ATTACH a : 2\r\n#ATTACH b : 9\r\n/END\r\nABCDE"), folder.path());
    EXPECT_TRUE(report.attachmentsRefused);
    EXPECT_TRUE(report.attachments.empty());
    EXPECT_FALSE(fs::exists(folder / "a"));
    EXPECT_FALSE(fs::exists(temp / "Primit0.cmd"));
}

TEST_F(AnswerReading, AttachmentsAreTheLastBytesAndLinksAreReplaced) {
    // Bytes between the head and the attachments are passed over, as the sizes say.
    fs::create_symlink(temp / "victim", folder / "x");
    WriteFile(temp / "victim", "keep");
    // Six bytes follow the head and the attachment takes 2, so it starts at the fifth. Writing
    // through the link would have changed "victim", so the link has to go first.
    const AnswerReport report =
        ReadAnswer(answer("#ATTACH x : 2\r\n/END\r\nJUNKXY"), folder.path());
    EXPECT_EQ(report.attachments, std::vector<std::string>{"x"});
    EXPECT_EQ(ReadFile(folder / "x"), "XY");
    EXPECT_FALSE(fs::is_symlink(folder / "x"));
    EXPECT_EQ(ReadFile(temp / "victim"), "keep");
}

TEST_F(AnswerReading, AHeadThatNeverEndsAttachesNothing) {
    // Without /END nobody can tell where the bytes start, so the attachment is dropped, but the
    // message already read is kept.
    const AnswerReport report =
        ReadAnswer(answer("/MSG_DLG a\r\n#ATTACH x : 1\r\nZ"), folder.path());
    EXPECT_EQ(report.messages, std::vector<std::string>{"a"});
    EXPECT_TRUE(report.attachments.empty());
    EXPECT_FALSE(fs::exists(folder / "x"));
}

} // namespace
} // namespace brendok::remote
