// Reading and writing the ZIP through libzip, the XML through pugixml; the checks on what comes
// in, the all-or-nothing save and the request to recalculate.
#include "documents/xlsx_package.h"

#include "engine/replace_file.h"
#include "engine/store_error.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <zip.h>

namespace brendok {
namespace {

// Holds a spreadsheet's ZIP in memory as an ordered list of named byte strings and writes that
// list back as a new ZIP. On opening, the file size, then the entry names and declared sizes are
// checked before the first entry is unpacked. Edits touch only the list in memory; XML edits parse
// a part with LoadXml and put it back through SaveXml and setPart. Saving builds the archive in a
// memory buffer and replaces the destination file as the last step. Failures leave as StoreError,
// whose kind tells damaged input from system trouble.
const std::string kContentTypes = "[Content_Types].xml";
const std::string kWorkbook = "xl/workbook.xml";
const std::string kWorkbookRels = "xl/_rels/workbook.xml.rels";
// The usual name of the calculation chain. The workbook's relationships may name another part, so
// RequestFullRecalculation looks for both.
const std::string kCalcChain = "xl/calcChain.xml";

// Discarding drops an archive without writing it, which suits both an archive that was only read
// and one abandoned by an exception halfway through SaveAs.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
// libzip counts references to a source, so this gives up one reference; the bytes go when the last
// holder lets go.
struct ZipSourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipDiscard>;
using ZipEntry = std::unique_ptr<zip_file_t, ZipFileClose>;
using ZipSource = std::unique_ptr<zip_source_t, ZipSourceFree>;

// The default kind fits faults in the input; the steps of saving pass Other. Since it does not
// return, callers use the checked value on the next line without an else.
[[noreturn]] void Refuse(const std::string& file, const std::string& why,
                         StoreErrorKind kind = StoreErrorKind::Damaged) {
    throw StoreError(file + ": " + why, kind);
}

// zip_open reports a bare number, which needs an error object to become text. The text is copied
// before zip_error_fini because it may belong to that object.
std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Names that could land outside the folder a careless unzip writes to, or that two readers
// could take for different parts, are refused rather than guessed at.
bool IsSafePartName(std::string_view name) {
    if (name.empty() || name.find('\\') != std::string_view::npos)
        return false;
    // Only the first segment is searched for a colon: "C:/a.xml" and "C:a.xml" are refused,
    // "xl/a:b.xml" passes.
    if (name.substr(0, name.find('/')).find(':') != std::string_view::npos)
        return false; // "C:" and its like
    std::size_t start = 0;
    // Walks the segments between slashes. "/xl/a.xml" fails on its empty first segment,
    // "xl//a.xml" on the middle one and "xl/" on the last, so the caller strips a folder's closing
    // slash first. At the last segment find gives npos, which min turns into the name's length.
    while (true) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view segment = name.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        if (end == name.size())
            return true;
        start = end + 1;
    }
}

// Reads one entry, trusting neither the size its header declares nor the data to stop there;
// memory grows with what actually comes out, not with what the header promises.
std::string ReadEntry(zip_t* archive, zip_uint64_t index, zip_uint64_t size,
                      const std::string& file, const std::string& name) {
    // The owner closes the entry on the throwing paths too. Messages are built before the stack
    // unwinds, so the entry is still open when its error text is read.
    const ZipEntry entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        Refuse(file, "entry \"" + name + "\" cannot be read: " + zip_strerror(archive));
    std::string bytes;
    char chunk[64 * 1024];
    while (true) {
        const zip_int64_t got = zip_fread(entry.get(), chunk, sizeof chunk);
        if (got < 0)
            Refuse(file, "entry \"" + name + "\" is damaged: " + zip_file_strerror(entry.get()));
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
        // Checked after each chunk, so the string passes the declared size by at most one chunk of
        // 64 KiB before the entry is refused. CheckedEntries has already held that declared size
        // to kMaxPartBytes.
        if (bytes.size() > size)
            Refuse(file, "entry \"" + name + "\" is longer than its header says");
    }
    if (bytes.size() != size)
        Refuse(file, "entry \"" + name + "\" is shorter than its header says");
    return bytes;
}

// The shift rounds down to whole mebibytes, which is exact for the bounds passed here: 67108864
// gives "64 MiB (67108864 de octeti)".
std::string Mebibytes(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MiB (" + std::to_string(bytes) + " de octeti)";
}

// The file is refused before the ZIP library reads its list of entries, which it holds whole.
void CheckFileSize(const std::filesystem::path& path) {
    // With the error code, file_size does not throw. A file whose size cannot be read passes this
    // check and is left for zip_open to report.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxPackageBytes)
        Refuse(path.string(), "fisierul are " + std::to_string(size) +
                                  " de octeti; un sablon poate avea cel mult " +
                                  Mebibytes(kMaxPackageBytes) + ".");
}

ZipArchive OpenArchive(const std::filesystem::path& path) {
    CheckFileSize(path);
    int code = 0;
    ZipArchive archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        // Taken at once, because building the message may make calls that overwrite errno.
        const int systemError = errno;
        // With these codes the system failed to open or read the file, so the kind comes from
        // errno. Other codes concern the contents and keep the default kind, Damaged.
        if (code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_NOENT)
            Refuse(path.string(), "cannot be read: " + ZipErrorText(code),
                   StoreErrorKindOfErrno(systemError));
        Refuse(path.string(), "not a spreadsheet file (XLSX): " + ZipErrorText(code));
    }
    return archive;
}

