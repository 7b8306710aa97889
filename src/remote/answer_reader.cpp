/*
 * Turns an answer file into a report: the command lines are read first and the attachments only
 * collected, then their bytes are copied out in one step, and last the file is deleted. A head
 * that cannot be read gives an empty report.
 */
#include "remote/answer_reader.h"

#include "remote/request_file.h"
#include "text/ascii_case.h"

#include <cstdint>
#include <system_error>

namespace brendok::remote {

AnswerReport ReadAnswer(const std::filesystem::path& answerFile,
                        const std::filesystem::path& folder) {
    AnswerReport report;
    std::vector<Attachment> attachments;
    const auto head = ReadFileHead(answerFile);
    for (const std::string& line : head ? head->lines : std::vector<std::string>{}) {
        const CommandLine split = SplitCommandLine(line);
        if (split.command == "/PASS" && EqualsNoCase(split.value, "NO")) {
            // A refused password ends the answer: nothing after it counts.
            report.passwordWrong = true;
            // Messages read before this line stay in the report; only the attachments are dropped.
            attachments.clear();
            break;
        }
        if (split.command == "/CODCONF")
            report.addressUnconfirmed = split.value == "NO";
        else if (split.command == "/MSG_DLG")
            report.messages.push_back(split.value);
        else if (split.command == kAttachTag) {
            auto attachment = ParseAttachValue(split.value);
            if (attachment)
                attachments.push_back(*attachment);
            else
                report.attachmentsRefused = true;
        }
    }
    std::int64_t total = 0;
    // The sum stops at INT64_MAX, since signed overflow is undefined: with total at INT64_MAX - 5,
    // a size of 10 exceeds the 5 left.
    for (const Attachment& attachment : attachments) // sizes are never negative
        total = attachment.size > INT64_MAX - total ? INT64_MAX : total + attachment.size;
    if (head && !head->ended)
        attachments.clear(); // without its end the head cannot say where the bytes are
    if (total > 0 && !attachments.empty() && !report.attachmentsRefused) {
        if (ExtractAttachments(answerFile, *head, attachments, folder)) {
            for (const Attachment& attachment : attachments)
                report.attachments.push_back(BareAttachmentName(attachment.name));
        } else {
            report.attachmentsRefused = true;
        }
    }
    std::error_code ignored;
    // The file goes even when its attachments were refused, so a caller cannot read the same
    // answer again.
    std::filesystem::remove(answerFile, ignored);
    return report;
}

} // namespace brendok::remote
