/*
 * Checks the text side of the update without any network or files: reading a reply into an offer,
 * converting versions, taking a file name from a link, and building the request. The reply cases
 * are a table run through one parameterized test, which compares the status, newest version,
 * notes, link and size. The remaining tests call the functions directly with fixed values. They
 * share no state, so they can run in any order.
 */
#include "updater/update_check.h"
#include "updater/update_reply.h"
#include "updater/update_request.h"
#include "updater/update_version.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

// Version 1.0049 in ten-thousandths; a reply's version must be at least 10050 to count as newer.
constexpr std::int64_t kCurrent = 10049;

// One reply and the offer expected from it. The name becomes part of the test's name, so it must
// be unique and made of letters and digits, without blanks.
struct ReplyCase {
    const char* name;
    const char* reply;
    int status;
    // Empty when no version was read from the product's own section. A version that is not newer
    // is still recorded, as the 10049 of SameVersionStopsTheReading shows.
    std::optional<std::int64_t> newest;
    std::vector<std::string> notes;
    std::string link;
    // Empty when the reply has no SIZE line, but kUnknownSizeBlocks when it has one that is not a
    // number, such as "12kb".
    std::optional<int> size;
};

class UpdateReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(UpdateReplyTest, ReadsTheSectionAsTheServiceMeantIt) {
    const ReplyCase& c = GetParam();
    const UpdateOffer offer = ReadUpdateReply(c.reply, "88", kCurrent);
    EXPECT_EQ(offer.status, c.status);
    EXPECT_EQ(offer.newestVersion, c.newest);
    EXPECT_EQ(offer.notes, c.notes);
    EXPECT_EQ(offer.link, c.link);
    EXPECT_EQ(offer.sizeBlocks, c.size);
}

