/*
 * Opens the shared databases on demand and gives the writing cases scratch folders to copy the
 * data into. The first call to dbf() or native() opens the connection, and later calls return the
 * same one. A copy lives inside a WorkFolder, so it lasts only as long as that object.
 */
#include "fixture.h"

#include "engine_ops.h"

#include <unistd.h>

namespace brendok::bench {

namespace fs = std::filesystem;

Database& Fixture::dbf() {
    if (!m_dbf)
        m_dbf = std::make_unique<Database>(m_data.dbfFolder);
    return *m_dbf;
}

NativeDb& Fixture::native() {
    if (!m_native)
        m_native = std::make_unique<NativeDb>(m_data.nativeFile);
    return *m_native;
}

WorkFolder::WorkFolder(const ScaleData& data, const std::string& name)
    : m_path(data.workFolder / name) {
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

WorkFolder::~WorkFolder() {
    // With an error code remove_all reports a failure instead of throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

fs::path CopyDbfData(const ScaleData& data, const WorkFolder& work) {
    const fs::path folder = work.path() / "dbf";
    // Without the recursive option, only the files directly in the folder are copied.
    fs::copy(data.dbfFolder, folder);
    return folder;
}

fs::path CopyNativeData(const ScaleData& data, const WorkFolder& work) {
    const fs::path file = work.path() / "native.sqlite";
    fs::copy_file(data.nativeFile, file);
    return file;
}

void SettleDisk() {
    ::sync();
}

void RegisterDataCase(Fixture& fixture, const std::string& name, int iterations,
                      void (*body)(benchmark::State&, const ScaleData&), benchmark::TimeUnit unit) {
    auto* b = benchmark::RegisterBenchmark(name.c_str(), [&fixture, body](benchmark::State& s) {
        Guarded(s, [&] { body(s, fixture.data()); });
    });
    b->Unit(unit)->UseRealTime();
    if (iterations > 0)
        b->Iterations(iterations);
}

} // namespace brendok::bench
