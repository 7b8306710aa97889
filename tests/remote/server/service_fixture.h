// A backup service started for the test at first use, and shortcuts for its requests.
#pragma once

#include "support/backup_service_process.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace brendok::test {

using Lines = std::vector<std::string>;

class BackupServiceTest : public ::testing::Test {
protected:
    BackupServiceProcess& service() {
        if (!m_service)
            startService({});
        return *m_service;
    }
    void startService(const std::vector<QString>& options, bool useOutbox = true) {
        m_service = std::make_unique<BackupServiceProcess>(options, useOutbox);
    }

    ServiceReply ask(const std::string& email, const std::string& password, const Lines& commands,
                     const std::vector<std::filesystem::path>& attachments = {}) {
        return AskService(service(), m_work.path(), email, password, commands, attachments);
    }
    // The same from another loopback address (127.0.0.2, ...): another client machine.
    ServiceReply askFrom(const char* from, const std::string& email, const std::string& password,
                         const Lines& commands) {
        return AskService(service(), m_work.path(), email, password, commands, {},
                          QString::fromLatin1(from));
    }

    // A new account, confirmed with the code it was mailed.
    void confirmedAccount(const std::string& email, const std::string& password) {
        const std::size_t before = service().mails().size();
        ASSERT_EQ(ask(email, password, {"/INFO"}).lines, Lines{"/CODCONF NO"});
        ASSERT_EQ(service().mails().size(), before + 1);
        const std::string code = MailedCode(service().mails()[before]);
        ASSERT_EQ(ask(email, password, {"/CHECKCOD " + code, "/INFO"}).lines, Lines{"/CODCONF DA"});
    }

    // A file of `size` bytes that are not all alike (`name` may have a folder part).
    std::filesystem::path archive(const std::string& name, std::size_t size) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xff);
        const std::filesystem::path file = m_work / name;
        std::filesystem::create_directories(file.parent_path());
        WriteFile(file, bytes);
        return file;
    }

    TempFolder m_work;

private:
    std::unique_ptr<BackupServiceProcess> m_service;
};

} // namespace brendok::test
