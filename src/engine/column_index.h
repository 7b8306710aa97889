// An in-memory index of one column: for each key, the records that hold it, in record order.
// Keys are 64-bit digests of the field's value, so a lookup may return records whose value
// differs (a digest collision); callers check the value of every record they get.
#pragma once

#include "engine/field_codec.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace brendok {

class CodePage;

class ColumnIndex {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // Makes room for `keys` distinct keys and records numbered below `keys`.
    void reserve(std::size_t keys);
    void add(std::uint64_t key, std::uint32_t record);
    void remove(std::uint64_t key, std::uint32_t record);

    // Appends the records under `key`, in record order, to `out`.
    void find(std::uint64_t key, std::vector<std::uint32_t>& out) const;

    std::size_t distinctKeys() const { return m_distinct; }
    std::size_t entries() const { return m_entries; }

private:
    struct Slot {
        std::uint64_t key;
        std::uint32_t head; // kNone: the slot is free
        std::uint32_t tail;
    };
    Slot* slotFor(std::uint64_t key, bool create);
    const Slot* slotFor(std::uint64_t key) const;
    void rehash(std::size_t slots);

    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_next; // record -> next record with the same key
    std::size_t m_used = 0;            // slots holding a key, empty chains included
    std::size_t m_distinct = 0;        // keys with at least one record
    std::size_t m_entries = 0;
};

// The index key of `field` in `record`; nullopt for a blank or unreadable value, which no
// equality matches.
std::optional<std::uint64_t> RecordKey(const DbfField& field, const char* record);

// How an equality argument maps onto the index of `field`.
struct ProbeKey {
    enum Kind { Key, MatchesNothing, Unusable } kind = Unusable;
    std::uint64_t key = 0;
};
ProbeKey KeyForValue(const DbfField& field, const FieldInput& value, const CodePage& cp);

// Whether a column of this type can be indexed at all.
bool IsIndexable(const DbfField& field);

} // namespace brendok