struct EntryHeader {
    // The position in the ZIP, which differs from the position in the list once a folder is
    // skipped: if "xl/" is entry 0, the first part has index 1.
    zip_uint64_t index;
    std::string name;
    zip_uint64_t size; // unpacked, as declared
};

// Every entry's name and declared size, checked before anything is unpacked.
std::vector<EntryHeader> CheckedEntries(zip_t* archive, const std::string& file) {
    std::vector<EntryHeader> entries;
    std::set<std::string> seen;
    zip_uint64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !stat.name)
            Refuse(file, std::string("damaged entry list: ") + zip_strerror(archive));
        const std::string name = stat.name;
        // A name ending in "/" that declares data is not taken for a folder. It reaches
        // IsSafePartName with its slash and is refused for the empty last segment.
        const bool isFolder = name.ends_with('/') && stat.size == 0;
        if (!IsSafePartName(isFolder ? name.substr(0, name.size() - 1) : name))
            Refuse(file, "entry \"" + name + "\" has a name that points outside the package");
        if (isFolder)
            continue;
        // Folders have been skipped by now, so they count neither as duplicates nor towards the
        // bounds below.
        if (!seen.insert(name).second)
            Refuse(file, "entry \"" + name + "\" appears twice");
        // Tested before the part is added, so 4096 parts pass and the next one is refused.
        if (entries.size() == kMaxParts)
            Refuse(file, "sablonul are mai mult de " + std::to_string(kMaxParts) +
                             " de parti; un sablon poate avea cel mult " +
                             std::to_string(kMaxParts) + ".");
        if (stat.size > kMaxPartBytes)
            Refuse(file, "partea \"" + name + "\" are " + std::to_string(stat.size) +
                             " de octeti dezarhivata; o parte a unui sablon poate avea cel mult " +
                             Mebibytes(kMaxPartBytes) + ".");
        // The sum cannot overflow: it was at most 64 MiB before, and the part just checked adds at
        // most 32 MiB. Two parts of 32 MiB reach the bound exactly and pass; one byte more is
        // refused.
        total += stat.size;
        if (total > kMaxPackageBytes)
            Refuse(file, "partile sablonului au dezarhivate peste " + Mebibytes(kMaxPackageBytes) +
                             "; un sablon poate avea cel mult " + Mebibytes(kMaxPackageBytes) +
                             ".");
        entries.push_back({index, name, stat.size});
    }
    return entries;
}

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values other than EOF, and the bytes of a UTF-8 name can
    // be negative as plain char, hence the cast.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Part names compare without regard to ASCII case, and with or without the leading "/" that
// content types and absolute relationship targets use.
bool SamePartName(std::string_view a, std::string_view b) {
    if (a.starts_with('/'))
        a.remove_prefix(1);
    if (b.starts_with('/'))
        b.remove_prefix(1);
    return LowerAscii(a) == LowerAscii(b);
}

