#include "platform/db/text_index.h"

#include <QRandomGenerator>

namespace db {

namespace {

quint64 mix(quint64 x)
{
    x ^= x >> 32;
    x *= 0xd6e8feb86659fd93ULL;
    x ^= x >> 32;
    x *= 0xd6e8feb86659fd93ULL;
    x ^= x >> 32;
    return x;
}

// Texts come from the database file, which anyone may have written: a seed of the
// run's own keeps crafted names from all landing on one slot.
const quint64 kSeed = QRandomGenerator::system()->generate64();

} // namespace

quint64 TextBytesIndex::hashOf(const char* bytes, qsizetype length)
{
    // Eight bytes at a time; names and ids are short, so this is a few multiplications.
    quint64 h = kSeed ^ (quint64(length) * 0x9e3779b97f4a7c15ULL);
    while (length >= 8) {
        quint64 k;
        std::memcpy(&k, bytes, 8);
        h = mix(h ^ k);
        bytes += 8;
        length -= 8;
    }
    quint64 tail = 0;
    if (length > 0)
        std::memcpy(&tail, bytes, size_t(length));
    return mix(h ^ tail ^ (quint64(length) << 59));
}

void TextBytesIndex::grow()
{
    const size_t size = m_slots.empty() ? 256 : m_slots.size() * 2;
    m_slots.assign(size, 0);
    const size_t mask = size - 1;
    for (quint32 entry = 0; entry < m_values.size(); ++entry) {
        size_t slot = size_t(m_hashes[entry]) & mask;
        while (m_slots[slot])
            slot = (slot + 1) & mask;
        m_slots[slot] = entry + 1;
    }
}

} // namespace db
