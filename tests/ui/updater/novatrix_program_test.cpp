// The novatrix program itself, run as brendok runs it: from a copy of its own (it deletes its
// file when it is done).
#include "support/temp_folder.h"
#include "updater/update_files.h"
#include "updater/updater_program.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <gtest/gtest.h>

namespace brendok {
namespace {

class NovatrixProgram : public ::testing::Test {
protected:
    NovatrixProgram() {
        std::filesystem::copy_file(BRENDOK_NOVATRIX, copy);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        for (QProcess* p : {&first, &second}) {
            p->setProcessEnvironment(environment);
            p->setProgram(QString::fromStdString(copy.string()));
        }
    }
    ~NovatrixProgram() override {
        for (QProcess* p : {&first, &second}) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    test::TempFolder temp;
    std::filesystem::path copy = temp.path() / kUpdaterFileName;
    QProcess first;
    QProcess second;
};

// Without its five parameters it has nothing to ask, and ends after its first wait, leaving
// its file. A second one started meanwhile finds the first and ends at once.
TEST_F(NovatrixProgram, OneRunsPerUserAndWithoutParametersItEndsQuietly) {
    first.start();
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return UpdaterIsRunning(temp.path()); }, 5000));
    second.start();
    ASSERT_TRUE(second.waitForStarted(5000));
    EXPECT_TRUE(second.waitForFinished(3000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_FALSE(UpdaterIsRunning(temp.path()));
}

} // namespace
} // namespace brendok
