/*
 * A hash table with open addressing that numbers keys as they arrive. Key bytes stand end to end
 * in m_bytes, m_keys locates them, and the slots lead from a hash to a number. find() and add()
 * share slotOf(), which gives either the key's slot or the empty one where it belongs. Keys are
 * never removed, so numbers stay valid.
 */
#include "KeyNumbers.h"

#include <QString>
#include <algorithm>
#include <functional>

namespace {

constexpr std::uint64_t kNumberBits = 0xffffffffu;

std::uint64_t hashOf(std::string_view key)
{
    return std::hash<std::string_view>()(key);
}

} // namespace

const std::uint64_t* KeyNumbers::slotOf(std::string_view key, std::uint64_t hash) const
{
    // The slot count starts at 64 and doubles, so it stays a power of two and size - 1 works as a
    // mask.
    const std::size_t mask = m_slots.size() - 1;
    const std::uint64_t tag = hash & ~kNumberBits;
    // The search wraps round at the end and stops because add() keeps at least half the slots
    // empty.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint64_t& slot = m_slots[at];
        if (slot == 0)
            return &slot;
        // Comparing the upper hash half first avoids reading key bytes for most other keys.
        if ((slot & ~kNumberBits) == tag) {
            const auto& [offset, size] = m_keys[(slot & kNumberBits) - 1];
            if (std::string_view(m_bytes).substr(offset, size) == key)
                return &slot;
        }
    }
}

std::uint64_t* KeyNumbers::slotOf(std::string_view key, std::uint64_t hash)
{
    return const_cast<std::uint64_t*>(std::as_const(*this).slotOf(key, hash));
}

std::int64_t KeyNumbers::find(std::string_view key) const
{
    const std::uint64_t slot = *slotOf(key, hashOf(key));
    return slot == 0 ? kNone : std::int64_t(slot & kNumberBits) - 1;
}

std::int64_t KeyNumbers::add(std::string_view key)
{
    const std::uint64_t hash = hashOf(key);
    std::uint64_t* slot = slotOf(key, hash);
    if (*slot != 0)
        return std::int64_t(*slot & kNumberBits) - 1;
    // Once the key is in m_keys, its size is the new number + 1, as a slot stores it; key 0 is
    // stored as 1, so a taken slot is not 0. The slot is written before grow(), which replaces the
    // block it points into.
    m_keys.emplace_back(std::uint32_t(m_bytes.size()), std::uint32_t(key.size()));
    m_bytes.append(key);
    *slot = (hash & ~kNumberBits) | m_keys.size();
    // At most half the slots taken keeps the runs of taken slots short.
    if (m_keys.size() * 2 > m_slots.size())
        grow();
    return std::int64_t(m_keys.size()) - 1;
}

void KeyNumbers::grow()
{
    std::vector<std::uint64_t> grown(m_slots.size() * 2);
    const std::size_t mask = grown.size() - 1;
    for (std::size_t number = 0; number < m_keys.size(); ++number) {
        const auto& [offset, size] = m_keys[number];
        // Hashed again from the bytes, since a slot keeps just the upper half and the position
        // comes from the lower bits.
        const std::uint64_t hash = hashOf(std::string_view(m_bytes).substr(offset, size));
        std::size_t at = hash & mask;
        // The keys are known to differ, so the first empty slot will do without comparing them.
        while (grown[at] != 0)
            at = (at + 1) & mask;
        grown[at] = (hash & ~kNumberBits) | (number + 1);
    }
    m_slots = std::move(grown);
}

void KeyNumbers::appendText(std::string& key, QByteArrayView utf8)
{
    // ASCII bytes read back unchanged, so they skip the conversion.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char byte) { return uchar(byte) < 0x80; });
    const QByteArray read = ascii ? QByteArray() : QString::fromUtf8(utf8).toUtf8();
    const QByteArrayView text = ascii ? utf8 : QByteArrayView(read);
    // The size is taken after the conversion, which can change it. Sizes keep "ab", "c" (2, 1)
    // apart from "a", "bc" (1, 2).
    const auto size = std::uint32_t(text.size());
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(text.data(), std::size_t(text.size()));
}