// The view points into the node's own name, so it must not outlive the node or a renaming.
// "x:calcPr" gives "calcPr".
std::string_view LocalName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Keeps the colon, so a local name can be appended directly: "x:workbook" gives "x:", and
// "workbook" gives an empty string.
std::string Prefix(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return std::string(colon == std::string_view::npos ? "" : name.substr(0, colon + 1));
}

// A relationship's target, relative to the folder of the part that holds the relationships
// ("xl/"), as a part name.
std::string ResolveTarget(const std::string& folder, std::string_view target) {
    // A relative target starts from the folder, an absolute one from the package root. With folder
    // "xl", "calcChain.xml" becomes "xl/calcChain.xml", "/xl/calcChain.xml" gives the same, and
    // "../a.xml" drops "xl" and becomes "a.xml".
    std::vector<std::string> segments;
    std::string_view path = target;
    if (path.starts_with('/'))
        path.remove_prefix(1);
    else
        segments.push_back(folder);
    std::size_t start = 0;
    // An empty target still makes one pass, whose empty segment is ignored, so the result is the
    // folder itself. After the last segment start is one past the size, which ends the loop.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        // A ".." with nothing left to drop is ignored, so the result cannot climb above the root.
        if (segment == ".." && !segments.empty())
            segments.pop_back();
        else if (!segment.empty() && segment != "." && segment != "..")
            segments.emplace_back(segment);
        start = end + 1;
    }
    std::string name;
    for (const std::string& segment : segments)
        name += (name.empty() ? "" : "/") + segment;
    return name;
}

// calcPr's place among the workbook's children: before the first of these, else last.
bool ComesAfterCalcPr(std::string_view localName) {
    static const std::set<std::string_view> kFollowers = {
        "oleSize",       "customWorkbookViews", "pivotCaches",       "smartTagPr", "smartTagTypes",
        "webPublishing", "fileRecoveryPr",      "webPublishObjects", "extLst"};
    return kFollowers.contains(localName);
}

// Reuses the workbook's calcPr, or creates one where the schema's fixed order of children wants
// it. One pass finds both calcPr and the first element that must follow it.
void SetFullCalcOnLoad(pugi::xml_document& workbook) {
    pugi::xml_node root = workbook.document_element();
    pugi::xml_node calcPr;
    pugi::xml_node follower;
    for (pugi::xml_node child : root.children()) {
        // LoadXml keeps whitespace between elements as text nodes, which have no name to compare.
        if (child.type() != pugi::node_element)
            continue;
        if (LocalName(child) == "calcPr")
            calcPr = child;
        else if (!follower && ComesAfterCalcPr(LocalName(child)))
            follower = child;
    }
    if (!calcPr) {
        // The new element takes the root's prefix, so it lands in the same namespace: under
        // "x:workbook" it is "x:calcPr".
        const std::string name = Prefix(root) + "calcPr";
        calcPr = follower ? root.insert_child_before(name.c_str(), follower)
                          : root.append_child(name.c_str());
    }
    // An existing attribute is overwritten rather than added again, since a repeated attribute
    // makes the XML malformed.
    pugi::xml_attribute full = calcPr.attribute("fullCalcOnLoad");
    if (!full)
        full = calcPr.append_attribute("fullCalcOnLoad");
    full.set_value("1");
}

// Copies the finished archive out of its memory buffer. SaveAs calls it after zip_close, because
// the buffer holds the new ZIP only once the close has written it.
std::string ReadSource(zip_source_t* source, const std::string& file) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The size field means something only when its flag is set in valid, so the flag is tested
    // before the string is sized from it.
    if (zip_source_stat(source, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
        zip_source_open(source) != 0)
        Refuse(file, "the package could not be assembled", StoreErrorKind::Other);
    std::string bytes(stat.size, '\0');
    const zip_int64_t got = zip_source_read(source, bytes.data(), bytes.size());
    // Closed before the count is judged, so the source is closed on the failing path too. A read
    // error gives -1, which also differs from the size.
    zip_source_close(source);
    if (got != static_cast<zip_int64_t>(bytes.size()))
        Refuse(file, "the package could not be assembled", StoreErrorKind::Other);
    return bytes;
}

