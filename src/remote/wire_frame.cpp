/*
 * Builds and takes apart frames: one byte of kind, a big-endian 32-bit payload length, then the
 * payload. The builders end in EncodeFrame. On the receiving side, feed collects bytes in whatever
 * portions they come, next cuts whole frames out of them, and the Parse functions decode the
 * payloads. Once a header is found bad, feed and next do nothing more.
 */
#include "remote/wire_frame.h"

#include <QtEndian>

namespace brendok::wire {
namespace {

// A range test, so it relies on Hello being the lowest kind and Received the highest. A kind added
// beyond them is refused until the bounds are moved.
bool KnownKind(std::uint8_t kind) {
    return kind >= static_cast<std::uint8_t>(FrameKind::Hello) &&
           kind <= static_cast<std::uint8_t>(FrameKind::Received);
}

int MaxPayload(FrameKind kind) {
    return kind == FrameKind::Piece ? kMaxPiece : kMaxControlPayload;
}

void AppendShortText(QByteArray& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8().left(kMaxControlPayload / 2);
    char length[2];
    qToBigEndian<std::uint16_t>(static_cast<std::uint16_t>(utf8.size()), length);
    out.append(length, 2);
    out.append(utf8);
}

// Reads a 16-bit length and that many UTF-8 bytes at `at`, moving `at` past them.
std::optional<QString> TakeShortText(const QByteArray& in, qsizetype& at) {
    // Both tests compare with the bytes that remain, so a length pointing past the end gives
    // nullopt and not a read outside the payload.
    if (in.size() - at < 2)
        return std::nullopt;
    const auto length = qFromBigEndian<std::uint16_t>(in.constData() + at);
    at += 2;
    if (in.size() - at < length)
        return std::nullopt;
    QString text = QString::fromUtf8(in.constData() + at, length);
    at += length;
    return text;
}

} // namespace

QByteArray EncodeFrame(FrameKind kind, const QByteArray& payload) {
    // Checked in debug builds only, so callers must keep to the limit: a FrameReader takes a
    // longer frame as a broken stream.
    Q_ASSERT(payload.size() <= MaxPayload(kind));
    QByteArray frame(kFrameHeaderSize, '\0');
    frame[0] = static_cast<char>(kind);
    qToBigEndian<std::uint32_t>(static_cast<std::uint32_t>(payload.size()), frame.data() + 1);
    frame.append(payload);
    return frame;
}

QByteArray HelloFrame(const Hello& hello) {
    QByteArray payload(1, static_cast<char>(kWireVersion));
    AppendShortText(payload, hello.userName);
    AppendShortText(payload, hello.room);
    return EncodeFrame(FrameKind::Hello, payload);
}

QByteArray OfferFrame(const Offer& offer) {
    QByteArray payload(8, '\0');
    qToBigEndian<std::uint64_t>(offer.size, payload.data());
    AppendShortText(payload, offer.information);
    return EncodeFrame(FrameKind::Offer, payload);
}

QByteArray TextFrame(FrameKind kind, const QString& text) {
    return EncodeFrame(kind, text.toUtf8().left(kMaxControlPayload));
}

std::optional<Hello> ParseHello(const QByteArray& payload) {
    if (payload.isEmpty() || static_cast<std::uint8_t>(payload[0]) != kWireVersion)
        return std::nullopt;
    qsizetype at = 1;
    auto user = TakeShortText(payload, at);
    // Without a user the room stays empty too, so the one test below covers both.
    auto room = user ? TakeShortText(payload, at) : std::nullopt;
    // The payload must be used up exactly. User "ana" and room "r1" move at from 1 to 6 and then
    // to 10, the full size; one more byte would be refused.
    if (!room || at != payload.size())
        return std::nullopt;
    return Hello{*user, *room};
}

std::optional<Offer> ParseOffer(const QByteArray& payload) {
    // The fixed 64-bit size comes first; this test is what allows reading it at the end.
    if (payload.size() < 8)
        return std::nullopt;
    qsizetype at = 8;
    auto information = TakeShortText(payload, at);
    if (!information || at != payload.size())
        return std::nullopt;
    return Offer{qFromBigEndian<std::uint64_t>(payload.constData()), *information};
}

QString ParseText(const QByteArray& payload) {
    return QString::fromUtf8(payload);
}

void FrameReader::feed(const QByteArray& bytes) {
    if (m_broken)
        return;
    // Drop what was handed out before growing, so a long stream does not pile up.
    if (m_offset > 0 && m_offset == m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    } else if (m_offset > kMaxPiece) {
        // While unread bytes remain, the used front is cut off only once it exceeds kMaxPiece, so
        // they are not moved on every call.
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(bytes);
}

// One feed may complete several frames, so call this until it gives nullopt, which means either
// too few bytes or a broken stream.
std::optional<Frame> FrameReader::next() {
    if (m_broken || pending() < kFrameHeaderSize)
        return std::nullopt;
    const char* head = m_buffer.constData() + m_offset;
    const auto kindByte = static_cast<std::uint8_t>(head[0]);
    const auto length = qFromBigEndian<std::uint32_t>(head + 1);
    // Tested as soon as the header is there: waiting for the payload first would let a false
    // length near 4 GiB fill the buffer.
    if (!KnownKind(kindByte) ||
        length > static_cast<std::uint32_t>(MaxPayload(static_cast<FrameKind>(kindByte)))) {
        m_broken = true;
        return std::nullopt;
    }
    // m_offset has not moved, so the same header is read again after the next feed.
    if (pending() < kFrameHeaderSize + static_cast<qsizetype>(length))
        return std::nullopt;
    Frame frame{static_cast<FrameKind>(kindByte),
                m_buffer.mid(m_offset + kFrameHeaderSize, static_cast<qsizetype>(length))};
    m_offset += kFrameHeaderSize + static_cast<qsizetype>(length);
    return frame;
}

} // namespace brendok::wire
