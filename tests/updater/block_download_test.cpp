/*
 * Downloads from a local HTTP server with DownloadInBlocks and checks the result code, the file on
 * disk and what the hooks were told. Most tests go through the fixture's download(), which ties
 * the hooks to `counted`, `stopAfter` and `finished`; the server's answer and any stop must
 * therefore be set before the call. Whatever ends a transfer early, the target must not exist
 * afterwards. The last test builds its own hooks, because its stop comes from a timer and not from
 * a block count.
 */
#include "support/http_test_server.h"
#include "support/temp_folder.h"
#include "updater/block_download.h"
#include "updater/update_reply.h"

#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace brendok {
namespace {

// A file that cannot be opened reads as an empty string, so existence has to be checked
// separately.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BlockDownloadTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApplication(); }

    int download(const std::string& url, const std::filesystem::path& target) {
        BlockDownloadHooks hooks;
        hooks.blockWritten = [this](int blocks) { counted.push_back(blocks); };
        // A negative stopAfter never stops; with 3, the answer turns true once three blocks have
        // been reported.
        hooks.stopRequested = [this] { return stopAfter >= 0 && int(counted.size()) >= stopAfter; };
        hooks.finishing = [this] { ++finished; };
        DownloadOptions options;
        options.timeout = std::chrono::seconds(20);
        return DownloadInBlocks(url, target, options, hooks);
    }

    test::TempFolder temp;
    test::HttpTestServer server;
    // Holds the running totals passed to blockWritten, one entry for each call.
    std::vector<int> counted;
    int stopAfter = -1;
    int finished = 0;
};

// 5000 bytes are four full blocks (4096) and a last one of 904, hence the totals 1 to 5.
TEST_F(BlockDownloadTest, WritesTheBodyInBlocksOf1024Bytes) {
    std::string body(5000, '\0');
    // Steps of 7 run through all 256 byte values, zeros and line breaks included, so a body
    // treated as text would not compare equal.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 7);
    server.answer(200, body);
    const auto target = temp.path() / "UpBrendok";
    EXPECT_EQ(download(server.base() + "/demo/files/UpBrendok", target), kUpdateOffered);
    EXPECT_EQ(ReadAll(target), body);
    EXPECT_EQ(counted, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].hasHeader("User-Agent: Actualizare"));
    EXPECT_TRUE(server.requests()[0].hasHeader("Cache-Control: no-cache"));
}

TEST_F(BlockDownloadTest, AnErrorPageIsNoFile) {
    server.answer(404, "<!DOCTYPE html><html>Not found</html>");
    const auto target = temp.path() / "info.txt";
    EXPECT_EQ(download(server.base() + "/demo/UpList.php", target), kConnectionError);
    EXPECT_FALSE(std::filesystem::exists(target));
}

// A refused connection and a link that cannot be parsed give the same code.
TEST_F(BlockDownloadTest, NoAnswerLeavesNoFile) {
    const auto target = temp.path() / "info.txt";
    EXPECT_EQ(download(test::RefusingBase() + "/demo/UpList.php", target), kConnectionError);
    EXPECT_EQ(download("not a link", target), kConnectionError);
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(BlockDownloadTest, ATransferThatBreaksOffLeavesNoFile) {
    server.answer(200, std::string(8000, 'x'));
    // The break comes after 3000 of 8000 bytes, beyond two full blocks, so a file already begun
    // has to be removed.
    server.breakOffAfter(3000);
    const auto target = temp.path() / "UpBrendok";
    EXPECT_EQ(download(server.base() + "/demo/files/UpBrendok", target), kConnectionError);
    EXPECT_FALSE(std::filesystem::exists(target));
}

// The folder "missing" is never created, so opening the target fails although the server answers;
// this has a code of its own.
TEST_F(BlockDownloadTest, AFileThatCannotBeCreated) {
    server.answer(200, "[88]\n");
    EXPECT_EQ(download(server.base() + "/x", temp.path() / "missing" / "info.txt"),
              kFileWriteError);
}

// Ten blocks are on offer. Exactly three totals show that the stop is asked for after each block
// and that no fourth is written.
TEST_F(BlockDownloadTest, AStopBetweenBlocksDeletesThePartialFile) {
    server.answer(200, std::string(10 * 1024, 'x'));
    stopAfter = 3;
    const auto target = temp.path() / "UpBrendok";
    EXPECT_EQ(download(server.base() + "/demo/files/UpBrendok", target), kStoppedByUser);
    EXPECT_EQ(counted.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(BlockDownloadTest, AStopEndsTheWaitForASilentServer) {
    server.stayMute();
    bool stop = false;
    // Fires only if DownloadInBlocks keeps this thread's event loop running while it waits.
    QTimer::singleShot(200, [&] { stop = true; });
    BlockDownloadHooks hooks;
    hooks.stopRequested = [&] { return stop; };
    const auto target = temp.path() / "info.txt";
    // The transfer time-out is far off: only the stop can end this.
    DownloadOptions options;
    options.timeout = std::chrono::minutes(10);
    EXPECT_EQ(DownloadInBlocks(server.base() + "/demo/UpList.php", target, options, hooks),
              kStoppedByUser);
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
} // namespace brendok
