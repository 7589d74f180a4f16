// Compiled help files for tests: a writer of the smallest ".chm" that libchm
// reads (its files stored uncompressed) and the sitemap pages of a book.
#pragma once

#include <QByteArray>
#include <QPair>
#include <QVector>
#include <QtEndian>

#include <cstdint>

namespace xintestchm {

// A compiled help file holding the files uncompressed in its first content section:
// the file header, the directory header and one directory chunk, then the content.
class ChmWriter {
public:
  void Add(const QByteArray& path, const QByteArray& bytes) { files_.push_back({path, bytes}); }

  QByteArray Bytes() const {
    constexpr int kChunk = 0x1000;
    QByteArray entries, content;
    for (const auto& [path, bytes] : files_) {
      Encint(entries, uint64_t(path.size()));
      entries += path;
      Encint(entries, 0);
      Encint(entries, uint64_t(content.size()));
      Encint(entries, uint64_t(bytes.size()));
      content += bytes;
    }
    QByteArray chunk;
    chunk += "PMGL";
    U32(chunk, uint32_t(kChunk - 20 - entries.size()));
    U32(chunk, 0);
    U32(chunk, uint32_t(-1));
    U32(chunk, uint32_t(-1));
    chunk += entries;
    chunk.resize(kChunk, '\0');
    qToLittleEndian<uint16_t>(uint16_t(files_.size()), chunk.data() + kChunk - 2);

    const uint64_t directory = 0x78, directoryLength = 0x54 + kChunk;
    const uint64_t data = directory + directoryLength;
    QByteArray file;
    file += "ITSF";
    U32(file, 3);
    U32(file, 0x60);
    U32(file, 1);
    U32(file, 0);
    U32(file, 0x409);
    file += QByteArray(32, '\x11');
    U64(file, 0x60);
    U64(file, 0x18);
    U64(file, directory);
    U64(file, directoryLength);
    U64(file, data);
    U32(file, 0x1FE);
    U32(file, 0);
    U64(file, data + uint64_t(content.size()));
    U32(file, 0);
    U32(file, 0);
    file += "ITSP";
    // Version, length, 0x0A, chunk size, density, depth, root index chunk (none), first and last
    // listing chunk, -1, chunk count, language.
    for (uint32_t word : {1u, 0x54u, 0x0Au, uint32_t(kChunk), 2u, 1u, uint32_t(-1), 0u, 0u, uint32_t(-1), 1u, 0x409u})
      U32(file, word);
    file += QByteArray(16, '\x22');
    U32(file, 0x54);
    U32(file, uint32_t(-1));
    U32(file, uint32_t(-1));
    U32(file, uint32_t(-1));
    file += chunk;
    file += content;
    return file;
  }

private:
  static void U32(QByteArray& out, uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
  }
  static void U64(QByteArray& out, uint64_t value) {
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
  }
  static void Encint(QByteArray& out, uint64_t value) {
    QByteArray groups;
    do {
      groups.prepend(char(value & 0x7F));
      value >>= 7;
    } while (value);
    for (qsizetype index = 0; index + 1 < groups.size(); ++index)
      groups[index] = char(groups[index] | 0x80);
    out += groups;
  }
  QVector<QPair<QByteArray, QByteArray>> files_;
};

inline QByteArray Sitemap(const QVector<QPair<const char*, const char*>>& entries) {
  QByteArray text = "<HTML><BODY><UL>\n";
  for (const auto& [name, local] : entries)
    text += QByteArray("<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"") + name +
            "\"><param name=\"Local\" value=\"" + local + "\"></OBJECT>\n";
  return text + "</UL></BODY></HTML>\n";
}

} // namespace xintestchm