// An offer needs both a newer version and a link within the product's section; lacking either, the
// status is kUpToDate and not an error. The newest version is the first one listed: with 1.0051,
// 1.0050 and 1.0049 it stays 10051, and the notes of the two newer versions are kept in order.
INSTANTIATE_TEST_SUITE_P(
    Replies, UpdateReplyTest,
    ::testing::Values(
        ReplyCase{
            "NoSection", "[87]\nVER=2\nFILE=https://h/x/UpBrendok\n", kUpToDate, {}, {}, "", {}},
        ReplyCase{"SectionWithNothingAfterIt", "[88]", kUpToDate, {}, {}, "", {}},
        ReplyCase{"NewerVersion",
                  "junk before\n[88] Ordanix\n  VER=1.0050 \n// fixed the receipts \nFILE= "
                  "https://h/demo/UpBrendok \nSIZE=12\n[89]\nFILE=https://other/x\n",
                  kUpdateOffered,
                  10050,
                  {"fixed the receipts"},
                  "https://h/demo/UpBrendok",
                  12},
        ReplyCase{"KeysInAnyLetterCase",
                  "[88]\nver=1.0050\nfile=https://h/demo/U\nsize=3\n",
                  kUpdateOffered,
                  10050,
                  {},
                  "https://h/demo/U",
                  3},
        ReplyCase{"SameVersionStopsTheReading",
                  "[88]\nVER=1.0049\n//not shown\nFILE=https://h/demo/UpBrendok\n",
                  kUpToDate,
                  10049,
                  {},
                  "",
                  {}},
        // The third version is not newer: the reading stops there, before the link.
        ReplyCase{"OlderVersionsStopBeforeTheLink",
                  "[88]\nVER=1.0051\n//a\nVER=1.0050\n//b\nVER=1.0049\n//c\n"
                  "FILE=https://h/demo/UpBrendok\n",
                  kUpToDate,
                  10051,
                  {"a", "b"},
                  "",
                  {}},
        ReplyCase{"NewerWithoutLink", "[88]\nVER=1.0060\n//a\n", kUpToDate, 10060, {"a"}, "", {}},
        ReplyCase{"SizeThatIsNoNumber",
                  "[88]\nVER=1.0050\nFILE=https://h/demo/U\nSIZE=12kb\n",
                  kUpdateOffered,
                  10050,
                  {},
                  "https://h/demo/U",
                  kUnknownSizeBlocks},
        ReplyCase{"NextSectionEndsIt",
                  "[88]\nVER=1.0050\n[89]\nFILE=https://h/demo/U\n",
                  kUpToDate,
                  10050,
                  {},
                  "",
                  {}},
        ReplyCase{"ALongerProductIsAnotherSection",
                  "[880]\nVER=1.0050\nFILE=https://h/demo/U\n",
                  kUpToDate,
                  {},
                  {},
                  "",
                  {}},
        ReplyCase{"WindowsLineEnds",
                  "[88]\r\nVER=1.0050\r\nFILE=https://h/demo/U\r\n",
                  kUpdateOffered,
                  10050,
                  {},
                  "https://h/demo/U",
                  {}}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

// Blanks around the value go, but its own closing equals signs stay, as they are part of the
// base64.
TEST(UpdateReply, KeepsThePublishersSignature) {
    const UpdateOffer offer = ReadUpdateReply(
        "[88]\nVER=1.0050\nFILE=https://h/demo/U\nSIG= c2lnbg== \n", "88", kCurrent);
    EXPECT_EQ(offer.signature, "c2lnbg==");
}

// The MANIFEST line under [89] must not replace the one read for product 88. A reply without a
// manifest is still read, with an empty text, so refusing it is left to the download.
TEST(UpdateReply, KeepsTheSignedManifest) {
    const UpdateOffer offer =
        ReadUpdateReply("[88]\nVER=1.0050\nFILE=https://h/demo/U\nmanifest= bWFu \r\n"
                        "Manifest-Sig=c2ln\n[89]\nMANIFEST=other\n",
                        "88", kCurrent);
    EXPECT_EQ(offer.manifest.text, "bWFu");
    EXPECT_EQ(offer.manifest.signature, "c2ln");
    EXPECT_TRUE(ReadUpdateReply("[88]\nVER=1.0050\nFILE=https://h/demo/U\n", "88", kCurrent)
                    .manifest.text.empty());
}

// The texts are compared by content; EXPECT_EQ on C strings would compare addresses.
TEST(UpdateReply, StatusTexts) {
    EXPECT_STREQ(UpdateStatusText(kUpdateOffered), "Actualizare program...");
    EXPECT_STREQ(UpdateStatusText(kUpToDate), "Aveti deja ultima versiune a programului.");
    EXPECT_STREQ(UpdateStatusText(kConnectionError), "Eroare de conectare.");
    EXPECT_STREQ(UpdateStatusText(kFileWriteError), "Eroare scriere fisier.");
    EXPECT_STREQ(UpdateStatusText(kStoppedByUser), "Oprire fortata.");
}

// The decimals are filled up to four, so "1.005" is 10050 and not 1005, and it is written back as
// "1.0050". Text that is no version gives 0, which is below any real version and so never looks
// newer.
TEST(UpdateVersion, FourDecimalsBothWays) {
    EXPECT_EQ(ParseVersion("1.0049"), 10049);
    EXPECT_EQ(ParseVersion("1.005"), 10050);
    EXPECT_EQ(ParseVersion("2"), 20000);
    EXPECT_EQ(ParseVersion("beta"), 0);
    EXPECT_EQ(FormatVersion(10050), "1.0050");
    EXPECT_EQ(FormatVersion(20000), "2.0000");
    EXPECT_EQ(FormatVersion(0), "0.0000");
}

TEST(UpdateLink, FileNameIsWhatFollowsTheLastSlashInItsMiddle) {
    EXPECT_EQ(FileNameOfLink("https://h/UpBrendok"), "UpBrendok");
    EXPECT_EQ(FileNameOfLink("https://updates.example.ro/demo/files/UpBrendok"), "UpBrendok");
    // A slash among the last four characters does not count; the name keeps it and is refused.
    EXPECT_EQ(FileNameOfLink("https://h/demo/UpB/"), "");
    // The scheme's slashes do not count.
    EXPECT_EQ(FileNameOfLink("https://h"), "");
    // None of these ends in a plain file name: dots stand for folders, and a backslash separates
    // folders on Windows. The refusal is an empty string, which UpdateTarget turns into an empty
    // path.
    for (const char* escape : {"https://h/demo/..", "https://h/demo/.", "https://h/a\\..\\x"})
        EXPECT_EQ(FileNameOfLink(escape), "") << escape;
}

// The version comes in second and goes out fourth, after nj and lc. The ampersand has to become
// %26, or it would start a new parameter; the blank becomes %20, and "â" is sent as its two UTF-8
// bytes, C3 and A2. A list of four values is refused as a whole.
TEST(UpdateRequest, AsksWithTheFiveValuesEncodedInOrder) {
    const auto p = UpdateParametersFrom({"88", "1.0049", "12", "Sânmartin & Co", "-"});
    ASSERT_TRUE(p);
    EXPECT_EQ(UpdateListUrl("https://u.example", *p),
              "https://u.example/demo/UpList.php?pr=88&nj=12&lc=S%C3%A2nmartin%20%26%20Co"
              "&ver=1.0049&obs=-");
    EXPECT_FALSE(UpdateParametersFrom({"88", "1.0049", "12", "x"}));
}

TEST(UpdateRequest, APackagedInstallAsksForItsPackage) {
    // A place made only of blanks is replaced by "nespecificata", and the sixth value, "deb", is
    // added for a package alone. The product and version are not passed in, so the expected 88 and
    // 1.0049 must follow whatever UpdaterArguments supplies.
    const auto args = UpdaterArguments(3, "  ", InstallKind::Package);
    EXPECT_EQ(args, (std::vector<std::string>{"88", "1.0049", "3", "nespecificata", "-", "deb"}));
    // Feeds the arguments back through the parser, so the side that writes them and the side that
    // reads them are held to the same order.
    const auto p = UpdateParametersFrom(args);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->install, InstallKind::Package);
    EXPECT_TRUE(UpdateListUrl("h", *p).ends_with("&obs=-&inst=deb"));
    // A portable install gets no sixth value, so its list ends with the "-" that is sent as obs.
    EXPECT_EQ(UpdaterArguments(0, "Bals", InstallKind::Portable).back(), "-");
}

} // namespace
} // namespace brendok
