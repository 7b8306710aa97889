// What the cases share: the scale data, the read-only connections opened once for all read
// cases, and scratch copies for the cases that write.
#pragma once

#include "engine/database.h"
#include "native_db.h"
#include "scale_data.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>

namespace brendok::bench {

class Fixture {
public:
    explicit Fixture(ScaleData data) : m_data(std::move(data)) {}

    const ScaleData& data() const { return m_data; }
    // Opened on first use; loading Debite into memory is not part of any case.
    Database& dbf();
    NativeDb& native();

private:
    ScaleData m_data;
    std::unique_ptr<Database> m_dbf;
    std::unique_ptr<NativeDb> m_native;
};

// Registers a case that works on the scale data: timed in real time, `iterations` times (0: as
// many as the library sees fit); a failure marks the case instead of ending the run.
void RegisterDataCase(Fixture& fixture, const std::string& name, int iterations,
                      void (*body)(benchmark::State&, const ScaleData&),
                      benchmark::TimeUnit unit = benchmark::kMillisecond);

// A folder under the work folder, emptied when made and removed with everything in it when
// dropped.
class WorkFolder {
public:
    WorkFolder(const ScaleData& data, const std::string& name);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Copies of the pristine data into `work`, for a case that writes: the dBASE folder (returns the
// copied folder) or the SQLite file (returns the copied file).
std::filesystem::path CopyDbfData(const ScaleData& data, const WorkFolder& work);
std::filesystem::path CopyNativeData(const ScaleData& data, const WorkFolder& work);

// Writes back whatever files are waiting to reach the disk (copies of the scale data, earlier
// cases' folders), so that this does not happen in the middle of a case that times flushes.
void SettleDisk();

} // namespace brendok::bench
