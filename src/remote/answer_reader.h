// Reading the service's answer file: its command lines, then the files attached to it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brendok::remote {

struct AnswerReport {
    bool passwordWrong = false;           // "/PASS NO": nothing after it was read
    bool addressUnconfirmed = false;      // the last "/CODCONF" said "NO"
    std::vector<std::string> messages;    // "/MSG_DLG" texts, in order
    std::vector<std::string> attachments; // the bare names written into the folder
    bool attachmentsRefused = false;      // named attachments that do not fit the answer
};

// Acts on the lines up to "/END", copies the attachments (the answer's last bytes) into files
// of their bare names in `folder`, and deletes the answer file.
AnswerReport ReadAnswer(const std::filesystem::path& answerFile,
                        const std::filesystem::path& folder);

} // namespace brendok::remote