void AddPart(zip_t* archive, const std::string& name, const std::string& bytes,
             const std::string& file) {
    // The source points at these bytes without copying them, and the final 0 tells libzip not to
    // free them. They must stay in place, unchanged, until zip_close has compressed them; SaveAs
    // passes the package's own parts, which it does not alter.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index =
        source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    // A successful add hands the source to the archive; after a failed one it is still ours to
    // free. When the source itself could not be made, freeing null does nothing.
    if (index < 0) {
        zip_source_free(source);
        Refuse(file, "cannot add \"" + name + "\": " + zip_strerror(archive),
               StoreErrorKind::Other);
    }
    // The 1 is the deflate level, the fastest one.
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1))
        Refuse(file, "cannot compress \"" + name + "\": " + zip_strerror(archive),
               StoreErrorKind::Other);
}

} // namespace

XlsxPackage XlsxPackage::Open(const std::filesystem::path& path) {
    const std::string file = path.string();
    const ZipArchive archive = OpenArchive(path);
    XlsxPackage package;
    package.m_source = file;
    // The whole list is checked before the loop body first runs, so a bad last entry stops the
    // file before the first is unpacked.
    for (EntryHeader& entry : CheckedEntries(archive.get(), file)) {
        // Read in a statement of its own, because the entry's name is needed for messages here and
        // is moved away on the next line.
        std::string bytes = ReadEntry(archive.get(), entry.index, entry.size, file, entry.name);
        package.m_parts.push_back({std::move(entry.name), std::move(bytes)});
    }
    for (const std::string& required : {kContentTypes, kWorkbook})
        if (!package.has(required))
            Refuse(file, "not a spreadsheet file (XLSX): \"" + required + "\" is missing");
    return package;
}

// Compares names exactly, case included, unlike SamePartName. The pointer leads into m_parts, so
// adding or removing a part can leave it dangling.
XlsxPackage::Part* XlsxPackage::find(const std::string& name) {
    const auto it = std::find_if(m_parts.begin(), m_parts.end(),
                                 [&](const Part& part) { return part.name == name; });
    return it == m_parts.end() ? nullptr : &*it;
}

const XlsxPackage::Part* XlsxPackage::find(const std::string& name) const {
    // The cast lets both overloads share one search; the search changes nothing, and the result
    // becomes const again on return.
    return const_cast<XlsxPackage*>(this)->find(name);
}

bool XlsxPackage::has(const std::string& name) const {
    return find(name) != nullptr;
}

// The reference is to the stored bytes. Copy them if they must outlast a later setPart or
// removePart.
const std::string& XlsxPackage::part(const std::string& name) const {
    const Part* found = find(name);
    if (!found)
        Refuse(m_source, "the package has no part \"" + name + "\"");
    return found->bytes;
}

// A replaced part keeps its place in the list, and with it its place in the saved ZIP.
void XlsxPackage::setPart(const std::string& name, std::string bytes) {
    if (Part* found = find(name))
        found->bytes = std::move(bytes);
    else
        m_parts.push_back({name, std::move(bytes)});
}

void XlsxPackage::removePart(const std::string& name) {
    std::erase_if(m_parts, [&](const Part& part) { return part.name == name; });
}

// Returns copies, so a caller can remove parts while going through the names, as
// RequestFullRecalculation does.
std::vector<std::string> XlsxPackage::partNames() const {
    std::vector<std::string> names;
    names.reserve(m_parts.size());
    for (const Part& part : m_parts)
        names.push_back(part.name);
    return names;
}

void XlsxPackage::SaveAs(const std::filesystem::path& path) const {
    const std::string file = path.string();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Truncating makes libzip start an empty archive instead of looking for a ZIP in the empty
    // buffer.
    zip_t* opened = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!opened) {
        // A failed open leaves the buffer with us, and freeing null is harmless if it was never
        // created.
        zip_source_free(buffer);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        Refuse(file, "cannot assemble the package: " + why, StoreErrorKind::Other);
    }
    zip_error_fini(&error);
    zip_source_keep(buffer); // the archive frees its reference on closing; the bytes stay ours
    // Declared before the archive so that it is destroyed after it: on an exception the archive is
    // discarded first, while its buffer still exists.
    const ZipSource bufferOwner(buffer);
    ZipArchive archive(opened);

    // Some readers look for the content types as the first entry.
    if (const Part* types = find(kContentTypes))
        AddPart(archive.get(), types->name, types->bytes, file);
    for (const Part& part : m_parts)
        if (part.name != kContentTypes)
            AddPart(archive.get(), part.name, part.bytes, file);
    // The parts are compressed and written to the buffer here, not when they were added. A failed
    // close leaves the archive open, so its error text can still be read and its owner still
    // discards it.
    if (zip_close(archive.get()) != 0)
        Refuse(file, std::string("cannot assemble the package: ") + zip_strerror(archive.get()),
               StoreErrorKind::Other);
    // Without this the owner would discard an archive that no longer exists.
    archive.release(); // closed, and freed by the close

    // The destination is touched only now, so a failure in assembling the ZIP leaves the old file
    // as it was.
    ReplaceFileContents(path, ReadSource(buffer, file));
}

