#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Numbers 0, 1, 2 ... for byte keys, in the order they were first added. Looked up hundreds of thousands of times
// while rows are read, so it keeps its keys and slots in a few flat blocks of memory rather than a node for each.
class KeyNumbers
{
public:
    static constexpr std::int64_t kNone = -1;

    // The key's number; kNone when it has none.
    std::int64_t find(std::string_view key) const;
    // The key's number, given the next one when the key is new.
    std::int64_t add(std::string_view key);
    std::int64_t size() const { return std::int64_t(m_keys.size()); }

    // Appends a text to a key made of several, its length first so that no two lists of texts make one key. Bytes
    // that are no UTF-8 are taken as the program reads them (replacement characters), so that a key made from a
    // row's bytes matches one made from the program's own text.
    static void appendText(std::string& key, QByteArrayView utf8);

private:
    // A slot holds the key's hash in its upper half and its number + 1 in its lower half; 0 is empty.
    std::uint64_t* slotOf(std::string_view key, std::uint64_t hash);
    const std::uint64_t* slotOf(std::string_view key, std::uint64_t hash) const;
    void grow();

    std::vector<std::uint64_t> m_slots = std::vector<std::uint64_t>(64);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_keys; // where each key stands in m_bytes, and its size
    std::string m_bytes;
};
