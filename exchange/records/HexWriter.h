#pragma once
#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <cstring>

namespace zd::records {

// The hex digits of records being built, written through a cursor into a
// byte buffer that is sized ahead, so that a field costs no call into the
// container. It writes after the buffer's end; while it lives the buffer's
// size is its room, and the buffer gets exactly what was written when it
// goes. Positions count from the buffer's start.
class HexWriter {
public:
    explicit HexWriter(QByteArray& bytes)
        : m_bytes(bytes), m_data(bytes.data()), m_size(bytes.size()), m_room(bytes.size())
    {
    }
    ~HexWriter() { m_bytes.resize(m_size); }
    HexWriter(const HexWriter&) = delete;
    HexWriter& operator=(const HexWriter&) = delete;

    // The figures of hex text, by the value of each.
    static constexpr char kFigures[] = "0123456789ABCDEF";

    qsizetype size() const { return m_size; }
    // Room for n more bytes at the end: their place, to be written.
    char* grow(qsizetype n)
    {
        if (m_size + n > m_room)
            makeRoom(n);
        char* p = m_data + m_size;
        m_size += n;
        return p;
    }
    void truncate(qsizetype size) { m_size = size < m_size ? size : m_size; }
    char* at(qsizetype position) { return m_data + position; }
    QByteArrayView view(qsizetype from) const { return QByteArrayView(m_data + from, m_size - from); }
    void fill(qsizetype n, char c)
    {
        if (n > 0)
            std::memset(grow(n), c, static_cast<size_t>(n));
    }
    void append(QByteArrayView bytes)
    {
        if (!bytes.isEmpty())
            std::memcpy(grow(bytes.size()), bytes.data(), static_cast<size_t>(bytes.size()));
    }

private:
    void makeRoom(qsizetype n)
    {
        m_room = std::max(m_size + n, 2 * m_room + 256);
        m_bytes.resize(m_room);
        m_data = m_bytes.data();
    }

    QByteArray& m_bytes;
    char* m_data;
    qsizetype m_size;
    qsizetype m_room;
};

} // namespace zd::records
