#include "app/version_info.h"

#include <QByteArray>
#include <QFile>
#include <optional>

// The build writes the version record as an ELF note (owner "Brimvale", type 1)
// whose description holds the file and the product version, two 32-bit words
// each. This reader walks the section headers of the program file to its note
// sections; every offset and size it takes from the file is checked against the
// file's length first, so a damaged or foreign file gives no version rather
// than a wrong one.

namespace {

constexpr quint32 kSectionTypeNote = 7;
constexpr quint32 kVersionNoteType = 1;
const QByteArray kVersionNoteOwner("Brimvale\0", 9);
constexpr quint64 kLargestNoteSection = 1 << 20; // version notes are tiny; anything larger is not one

class ElfReader
{
public:
    explicit ElfReader(QFile& file) : m_file(file) {}

    // Reads the identification and says whether the file is ELF at all.
    bool readIdentification()
    {
        const auto ident = bytes(0, 16);
        if (!ident || !ident->startsWith("\x7f"
                                         "ELF"))
            return false;
        const char fileClass = ident->at(4);
        const char encoding = ident->at(5);
        if ((fileClass != 1 && fileClass != 2) || (encoding != 1 && encoding != 2))
            return false;
        m_64 = fileClass == 2;
        m_bigEndian = encoding == 2;
        return true;
    }

    bool is64() const { return m_64; }

    std::optional<QByteArray> bytes(quint64 offset, quint64 size)
    {
        const quint64 length = quint64(m_file.size());
        if (offset > length || size > length - offset)
            return std::nullopt;
        if (!m_file.seek(qint64(offset)))
            return std::nullopt;
        QByteArray data = m_file.read(qint64(size));
        if (quint64(data.size()) != size)
            return std::nullopt;
        return data;
    }

    // An unsigned number of 2, 4 or 8 bytes in the file's byte order.
    quint64 number(const QByteArray& data, qsizetype at, int size) const
    {
        quint64 value = 0;
        for (int i = 0; i < size; ++i) {
            const auto byte = quint64(quint8(data[at + (m_bigEndian ? i : size - 1 - i)]));
            value = (value << 8) | byte;
        }
        return value;
    }

private:
    QFile& m_file;
    bool m_64 = false;
    bool m_bigEndian = false;
};

quint64 alignedUp(quint64 value, quint64 alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

QString versionText(quint32 high, quint32 low)
{
    return QStringLiteral("%1.%2.%3.%4").arg(high >> 16).arg(high & 0xFFFF).arg(low >> 16).arg(low & 0xFFFF);
}

// The product version of the version note among the notes of one section.
std::optional<QString> versionInNotes(const ElfReader& elf, const QByteArray& notes, quint64 alignment)
{
    const auto size = quint64(notes.size());
    quint64 at = 0;
    while (at + 12 <= size) {
        const quint64 nameSize = elf.number(notes, qsizetype(at), 4);
        const quint64 descriptionSize = elf.number(notes, qsizetype(at + 4), 4);
        const quint64 type = elf.number(notes, qsizetype(at + 8), 4);
        const quint64 name = at + 12;
        const quint64 description = name + alignedUp(nameSize, alignment);
        const quint64 next = description + alignedUp(descriptionSize, alignment);
        if (description > size || next > size || next <= at)
            return std::nullopt;
        if (type == kVersionNoteType && descriptionSize >= 16 &&
            notes.mid(qsizetype(name), qsizetype(nameSize)) == kVersionNoteOwner) {
            const auto productHigh = quint32(elf.number(notes, qsizetype(description + 8), 4));
            const auto productLow = quint32(elf.number(notes, qsizetype(description + 12), 4));
            return versionText(productHigh, productLow);
        }
        at = next;
    }
    return std::nullopt;
}

} // namespace

QString fileVersionText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    ElfReader elf(file);
    if (!elf.readIdentification())
        return {};

    const bool is64 = elf.is64();
    const auto header = elf.bytes(0, is64 ? 64 : 52);
    if (!header)
        return {};
    const quint64 sectionTable = elf.number(*header, is64 ? 0x28 : 0x20, is64 ? 8 : 4);
    const quint64 entrySize = elf.number(*header, is64 ? 0x3A : 0x2E, 2);
    quint64 sectionCount = elf.number(*header, is64 ? 0x3C : 0x30, 2);
    if (sectionTable == 0 || entrySize < (is64 ? 64u : 40u))
        return {};
    if (sectionCount == 0) {
        // Very many sections: the count stands in the first section header.
        const auto first = elf.bytes(sectionTable, entrySize);
        if (!first)
            return {};
        sectionCount = elf.number(*first, is64 ? 0x20 : 0x14, is64 ? 8 : 4);
    }
    if (sectionCount > 1'000'000)
        return {};
    const auto sections = elf.bytes(sectionTable, sectionCount * entrySize);
    if (!sections)
        return {};

    for (quint64 s = 0; s < sectionCount; ++s) {
        const auto at = qsizetype(s * entrySize);
        if (elf.number(*sections, at + 4, 4) != kSectionTypeNote)
            continue;
        const quint64 offset = elf.number(*sections, at + (is64 ? 0x18 : 0x10), is64 ? 8 : 4);
        const quint64 size = elf.number(*sections, at + (is64 ? 0x20 : 0x14), is64 ? 8 : 4);
        const quint64 alignment = elf.number(*sections, at + (is64 ? 0x30 : 0x20), is64 ? 8 : 4) == 8 ? 8 : 4;
        if (size > kLargestNoteSection)
            continue;
        const auto notes = elf.bytes(offset, size);
        if (!notes)
            continue;
        if (const auto version = versionInNotes(elf, *notes, alignment))
            return *version;
    }
    return {};
}