void XlsxPackage::RequestFullRecalculation() {
    pugi::xml_document workbook = LoadXml(part(kWorkbook), kWorkbook);
    SetFullCalcOnLoad(workbook);
    setPart(kWorkbook, SaveXml(workbook));

    // The usual name stays in the list even when a relationship names the same part, so a chain
    // that no relationship mentions is dropped too.
    std::vector<std::string> chains = {kCalcChain};
    if (has(kWorkbookRels)) {
        pugi::xml_document rels = LoadXml(part(kWorkbookRels), kWorkbookRels);
        pugi::xml_node root = rels.document_element();
        // Relationships are collected first and removed afterwards, because removing a node during
        // the walk would break the iteration. Their type is matched by its ending, which lets the
        // start of the URI vary.
        std::vector<pugi::xml_node> dropped;
        for (pugi::xml_node rel : root.children())
            if (LocalName(rel) == "Relationship" &&
                std::string_view(rel.attribute("Type").as_string()).ends_with("/calcChain")) {
                chains.push_back(ResolveTarget("xl", rel.attribute("Target").as_string()));
                dropped.push_back(rel);
            }
        for (const pugi::xml_node& rel : dropped)
            root.remove_child(rel);
        // Without a dropped relationship the part keeps its original bytes instead of being
        // written anew.
        if (!dropped.empty())
            setPart(kWorkbookRels, SaveXml(rels));
    }
    // Removal uses the name as the package spells it, since removePart matches exactly while the
    // comparison ignores case and a leading slash.
    for (const std::string& name : partNames())
        for (const std::string& chain : chains)
            if (SamePartName(name, chain))
                removePart(name);

    pugi::xml_document types = LoadXml(part(kContentTypes), kContentTypes);
    pugi::xml_node root = types.document_element();
    std::vector<pugi::xml_node> dropped;
    for (pugi::xml_node entry : root.children())
        for (const std::string& chain : chains)
            if (LocalName(entry) == "Override" &&
                SamePartName(entry.attribute("PartName").as_string(), chain)) {
                dropped.push_back(entry);
                // Each entry may be collected only once. With the target "calcChain.xml" the list
                // holds "xl/calcChain.xml" twice, and without the break the same node would be
                // removed twice, the second time after it was destroyed.
                break;
            }
    for (const pugi::xml_node& entry : dropped)
        root.remove_child(entry);
    if (!dropped.empty())
        setPart(kContentTypes, SaveXml(types));
}

pugi::xml_document LoadXml(const std::string& bytes, const std::string& partNameForErrors) {
    pugi::xml_document doc;
    // load_buffer parses a copy, so the document does not depend on the part's bytes and the part
    // may be replaced while it is in use. The default options drop comments and processing
    // instructions, so they are lost when the part is saved again.
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result)
        throw StoreError(partNameForErrors + ": not well-formed XML at byte " +
                             std::to_string(result.offset) + ": " + result.description(),
                         StoreErrorKind::Damaged);
    if (!doc.document_element())
        throw StoreError(partNameForErrors + ": holds no XML element", StoreErrorKind::Damaged);
    return doc;
}

std::string SaveXml(const pugi::xml_document& doc) {
    struct StringWriter : pugi::xml_writer {
        std::string text;
        void write(const void* data, std::size_t size) override {
            // pugixml may deliver the output in several pieces, so they are appended.
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    // Written by hand to fix its exact form; the loop below skips a declaration node so that there
    // are not two.
    writer.text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    for (const pugi::xml_node& node : doc.children())
        if (node.type() != pugi::node_declaration)
            node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.text;
}

} // namespace brendok
