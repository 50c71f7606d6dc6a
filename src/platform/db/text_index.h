#pragma once

#include <QtGlobal>
#include <cstring>
#include <string>
#include <vector>

namespace db {

// Finds a text met before by its bytes (UTF-8 as SQLite gives it, or a QString's
// UTF-16), while a result is read: a column of a million rows holding a thousand
// names makes a thousand texts, and a name met again costs a hash and a compare of
// its bytes, not a new string. Each text keeps a value given when it was first met
// (its place in the column's pool, say). One index holds bytes of one encoding.
class TextBytesIndex
{
public:
    TextBytesIndex() = default;

    // The value kept for these bytes; when they are new, makeValue() gives it.
    template <typename MakeValue> quint32 valueOf(const char* bytes, qsizetype length, MakeValue&& makeValue)
    {
        // A column of keys (each invoice's number once) has nothing to share: once the
        // first few thousand texts were nearly all new, each further one is simply made.
        if (m_keys)
            return makeValue();
        // A row very often holds the text of the row before (the lines of one invoice).
        if (m_last >= 0 && sameBytes(quint32(m_last), bytes, length))
            return m_values[m_last];
        if (++m_looked == kLooksBeforeJudging && m_values.size() + 1 > m_looked - m_looked / 64) {
            m_keys = true;
            *this = TextBytesIndex(true);
            return makeValue();
        }
        const quint64 hash = hashOf(bytes, length);
        if ((m_values.size() + 1) * 2 > m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        size_t slot = size_t(hash) & mask;
        while (const quint32 taken = m_slots[slot]) {
            const quint32 entry = taken - 1;
            if (m_hashes[entry] == hash && sameBytes(entry, bytes, length)) {
                m_last = entry;
                return m_values[entry];
            }
            slot = (slot + 1) & mask;
        }
        const quint32 entry = quint32(m_values.size());
        m_values.push_back(makeValue());
        m_hashes.push_back(hash);
        m_starts.push_back(m_bytes.size());
        m_lengths.push_back(quint32(length));
        m_bytes.append(bytes, size_t(length));
        m_slots[slot] = entry + 1;
        m_last = entry;
        return m_values[entry];
    }

private:
    static constexpr size_t kLooksBeforeJudging = 4096;
    explicit TextBytesIndex(bool keys) : m_keys(keys) {}

    bool sameBytes(quint32 entry, const char* bytes, qsizetype length) const
    {
        return m_lengths[entry] == quint32(length) &&
               std::memcmp(m_bytes.data() + m_starts[entry], bytes, size_t(length)) == 0;
    }
    static quint64 hashOf(const char* bytes, qsizetype length);
    void grow();

    std::vector<quint32> m_slots; // entry + 1; 0 is a free slot
    std::vector<quint32> m_values;
    std::vector<quint64> m_hashes;
    std::vector<size_t> m_starts;
    std::vector<quint32> m_lengths;
    std::string m_bytes;
    qint64 m_last = -1;
    size_t m_looked = 0;
    bool m_keys = false;
};

} // namespace db
