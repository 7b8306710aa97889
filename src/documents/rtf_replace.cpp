#include "documents/rtf_replace.h"

#include "documents/rtf_text.h"
#include "engine/store_error.h"
#include "text/trim.h"
#include "text/upper_text.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace brendok {
namespace {

constexpr std::string_view kParagraph = "\\pard";
constexpr std::string_view kEmptyValue = "..........";
constexpr std::string_view kLineEnd = "\r\n";

// The first line holding a paragraph start: where the header ends and the body begins.
std::size_t FirstParagraphLine(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(kParagraph) != std::string::npos)
            return i;
    return lines.size();
}

void RemoveQuietly(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

bool IsCapitals(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// "[" and a word of letters, then "]": what a template's author writes for a value.
std::size_t PlaceholderLength(std::string_view text, std::size_t at) {
    constexpr std::size_t kLongest = 24;
    std::size_t end = at + 1;
    while (end < text.size() && end - at <= kLongest &&
           ((text[end] >= 'A' && text[end] <= 'Z') || (text[end] >= 'a' && text[end] <= 'z')))
        ++end;
    const bool word = end - at > 2 && end < text.size() && text[end] == ']';
    return word ? end + 1 - at : 0;
}

// A placeholder no value was given for prints as a dotted blank to fill in by hand, never as the
// template's text; values put in (`inserted`, start and length) are left as they are.
void BlankUnfilled(std::string& out,
                   const std::vector<std::pair<std::size_t, std::size_t>>& inserted) {
    std::string blanked;
    std::size_t from = 0;
    for (std::size_t at = out.find('['); at != std::string::npos; at = out.find('[', at + 1)) {
        const std::size_t length = PlaceholderLength(out, at);
        const bool insideValue = std::any_of(inserted.begin(), inserted.end(), [&](const auto& v) {
            return at >= v.first && at < v.first + v.second;
        });
        if (length == 0 || insideValue)
            continue;
        blanked.append(out, from, at - from).append(kEmptyValue);
        from = at + length;
        at = from - 1;
    }
    if (from == 0)
        return;
    blanked.append(out, from, std::string::npos);
    out = std::move(blanked);
}

} // namespace

RtfTemplateFault RtfDocument::TemplateFault(const std::filesystem::path& source) {
    std::error_code error;
    if (source.empty() || !std::filesystem::is_regular_file(source, error))
        return RtfTemplateFault::Unreadable;
    try {
        const std::vector<std::string> lines = ReadRtfLines(source);
        return FirstParagraphLine(lines) == lines.size() ? RtfTemplateFault::NoBody
                                                         : RtfTemplateFault::None;
    } catch (const StoreError&) {
        return RtfTemplateFault::Unreadable;
    }
}

bool RtfDocument::BeginDocument(bool prepare) {
    m_prepared.clear();
    m_lines.clear();
    m_linesSource.clear();
    std::error_code error;
    if (m_source.empty() || !std::filesystem::is_regular_file(m_source, error))
        return false;
    std::vector<std::string> lines;
    try {
        if (prepare)
            PrepareTemplate();
        lines = ReadRtfLines(m_source);
    } catch (const StoreError&) {
        return false;
    }
    // A template with no paragraph has no body to fill: it is refused like an empty one rather
    // than copied whole as a header that nothing could close.
    const std::size_t body = FirstParagraphLine(lines);
    if (body == lines.size()) {
        RemoveQuietly(m_dest);
        return false;
    }
    std::string header;
    for (std::size_t i = 0; i < body; ++i)
        header.append(lines[i]).append(kLineEnd);
    const std::string_view beforeBody = TrimBlanksAndControls(
        std::string_view(lines[body]).substr(0, lines[body].find(kParagraph)));
    if (!beforeBody.empty())
        header.append(beforeBody).append(kLineEnd);
    try {
        WriteRtfBytes(m_dest, header, true);
    } catch (const StoreError&) {
        RemoveQuietly(m_dest);
        return false;
    }
    ClearFields();
    m_bodies = 0;
    m_lines = std::move(lines);
    m_linesSource = m_source;
    return true;
}

void RtfDocument::AddField(std::string_view placeholder, std::string_view value) {
    const auto shown = [](std::string text) {
        return text.empty() ? std::string(kEmptyValue) : text;
    };
    m_fields.push_back({std::string(placeholder), shown(RtfValueText(value)),
                        shown(RtfValueText(UpperText(value)))});
}

void RtfDocument::ClearFields() {
    m_fields.clear();
    m_repeat = -1;
}

// The lines BeginDocument read, or, when the template was changed since (or no document was
// begun), the template read now.
const std::vector<std::string>& RtfDocument::TemplateLines() {
    if (m_linesSource != m_source || m_lines.empty()) {
        m_lines = ReadRtfLines(m_source);
        m_linesSource = m_source;
    }
    return m_lines;
}

void RtfDocument::AppendBody(int copies) {
    const std::vector<std::string>& lines = TemplateLines();
    const std::size_t first = FirstParagraphLine(lines);
    std::string out;
    if (first < lines.size())
        for (int c = 0; c < copies; ++c)
            AppendOneBody(lines, first, out);
    WriteRtfBytes(m_dest, out, false);
    ClearFields();
}

void RtfDocument::AppendOneBody(const std::vector<std::string>& lines, std::size_t first,
                                std::string& out) {
    if (m_bodies++ > 0)
        out.append("\\page").append(kLineEnd);
    std::size_t i = first;
    std::string_view line = std::string_view(lines[i]).substr(lines[i].find(kParagraph));
    // The document's own opening brace belongs to the header: the body ends where it closes.
    int depth = BraceBalance(line) + 1;
    while (i + 1 < lines.size() && depth != 0) {
        if (!line.empty())
            WriteFilled(line, out);
        line = lines[++i];
        depth += BraceBalance(line);
    }
    // The line that closes the document: its brace comes with EndDocument.
    line = TrimBlanksAndControls(line);
    if (!line.empty())
        line.remove_suffix(1);
    if (!line.empty())
        out.append(FillLine(line)).append(kLineEnd);
}

void RtfDocument::WriteFilled(std::string_view line, std::string& out) {
    out.append(FillLine(line)).append(kLineEnd);
    // No line needs more copies than there are values; a line holding two repeated fields
    // would otherwise ask for itself again for ever.
    for (std::size_t again = 0; m_repeat != -1 && again < m_fields.size(); ++again)
        out.append(FillLine(line)).append(kLineEnd);
    m_repeat = -1;
}

std::string RtfDocument::FillLine(std::string_view line) {
    std::string out(line);
    // Where values went in: a value is text, never searched for placeholders again, so a name
    // holding "[TOTAL]" prints as typed and values cannot feed each other.
    std::vector<std::pair<std::size_t, std::size_t>> inserted;
    const auto findInTemplate = [&](std::string_view placeholder, std::size_t from) {
        std::size_t at = FindNoCase(out, placeholder, from);
        while (at != std::string::npos) {
            const auto overlaps = [&](const auto& span) {
                return at < span.first + span.second && span.first < at + placeholder.size();
            };
            if (std::none_of(inserted.begin(), inserted.end(), overlaps))
                break;
            at = FindNoCase(out, placeholder, at + 1);
        }
        return at;
    };
    bool matched = false;
    for (std::size_t n = 0; n < m_fields.size(); ++n) {
        std::size_t at = findInTemplate(m_fields[n].placeholder, 0);
        while (at != std::string::npos) {
            matched = true;
            if (m_repeat != -1 && SamePlaceholder(static_cast<std::size_t>(m_repeat), n))
                n = static_cast<std::size_t>(m_repeat);
            const Field& field = m_fields[n];
            const std::size_t length = field.placeholder.size();
            const bool capitals =
                length > 4 && IsCapitals(std::string_view(out).substr(at, length));
            const std::string& value = capitals ? field.inCapitals : field.asGiven;
            out.replace(at, length, value);
            for (auto& span : inserted)
                if (span.first > at)
                    span.first = span.first + value.size() - length;
            inserted.emplace_back(at, value.size());
            at = findInTemplate(field.placeholder, at + value.size());
            const std::size_t run = RunLength(n);
            if (run == 1) {
                if (m_repeat != -1 && SamePlaceholder(static_cast<std::size_t>(m_repeat), n))
                    m_repeat = -1;
            } else {
                m_repeat = static_cast<std::ptrdiff_t>(n + 1);
                n += run - 1;
            }
        }
    }
    if (!matched)
        m_repeat = -1;
    BlankUnfilled(out, inserted);
    return out;
}

std::size_t RtfDocument::RunLength(std::size_t n) const {
    std::size_t run = 1;
    while (n + run < m_fields.size() && SamePlaceholder(n, n + run))
        ++run;
    return run;
}

bool RtfDocument::SamePlaceholder(std::size_t a, std::size_t b) const {
    return a < m_fields.size() && b < m_fields.size() &&
           m_fields[a].placeholder == m_fields[b].placeholder;
}

int RtfDocument::BraceBalance(std::string_view line) {
    return static_cast<int>(std::count(line.begin(), line.end(), '{') -
                            std::count(line.begin(), line.end(), '}'));
}

void RtfDocument::EndDocument() {
    ClearFields();
    m_lines.clear();
    m_linesSource.clear();
    const std::filesystem::path prepared = std::exchange(m_prepared, {});
    if (!prepared.empty())
        RemoveQuietly(prepared);
    WriteRtfBytes(m_dest, std::string("}").append(kLineEnd), false);
}

void RtfDocument::PrepareTemplate() {
    const std::string text = ReadRtfBytes(m_source);
    constexpr std::string_view kCapitalS = "\\'aa";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, kCapitalS.size(), kCapitalS) != 0) {
            out += text[i++];
            continue;
        }
        // The letter stands alone before a placeholder when the next blank or line feed that is
        // followed by text (not by a line end, a control word or a brace) is followed by "[".
        std::size_t gap = i + kCapitalS.size();
        while (gap + 1 < text.size()) {
            const char c = text[gap];
            const char next = text[gap + 1];
            if ((c == ' ' || c == '\n') && next != '\r' && next != '\\' && next != '{' &&
                next != '}')
                break;
            ++gap;
        }
        // What is dropped must not hold a brace: the document's groups stay as they were.
        const std::string_view dropped = std::string_view(text).substr(i, gap + 1 - i);
        if (gap + 1 < text.size() && text[gap + 1] == '[' &&
            dropped.find_first_of("{}") == std::string_view::npos) {
            i = gap + 1;
        } else {
            out += kCapitalS;
            i += kCapitalS.size();
        }
    }
    m_prepared = m_dest.parent_path() / "tmp.rtf";
    WriteRtfBytes(m_prepared, out, true);
    m_source = m_prepared;
}

bool RtfDocument::OpenDocument(const ShellOpen& shellOpen) const {
    std::error_code error;
    if (m_dest.empty() || !m_dest.has_parent_path() || !std::filesystem::exists(m_dest, error))
        return false;
    return shellOpen && shellOpen(m_dest);
}

} // namespace brendok
